// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ListingImage.h"

#include "protocol/ListingFormat.h"

#include <algorithm>

namespace torvane {

namespace {

// A folder's texts are cut to the lengths of the host folder's, so that
// every listing fits the buffer.
const size_t TitleLength = HostListTitle().size();
// 20 bytes: ListTrailer's 23 without its closing 0x00 and the two-byte zero link.
const size_t TotalTextLength = HostListTotalText().size();
constexpr size_t TotalLineSize = ListLink.size() + 2 + ListTrailer.size();
static_assert(ListHeader.size() + ListingImage::MaxListedEntries * ListEntrySize + TotalLineSize <=
                  std::tuple_size_v<decltype(ListingImage::ListBuffer)> - 1,
              "a full listing must fit the buffer and its 16-bit length");

std::span<const uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

void ListingImage::ListPut(std::span<const uint8_t> bytes)
{
    for (const uint8_t byte : bytes)
        ListPut(byte);
}

// A line's link and its number, cut to 16 bits.
void ListingImage::PutLineStart(uint64_t lineNumber)
{
    ListPut(ListLink);
    ListPut(uint8_t(lineNumber & 0xFF));
    // Low byte first: 70000 blocks (0x11170) go out as 0x70, 0x11, and the line shows 4464.
    ListPut(uint8_t(lineNumber >> 8 & 0xFF));
}

void ListingImage::PutLineText(const std::string& text)
{
    ListPut(BytesOf(text));
    ListPut(0x00);
}

int ListingImage::BuildListing(const Folder& folder)
{
    FolderListing listing;
    // Fails before ListPos and ListLength change, so the previous image stays as it was.
    if (const int error = folder.List(MaxListedEntries, listing))
        return error;
    // Rewinds the write position; a listing left half sent is overwritten.
    ListPos = 0;
    ListPut(uint8_t(ListLoadAddress & 0xFF));
    ListPut(uint8_t(ListLoadAddress >> 8));
    PutLineStart(0);
    PutLineText(listing.title.substr(0, TitleLength));
    for (const ListedEntry& entry : listing.entries) {
        PutLineStart(entry.blocks);
        ListPut(BytesOf(ListEntryText(entry.blocks, std::string_view(entry.name).substr(0, ListNameLimit), entry.type,
                                      entry.locked, entry.unclosed)));
    }
    PutLineStart(listing.totalNumber);
    PutLineText(listing.totalText.substr(0, TotalTextLength));
    // The zero link that ends the program.
    ListPut(0x00);
    ListPut(0x00);
    // The write position is now the size; resetting it makes it the send position.
    ListLength = ListPos;
    ListPos = 0;
    return 0;
}

size_t ListingImage::ListTake(std::span<uint8_t> into)
{
    // Never past ListLength, so the cast below cannot wrap; 0 once the image is exhausted.
    const size_t count = std::min<size_t>(into.size(), ListLength - ListPos);
    std::copy_n(ListBuffer.begin() + ListPos, count, into.begin());
    ListPos = uint16_t(ListPos + count);
    return count;
}

} // namespace torvane
