// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/StopCheck.h"
#include "server/folder/FileStreams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace torvane {

// A host file loaded or saved. No buffer of its own: every read and write
// is one system call on the file. A save over an existing file replaces it
// only when the save is complete (Close); until then the old file stays as
// it was.
class TransferFile final : public FileSource, public FileSink {
public:
    // `stopRequested` is asked when a signal interrupts a read or write.
    explicit TransferFile(StopCheck stopRequested = {});
    ~TransferFile() override;
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    // Opens an existing regular file for reading; false when it cannot.
    bool OpenForLoad(const std::string& hostPath);
    // Opens a file for a save; false for an existing read-only file (even
    // as root), a directory, or a name that cannot be created. A new name
    // is created and written as the blocks come; a regular file that exists
    // gets its new content in a temporary file beside it, or, in a folder
    // that takes no such file or would not let it take the old file's
    // place, in a temporary file in the system's temporary folder, and is
    // then opened for writing here, so that a refusal shows before the
    // first block.
    bool Create(const std::string& hostPath);
    // Opens the new content of the existing regular file `hostPath`, which
    // is to take its place whole at Close or not at all: in a temporary
    // file beside it, never written over it. False for a read-only file,
    // or where no such file fits beside it.
    bool CreateReplacement(const std::string& hostPath);
    // On an open file only. Throw FileError on failure; Write throws "Disk full" when the file
    // takes part of a block and then no more. When the user asks to stop
    // while the file does not answer, they give up instead: Read returns 0,
    // Write returns with the block not or not wholly written, and the
    // caller finds the stop request.
    size_t Read(std::span<uint8_t> into) override;
    void Write(std::span<const uint8_t> bytes) override;
    // The transfer is complete: a save's new content takes the old file's
    // place with its permission bits, or is written over the old file.
    // Throws FileError when closing or replacing fails, or when the disk
    // has no room for writing over; the old file then stays as it was.
    void Close() override;
    // The transfer was broken off: a save over an existing file leaves it
    // as it was, a save to a new name keeps what was written. Never throws.
    void Abandon() noexcept;
    bool IsOpen() const { return open_ != nullptr; }
    // Why the last OpenForLoad or Create failed: the system's error code.
    int OpenError() const { return openError_; }
    // Bytes read or written since the file was opened; kept after Close.
    uint64_t BytesMoved() const override { return moved_; }

private:
    // The open file and, during a save over an existing file, its
    // replacement: each platform's own.
    struct OpenFile;
    // How a save over an existing file may put its content in place.
    enum class Placing { ReplaceOrWriteOver, ReplaceOnly };
    bool CreateFor(const std::string& hostPath, Placing placing);

    StopCheck stopRequested_;
    std::unique_ptr<OpenFile> open_;
    uint64_t moved_ = 0;
    int openError_ = 0;
};

} // namespace torvane
