// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace torvane::test {

// A fresh directory under the system's temporary folder ($TMPDIR, else
// /tmp), removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the directory (replacing one that exists) and
    // returns its path.
    std::filesystem::path Write(const std::string& name, std::span<const uint8_t> bytes) const;
    // The bytes of a file below the directory; empty when there is none.
    std::vector<uint8_t> Read(const std::string& name) const;
    // The names of the entries directly below it, in no set order.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path path_;
};

// Makes a directory the process's current one while it lives.
class CurrentDir {
public:
    explicit CurrentDir(const std::filesystem::path& path);
    ~CurrentDir();
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace torvane::test
