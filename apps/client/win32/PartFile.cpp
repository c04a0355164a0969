// SPDX-License-Identifier: GPL-3.0-or-later
#include "../PartFile.h"

#include <random>
#include <utility>
#include <windows.h>

namespace torvane {

namespace {

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

// While pending, the system removes the file once its last handle closes:
// when this program ends, whichever way that is.
bool SetDeletePending(HANDLE file, bool pending)
{
    FILE_DISPOSITION_INFO disposition{pending};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

} // namespace

// The file stays pending deletion until the load is complete and moves to
// OUT; a new file's permissions come from its folder, as for any new file.
PartFile::PartFile(const std::string& out)
{
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = out + '.' + std::to_string(random() % 1000000);
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return;
        }
        if (!SetDeletePending(file, true)) {
            CloseHandle(file);
            DeleteFileA(path.c_str());
            return;
        }
        file_ = reinterpret_cast<std::intptr_t>(file);
        path_ = path;
        return;
    }
}

PartFile::~PartFile()
{
    if (!path_.empty())
        CloseHandle(Handle(file_));
}

bool PartFile::Append(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(Handle(file_), bytes.data(), DWORD(bytes.size()), &put, nullptr) || put == 0)
            return false;
        bytes = bytes.subspan(put);
    }
    return true;
}

bool PartFile::MoveTo(const std::string& out)
{
    const HANDLE file = Handle(file_);
    if (!SetDeletePending(file, false))
        return false;
    const bool closed = CloseHandle(file) != 0;
    const std::string path = std::exchange(path_, {});
    if (closed && MoveFileExA(path.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(path.c_str());
    return false;
}

} // namespace torvane
