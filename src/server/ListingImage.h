// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/folder/Folder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace torvane {

// The directory listing as the C64 loads it: built whole into one fixed
// buffer, then taken out a block at a time.
class ListingImage {
public:
    // The most entries that fit the buffer beside the header, the total
    // line and the trailer: 2046, for an image of 65531 bytes.
    static constexpr size_t MaxListedEntries = 2046;

    // Lists `folder` as it shows itself, and rewinds for ListTake. 0, or
    // the folder's error code when it cannot be read.
    int BuildListing(const Folder& folder);
    // Copies the next bytes of the image into `into`, as many as fit;
    // 0 once the image is exhausted.
    size_t ListTake(std::span<uint8_t> into);

    std::span<const uint8_t> Image() const { return std::span(ListBuffer).first(ListLength); }

    std::array<uint8_t, 0x10000> ListBuffer{};
    // The next byte to write while building, to send while sending.
    uint16_t ListPos = 0;
    uint16_t ListLength = 0;

private:
    void ListPut(uint8_t byte) { ListBuffer[ListPos++] = byte; }
    void ListPut(std::span<const uint8_t> bytes);
    void PutLineStart(uint64_t lineNumber);
    // A line's text and its closing 0x00.
    void PutLineText(const std::string& text);
};

} // namespace torvane
