// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/win32/DeferredOverwrite.h"

#include "server/hostfs/win32/WideNames.h"

#include <iterator>
#include <utility>
#include <vector>

namespace torvane {

namespace {

// Each pass of WriteOver reads and writes at most this many bytes, through one buffer of this size
// allocated per call.
constexpr DWORD CopyChunk = 64 * 1024;

// A file of its own in the temporary folder, removed when it is closed.
// The wide calls reach a temporary folder whose name the code page cannot
// spell (a user's name in another script).
HANDLE CreateAsideFile()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH];
    // GetTempPathW returns the length without the terminator, or the size it needs when the buffer
    // is too small, so a length at or above the buffer's size means the path did not fit.
    const DWORD length = GetTempPathW(std::size(folder), folder);
    if (length == 0 || length >= std::size(folder) || GetTempFileNameW(folder, L"tvn", 0, name) == 0)
        return INVALID_HANDLE_VALUE;
    // GetTempFileNameW with 0 as its unique number has already made the empty file, so it is
    // opened with TRUNCATE_EXISTING; share mode 0 keeps other openers out.
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // Failing, the empty file that GetTempFileNameW made is removed, and the open's error is put
    // back for the caller.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileW(name);
        SetLastError(error);
    }
    return file;
}

// Room beyond the old file's end, where the file system takes a request
// for it (Wine does not); a smaller allocation would cut the old file
// short.
DWORD ReserveRoom(HANDLE target, LARGE_INTEGER size)
{
    LARGE_INTEGER oldSize{};
    if (!GetFileSizeEx(target, &oldSize))
        return GetLastError();
    FILE_ALLOCATION_INFO allocation{size};
    // Only a growth is requested: a new size no larger than the old one returns 0 at once.
    if (size.QuadPart <= oldSize.QuadPart ||
        SetFileInformationByHandle(target, FileAllocationInfo, &allocation, sizeof allocation))
        return 0;
    const DWORD error = GetLastError();
    // These codes mean the file system takes no reservation, so the copy goes ahead without one;
    // any other error refuses the write.
    const bool unsupported = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
                             error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED;
    return unsupported ? 0 : error;
}

DWORD WriteOver(HANDLE target, HANDLE content)
{
    LARGE_INTEGER size{};
    // The content file's pointer sits at its end after the save's writes, so it is moved back to
    // the start before copying.
    if (!GetFileSizeEx(content, &size) || !SetFilePointerEx(content, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        return GetLastError();
    // The reservation comes before any byte is written, so its failure leaves the old file
    // untouched.
    if (const DWORD error = ReserveRoom(target, size))
        return error;
    std::vector<char> chunk(CopyChunk);
    for (DWORD got = 0;;) {
        if (!ReadFile(content, chunk.data(), CopyChunk, &got, nullptr))
            return GetLastError();
        // ReadFile reporting 0 bytes is the content's end.
        if (got == 0)
            break;
        DWORD put = 0;
        if (!WriteFile(target, chunk.data(), got, &put, nullptr))
            return GetLastError();
        // A write that takes fewer bytes than asked is taken as a full disk.
        if (put < got)
            return ERROR_DISK_FULL;
    }
    // The target's pointer now stands at the new content's length, so SetEndOfFile cuts any old
    // tail: old 100 KB, new 30 KB leaves 30 KB. The flush comes before success is reported.
    if (!SetEndOfFile(target) || !FlushFileBuffers(target))
        return GetLastError();
    return 0;
}

} // namespace

HANDLE DeferredOverwrite::Begin(const std::string& target)
{
    // Any old file held from an earlier Begin is closed first.
    Discard();
    // OPEN_EXISTING with write access and no truncation: a file that may not be written fails
    // here, and its content stays as it was.
    const HANDLE old = CreateFileW(LongPath(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (old == INVALID_HANDLE_VALUE)
        return old;
    // A handle that is no disk file (a device or pipe) is refused as access denied.
    if (GetFileType(old) != FILE_TYPE_DISK) {
        CloseHandle(old);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE content = CreateAsideFile();
    if (content == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(old);
        SetLastError(error);
        return content;
    }
    // target_ is set only once both handles exist, so Pending is true just then.
    target_ = old;
    return content;
}

DWORD DeferredOverwrite::Finish(HANDLE content)
{
    // target_ is cleared first, so Discard and the destructor do not close this handle again,
    // whatever WriteOver returns; the content handle stays the caller's.
    const HANDLE target = std::exchange(target_, INVALID_HANDLE_VALUE);
    DWORD error = WriteOver(target, content);
    // A close failure is reported only when the copy itself succeeded.
    if (!CloseHandle(target) && error == 0)
        error = GetLastError();
    return error;
}

void DeferredOverwrite::Discard() noexcept
{
    if (target_ != INVALID_HANDLE_VALUE)
        CloseHandle(std::exchange(target_, INVALID_HANDLE_VALUE));
}

} // namespace torvane
