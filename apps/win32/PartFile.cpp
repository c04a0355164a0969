/*
 * Creates a new, empty file whose name is `out` followed by a dot and a random number below
 * 1000000, and returns its path. A taken name makes it try another number, up to 100 times. Any
 * other error, or 100 clashes in a row, returns an empty string.
 */
#include "../PartFile.h"

#include <random>
#include <windows.h>

namespace torvane {

std::string CreatePartFile(const std::string& out)
{
    std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string partPath = out + '.' + std::to_string(random() % 1000000);
        // CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken, so a clash never opens
        // an existing file.
        const HANDLE file = CreateFileA(partPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return partPath;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

} // namespace torvane
