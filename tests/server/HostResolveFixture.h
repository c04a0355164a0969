// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/hostfs/HostFileSystem.h"
#include "support/NamedFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace torvane::test {

// A served folder with files and folders in mixed case, some of them
// nested and one with a long name.
class HostResolve : public ::testing::Test {
protected:
    using Path = std::optional<std::string>;

    HostResolve()
    {
        for (const char* folder : {"Games", "Games/PAC", "Disk", "Disk/Tools"})
            std::filesystem::create_directory(dir.path() / folder);
        for (const char* file : {"Games/PAC/man.prg", "Data.bin", "LongFileName.prg", "Disk/Tools/copy.prg"})
            dir.Write(file, {});
    }

    std::string Under(const std::string& name) const { return (dir.path() / name).make_preferred().string(); }
    HostFileSystem Mapped(const std::string& assignment) const
    {
        DriveMap drives;
        drives.Override(assignment);
        return HostFileSystem(dir.path().string(), drives);
    }

    TempDir dir;
    HostFileSystem fs{dir.path().string(), DriveMap{}};
};

} // namespace torvane::test
