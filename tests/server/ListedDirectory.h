// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ListingImage.h"
#include "server/hostfs/HostFileSystem.h"
#include "support/ByteLiterals.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane::test {

// A listing as the C64 gets it, built up from its parts; the texts of its
// lines are padded with blanks.
inline std::string Blanks(size_t count)
{
    return std::string(count, ' ');
}

// One line of the listing: link, line number and text with its 0x00.
inline std::vector<uint8_t> Line(unsigned number, const std::string& text)
{
    return Concat({Bytes({0x01, 0x01, int(number & 0xFF), int(number >> 8)}), AsBytes(text), {0x00}});
}

inline const std::vector<uint8_t> Header =
    Concat({Bytes({0x01, 0x04, 0x01, 0x01, 0x00, 0x00, 0x12}), AsBytes("\" KORIV TORVANE   \" V4.0"), {0x00}});
inline const std::vector<uint8_t> DotDot = Line(0, Blanks(3) + "\"..\"" + Blanks(15) + "DIR" + Blanks(2));

inline std::vector<uint8_t> TotalAndTrailer(unsigned total)
{
    return Concat({Bytes({0x01, 0x01, int(total & 0xFF), int(total >> 8)}),
                   AsBytes(" BLOCKS FULL." + Blanks(7)),
                   {0x00, 0x00, 0x00}});
}

// Lists a served directory as the server does.
struct Listed {
    std::vector<uint8_t> Build()
    {
        image.BuildListing(*files.CurrentFolder());
        return {image.Image().begin(), image.Image().end()};
    }
    void Sized(const std::string& name, uint64_t size) const
    {
        std::filesystem::resize_file(dir.Write(name, {}), size);
    }

    TempDir dir;
    HostFileSystem files{dir.path().string(), DriveMap()};
    ListingImage image;
};

} // namespace torvane::test
