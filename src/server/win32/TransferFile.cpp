// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/TransferFile.h"

#include "server/FileError.h"
#include "server/hostfs/win32/WideNames.h"
#include "server/win32/DeferredOverwrite.h"

#include <random>
#include <utility>
#include <windows.h>

namespace torvane {

namespace {

constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr char TempSuffix[] = ".torvane-part";
// What the new content takes over from the old file (read-only never comes
// to a replacement).
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Leaves room for the dot, the unique part and the suffix within a name.
constexpr size_t MaxNameInTemp = 200;

// A hidden file beside `target` for its new content, ".NAME.XXXXXX.torvane-part".
HANDLE CreateTemporaryBeside(const std::string& target, std::string& temp)
{
    const size_t separator = target.rfind('\\');
    const std::string folder = target.substr(0, separator + 1);
    const std::string name = target.substr(separator + 1, MaxNameInTemp);
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + '.' + name + '.' + std::to_string(random() % 1000000) + TempSuffix;
        const HANDLE file = CreateFileW(LongPath(temp).c_str(), GENERIC_WRITE, Sharing, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// ReplaceFileW takes the old file out of its folder, which the file's own
// rights, or a program that holds it open, may refuse where they let it be
// written.
bool MayBeReplaced(const std::string& target)
{
    const HANDLE file =
        CreateFileW(LongPath(target).c_str(), DELETE, Sharing | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

// A read or write of a file cannot be broken off from the console's control
// handler: the stop request is seen once the call has returned, so
// stopRequested_ is not asked here.
struct TransferFile::OpenFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // A save over an existing file: the file to replace, its attributes and
    // the temporary file beside it that holds the new content; or, where
    // the folder takes no replacement, the old file to write over.
    std::string target;
    DWORD targetAttributes = 0;
    std::string temp;
    DeferredOverwrite overwrite;

    ~OpenFile()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        if (!temp.empty())
            DeleteFileW(LongPath(temp).c_str());
    }
};

TransferFile::TransferFile(StopCheck stopRequested) : stopRequested_(std::move(stopRequested)) {}

TransferFile::~TransferFile()
{
    Abandon();
}

// For reading only, so that a read-only file loads.
bool TransferFile::OpenForLoad(const std::string& hostPath)
{
    Abandon();
    moved_ = 0;
    openError_ = ERROR_FILE_NOT_FOUND;
    if (hostPath.empty())
        return false;
    auto file = std::make_unique<OpenFile>();
    file->handle = CreateFileW(LongPath(hostPath).c_str(), GENERIC_READ, Sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    openError_ = file->handle == INVALID_HANDLE_VALUE ? int(GetLastError()) : ERROR_INVALID_FUNCTION;
    if (file->handle == INVALID_HANDLE_VALUE || GetFileType(file->handle) != FILE_TYPE_DISK)
        return false;
    open_ = std::move(file);
    return true;
}

bool TransferFile::Create(const std::string& hostPath)
{
    return CreateFor(hostPath, Placing::ReplaceOrWriteOver);
}

bool TransferFile::CreateReplacement(const std::string& hostPath)
{
    return CreateFor(hostPath, Placing::ReplaceOnly);
}

// A directory and a read-only file are refused as Windows refuses them; the
// attribute is checked here so that it holds where the system does not
// enforce it (Wine run by root).
bool TransferFile::CreateFor(const std::string& hostPath, Placing placing)
{
    Abandon();
    moved_ = 0;
    openError_ = ERROR_FILE_NOT_FOUND;
    if (hostPath.empty())
        return false;
    auto file = std::make_unique<OpenFile>();
    const DWORD attributes = GetFileAttributesW(LongPath(hostPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        openError_ = int(GetLastError());
        if (openError_ != ERROR_FILE_NOT_FOUND || placing == Placing::ReplaceOnly)
            return false;
        file->handle = CreateFileW(LongPath(hostPath).c_str(), GENERIC_WRITE, Sharing, nullptr, CREATE_NEW, 0, nullptr);
    } else {
        openError_ = ERROR_ACCESS_DENIED;
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
            return false;
        if (MayBeReplaced(hostPath))
            file->handle = CreateTemporaryBeside(hostPath, file->temp);
        else
            SetLastError(ERROR_ACCESS_DENIED);
        if (file->handle != INVALID_HANDLE_VALUE) {
            file->target = hostPath;
            file->targetAttributes = attributes & KeptAttributes ? attributes & KeptAttributes : FILE_ATTRIBUTE_NORMAL;
        } else {
            file->temp.clear();
            // A folder that takes no replacement may still let the file be
            // written; any other failure (a full disk) refuses the save.
            openError_ = int(GetLastError());
            if (openError_ != ERROR_ACCESS_DENIED || placing == Placing::ReplaceOnly)
                return false;
            file->handle = file->overwrite.Begin(hostPath);
        }
    }
    openError_ = file->handle == INVALID_HANDLE_VALUE ? int(GetLastError()) : ERROR_INVALID_FUNCTION;
    if (file->handle == INVALID_HANDLE_VALUE || GetFileType(file->handle) != FILE_TYPE_DISK)
        return false;
    open_ = std::move(file);
    return true;
}

size_t TransferFile::Read(std::span<uint8_t> into)
{
    DWORD got = 0;
    if (!ReadFile(open_->handle, into.data(), DWORD(into.size()), &got, nullptr))
        throw FileError(int(GetLastError()));
    moved_ += got;
    return got;
}

void TransferFile::Write(std::span<const uint8_t> bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        DWORD put = 0;
        if (!WriteFile(open_->handle, bytes.data() + done, DWORD(bytes.size() - done), &put, nullptr)) {
            if (done == 0)
                throw FileError(int(GetLastError()));
            put = 0;
        }
        // Part of the block went in and the rest will not: the disk is full.
        if (put == 0)
            throw FileError::DiskFull();
        done += put;
        moved_ += put;
    }
}

// The new content takes the old file's place with the old file's attributes
// (ReplaceFileW keeps them on Windows; Wine does not, so they are set first).
void TransferFile::Close()
{
    if (!open_)
        return;
    const std::unique_ptr<OpenFile> file = std::move(open_);
    DWORD error = 0;
    if (!file->temp.empty() && !FlushFileBuffers(file->handle))
        error = GetLastError();
    if (file->overwrite.Pending())
        error = file->overwrite.Finish(file->handle);
    if (!CloseHandle(std::exchange(file->handle, INVALID_HANDLE_VALUE)) && error == 0)
        error = GetLastError();
    if (error == 0 && !file->temp.empty()) {
        const std::wstring temp = LongPath(file->temp);
        if (!SetFileAttributesW(temp.c_str(), file->targetAttributes) ||
            !ReplaceFileW(LongPath(file->target).c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr))
            error = GetLastError();
        else
            file->temp.clear();
    }
    // Leaving, `file` removes a temporary file that did not take the old
    // file's place.
    if (error != 0)
        throw FileError(int(error));
}

void TransferFile::Abandon() noexcept
{
    // Closes the file and removes the temporary file of a replacement; the
    // old file of an overwrite is closed as it was.
    open_.reset();
}

} // namespace torvane
