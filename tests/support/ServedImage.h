// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/image/ImageFolder.h"
#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace torvane::test {

// A fixture image copied into a fresh folder under a name of its own, and
// the folder it is to the server.
struct ServedImage {
    explicit ServedImage(const std::string& fixture, std::string name = "GAMES.D64")
        : name(std::move(name)), path(dir.Write(this->name, ImageFixtureBytes(fixture)))
    {
    }

    ImageFolder Folder() const { return ImageFolder(path.string(), *FamilyOfFileName(name)); }
    std::vector<uint8_t> Bytes() const { return dir.Read(name); }

    TempDir dir;
    std::string name;
    std::filesystem::path path;
};

} // namespace torvane::test
