#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace torvane {

// The one file of a load or save. No buffer of its own: every read and
// write is one system call on the file.
class TransferFile {
public:
    TransferFile() = default;
    ~TransferFile();
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    // Opens an existing regular file for reading; false when it cannot.
    bool OpenForLoad(const std::string& hostPath);
    // Creates or empties a file for writing; false for an existing
    // read-only file (even as root), a directory, or a name that cannot be
    // created.
    bool Create(const std::string& hostPath);
    // Throw FileError on failure; Write throws "Disk full" on a short write.
    size_t Read(std::span<uint8_t> into);
    void Write(std::span<const uint8_t> bytes);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Bytes read or written since the file was opened; kept after Close.
    uint64_t BytesMoved() const { return moved_; }

private:
    int fd_ = -1;
    uint64_t moved_ = 0;
};

} // namespace torvane
