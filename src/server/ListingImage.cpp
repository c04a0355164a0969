#include "server/ListingImage.h"

#include "link/SystemError.h"
#include "protocol/ListingFormat.h"
#include "protocol/Petscii.h"

#include <algorithm>

namespace torvane {

namespace {

constexpr uint32_t EveryAttribute = faHidden | faSysFile | faVolumeId | faDirectory;
constexpr size_t TotalLineSize = ListLink.size() + 2 + ListTrailer.size();
static_assert(ListHeader.size() + ListingImage::MaxListedEntries * ListEntrySize + TotalLineSize
                  <= std::tuple_size_v<decltype(ListingImage::ListBuffer)> - 1,
              "a full listing must fit the buffer and its 16-bit length");

uint64_t BlocksOf(uint64_t size)
{
    return size / ListBlockSize + (size % ListBlockSize != 0 ? 1 : 0);
}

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
    ListPut(uint8_t(lineNumber >> 8 & 0xFF));
}

void ListingImage::BuildListing(const HostFileSystem& files, SearchRec& rec)
{
    ListPos = 0;
    ListPut(ListHeader);
    if (const int error = files.SearchFirst(rec, "*.*", EveryAttribute))
        throw SystemError(error);

    // The search gives "." first, in a drive's root as well: passing over
    // the first entry drops no real one.
    uint64_t totalBlocks = 0;
    for (size_t listed = 0; listed < MaxListedEntries && files.SearchNext(rec) == 0; ++listed) {
        // From the full size, so that files of 2 GiB or more count right.
        const uint64_t blocks = BlocksOf(rec.FullSize);
        totalBlocks += blocks;
        // A longer name would not fit the line: its 8.3 alias does.
        const std::string& name = rec.Name.size() <= ListNameLimit ? rec.Name : rec.ShortName;
        PutLineStart(blocks);
        ListPut(BytesOf(ListEntryText(blocks, NameToPetscii(name), (rec.Attr & faDirectory) != 0,
                                      (rec.Attr & faReadOnly) != 0)));
    }
    files.SearchEnd(rec);

    PutLineStart(totalBlocks);
    ListPut(ListTrailer);
    ListLength = ListPos;
    ListPos = 0;
}

size_t ListingImage::ListTake(std::span<uint8_t> into)
{
    const size_t count = std::min<size_t>(into.size(), ListLength - ListPos);
    std::copy_n(ListBuffer.begin() + ListPos, count, into.begin());
    ListPos = uint16_t(ListPos + count);
    return count;
}

} // namespace torvane
