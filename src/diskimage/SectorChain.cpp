// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/SectorChain.h"

#include <algorithm>

namespace torvane {

namespace {

// A chain sector begins with its link, track first, then sector.
TrackSector LinkOf(DiskImage::ConstSector sector)
{
    return {sector[0], sector[1]};
}

// The data bytes of the chain's last sector: its link's sector byte is the
// position of the last byte in use, 1 when none is.
size_t LastSectorLength(DiskImage::ConstSector sector)
{
    // Example: a sector byte of 11 means 10 data bytes. A byte of 0 is read as empty too, so the
    // subtraction cannot wrap.
    return sector[1] >= 2 ? size_t(sector[1]) - 1 : 0;
}

} // namespace

ChainWalk WalkChain(const DiskImage& image, TrackSector first)
{
    ChainWalk chain;
    // Holds one flag per sector of the image, set as each is visited, so a link that loops back
    // ends the walk instead of running forever.
    std::vector<bool> met(image.SectorCount());
    for (TrackSector at = first;;) {
        // Each of these checks leaves complete false, so the chain is reported broken with the
        // sectors gathered so far.
        if (!image.Holds(at) || image.IsSystemSector(at) || met[image.IndexOf(at)])
            return chain;
        met[image.IndexOf(at)] = true;
        chain.sectors.push_back(at);
        at = LinkOf(image.SectorAt(at));
        // Only the track byte ends the chain; the last link's sector byte stays in the sector and
        // is read back by LastSectorLength.
        if (at.track == 0) {
            chain.complete = true;
            return chain;
        }
    }
}

std::vector<uint8_t> ChainData(const DiskImage& image, const ChainWalk& chain)
{
    std::vector<uint8_t> data;
    data.reserve(ChainDataLength(image, chain));
    for (size_t i = 0; i < chain.sectors.size(); ++i) {
        const auto sector = image.SectorAt(chain.sectors[i]);
        // Every sector but the last is full; only the last one's length comes from its link.
        const size_t length = i + 1 < chain.sectors.size() ? ChainDataPerSector : LastSectorLength(sector);
        data.insert(data.end(), sector.begin() + 2, sector.begin() + 2 + ptrdiff_t(length));
    }
    return data;
}

uint64_t ChainDataLength(const DiskImage& image, const ChainWalk& chain)
{
    if (chain.sectors.empty())
        return 0;
    // Example: three sectors whose last link byte is 11 give 2 * ChainDataPerSector + 10 bytes.
    return (chain.sectors.size() - 1) * ChainDataPerSector + LastSectorLength(image.SectorAt(chain.sectors.back()));
}

uint32_t BlocksFor(uint64_t length)
{
    // Rounds up: ChainDataPerSector + 1 bytes take 2 sectors, and 0 bytes still take 1.
    return uint32_t(std::max<uint64_t>(1, (length + ChainDataPerSector - 1) / ChainDataPerSector));
}

std::optional<WrittenChain> WriteChain(DiskImage& image, std::span<const uint8_t> data, const SectorFilter& usable)
{
    const uint32_t blocks = BlocksFor(data.size());
    std::vector<TrackSector> sectors;
    std::optional<TrackSector> previous;
    // All sectors are allocated before anything is written, each chosen after the previous one; a
    // failure midway leaves the earlier ones allocated.
    for (uint32_t i = 0; i < blocks; ++i) {
        previous = AllocateDataSector(image, previous, usable);
        if (!previous)
            return std::nullopt;
        sectors.push_back(*previous);
    }
    for (size_t i = 0; i < sectors.size(); ++i) {
        const size_t start = i * ChainDataPerSector;
        // For empty data the single sector gets an empty part; for every other sector start lies
        // below data.size().
        const auto part = data.subspan(start, std::min(ChainDataPerSector, data.size() - start));
        const auto sector = image.SectorAt(sectors[i]);
        const bool last = i + 1 == sectors.size();
        sector[0] = last ? 0 : sectors[i + 1].track;
        // The last link's sector byte is the part size plus one, the form LastSectorLength reads
        // back: 10 bytes are stored as 11.
        sector[1] = last ? uint8_t(part.size() + 1) : sectors[i + 1].sector;
        const auto end = std::ranges::copy(part, sector.begin() + 2).out;
        // Zeroes the rest of the sector so nothing of its earlier contents follows the data.
        std::fill(end, sector.end(), uint8_t(0));
    }
    return WrittenChain{sectors.front(), uint16_t(blocks)};
}

} // namespace torvane
