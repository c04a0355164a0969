// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace torvane {

// The file of a load, as its folder opened it.
class FileSource {
public:
    virtual ~FileSource() = default;
    // The next bytes, as many as fit `into`; 0 at the end. Throws FileError
    // when the file cannot be read. When the user asks to stop while the
    // file does not answer, it gives up and returns 0; the caller finds the
    // stop request.
    virtual size_t Read(std::span<uint8_t> into) = 0;
    // Bytes read so far.
    virtual uint64_t BytesMoved() const = 0;
};

// The file of a save, as its folder created it. Destroying it before Close
// breaks the save off: a save over an existing file leaves it as it was.
class FileSink {
public:
    virtual ~FileSink() = default;
    // Throws FileError when the block cannot be stored. When the user asks
    // to stop while the file does not answer, it gives up with the block
    // not or not wholly written; the caller finds the stop request.
    virtual void Write(std::span<const uint8_t> bytes) = 0;
    // The save is complete: its content takes the old file's place. Throws
    // FileError when that fails; the old file then stays as it was.
    virtual void Close() = 0;
    // Bytes written so far.
    virtual uint64_t BytesMoved() const = 0;
};

} // namespace torvane
