// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace torvane::test {

TempDir::TempDir()
{
    // A name nobody has taken: create_directory() is false for an existing one.
    std::mt19937 random{std::random_device{}()};
    // Up to 100 random names are tried, and the loop stops at the first directory made.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("torvane-dir-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            path_ = candidate;
    }
    // Throws only after all 100 names were taken or failed.
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    // Read-only entries would not stop root, but may stop anyone else.
    std::error_code error;
    // The iterator descends into a directory only after the loop body ran for it, so owner rwx is
    // added before it must be listed. The error_code forms keep the destructor from throwing; on
    // failure the directory is left behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::Write(const std::string& name, std::span<const uint8_t> bytes) const
{
    const auto file = path_ / name;
    // trunc replaces an existing file. A parent folder that does not exist makes the open fail, so
    // flush reports false and the call throws with the path.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::vector<uint8_t> TempDir::Read(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    // A missing file leaves the stream failed, so the range is empty and an empty vector comes
    // back.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    // Only one level is listed, and the throwing form of the iterator is used, so a vanished
    // directory raises.
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
}

// previous_ is read before the change so the destructor can go back. If the change throws, no
// object exists and nothing needs restoring.
CurrentDir::CurrentDir(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(path);
}

CurrentDir::~CurrentDir()
{
    std::error_code error;
    // This form never throws from the destructor. If the old folder is gone, the current directory
    // stays where it is.
    std::filesystem::current_path(previous_, error);
}

} // namespace torvane::test
