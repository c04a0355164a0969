// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/Directory.h"
#include "diskimage/DiskImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane::test {

// The disk images that make-disk-images.sh made with cc1541 and cbmconvert
// at build time ("listing.d64"), and the files that went into them
// ("listing.d64.files/hello").
std::filesystem::path ImageFixturePath(const std::string& name);
std::vector<uint8_t> ImageFixtureBytes(const std::string& name);
// A fixture opened as the server opens an image file of that name.
DiskImage OpenImageFixture(const std::string& name);
// The first entry in use whose name shows as `name`; throws when there is none.
DirectoryEntry EntryNamed(const DiskImage& image, const std::string& name);

} // namespace torvane::test
