// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ImageFixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace torvane::test {

std::filesystem::path ImageFixturePath(const std::string& name)
{
    // Names are resolved under the folder given by the TORVANE_IMAGE_FIXTURES macro.
    return std::filesystem::path(TORVANE_IMAGE_FIXTURES) / name;
}

std::vector<uint8_t> ImageFixtureBytes(const std::string& name)
{
    std::ifstream in(ImageFixturePath(name), std::ios::binary);
    // A missing or unreadable fixture throws, naming the full path.
    if (!in)
        throw std::runtime_error("no image fixture " + ImageFixturePath(name).string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DiskImage OpenImageFixture(const std::string& name)
{
    // The disk family is chosen from the file name. An unknown family and an image that fails to
    // open both end in the same exception.
    const DiskFamily* family = FamilyOfFileName(name);
    auto image = family ? DiskImage::Open(*family, ImageFixtureBytes(name)) : std::nullopt;
    if (!image)
        throw std::runtime_error("image fixture " + name + " does not open");
    return std::move(*image);
}

DirectoryEntry EntryNamed(const DiskImage& image, const std::string& name)
{
    // The search goes in directory order and skips free entries, even when their name matches.
    for (const DirectoryEntry& entry : ReadDirectory(image))
        if (!entry.IsFree() && ShownName(entry.name) == name)
            return entry;
    throw std::runtime_error("no entry " + name);
}

} // namespace torvane::test
