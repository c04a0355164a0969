// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/ImageChanges.h"
#include "diskimage/Bam.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace torvane {
namespace {

using test::EntryNamed;
using test::OpenImageFixture;

// The bytes count up from 1 and wrap at 256 to 0, so a sector that is lost, repeated or out of
// order changes what reads back.
std::vector<uint8_t> Counting(size_t length)
{
    std::vector<uint8_t> data(length);
    std::iota(data.begin(), data.end(), uint8_t(1));
    return data;
}

// A scratched entry counts as free here, so the count is of live entries only.
size_t EntriesInUse(const DiskImage& image)
{
    size_t used = 0;
    for (const DirectoryEntry& entry : ReadDirectory(image))
        used += entry.IsFree() ? 0 : 1;
    return used;
}

// Fills the free space with one file, so that only what a change gives back is free.
void Fill(DiskImage& image)
{
    ASSERT_EQ(SaveFile(image, "FILLER", std::vector<uint8_t>(DataSectorsFree(image) * ChainDataPerSector)),
              SaveResult::Saved);
}

TEST(ImageChanges, ASavedFileIsAClosedPrgThatReadsBack)
{
    // Each length sits at a sector boundary: 0 still takes one sector; 254 and 508 fill one and
    // two sectors exactly; 255 and 509 spill into one more.
    for (const size_t length : {0, 1, 253, 254, 255, 508, 509, 10000}) {
        SCOPED_TRACE(length);
        DiskImage image = OpenImageFixture("listing.d64");
        const uint32_t free = BlocksFree(image);
        const auto data = Counting(length);
        ASSERT_EQ(SaveFile(image, "NEW FILE", data), SaveResult::Saved);
        const DirectoryEntry entry = EntryNamed(image, "NEW FILE");
        // 0x82 is the type a saved file must carry, the closed PRG of the test's name.
        EXPECT_EQ(entry.type, 0x82);
        EXPECT_EQ(entry.blocks, BlocksFor(length));
        // The free count falls by exactly the blocks the entry records, so a save takes no extra
        // sector for the directory here.
        EXPECT_EQ(BlocksFree(image), free - BlocksFor(length));
        const ChainWalk chain = WalkChain(image, entry.start);
        ASSERT_TRUE(chain.complete);
        EXPECT_EQ(ChainData(image, chain), data);
    }
}

TEST(ImageChanges, ANameIsStoredCutTo16AndPadded)
{
    DiskImage image = OpenImageFixture("listing.d64");
    // The 20-byte name is kept to its first 16 bytes, and the lookup finds it under that cut name.
    ASSERT_EQ(SaveFile(image, "A NAME OF 20 BYTES..", Counting(3)), SaveResult::Saved);
    EXPECT_EQ(EntryNamed(image, "A NAME OF 20 BYT").name, StoredNameOf("A NAME OF 20 BYT"));
}

TEST(ImageChanges, AFileLargerThanTheFreeSpaceLeavesTheImageAsItWas)
{
    for (const std::string name : {"listing.d64", "two-sides.d71", "listing.d81"}) {
        SCOPED_TRACE(name);
        DiskImage image = OpenImageFixture(name);
        const DiskImage before = image;
        const size_t room = DataSectorsFree(image) * ChainDataPerSector;
        // For a name not yet taken, the room is every free data sector.
        EXPECT_EQ(RoomForSave(image, "BIG"), DataSectorsFree(image));
        // One byte more than the room needs one more sector, so the save is refused and the image
        // must stay byte for byte as it was.
        EXPECT_EQ(SaveFile(image, "BIG", Counting(room + 1)), SaveResult::DiskFull);
        EXPECT_EQ(image.Bytes(), before.Bytes());
        EXPECT_EQ(SaveFile(image, "BIG", Counting(room)), SaveResult::Saved);
    }
}

TEST(ImageChanges, ASaveOverAFileMayUseItsSectors)
{
    DiskImage image = OpenImageFixture("listing.d64");
    Fill(image);
    const DirectoryEntry data = EntryNamed(image, "DATA"); // "DATA", 0xA0, "X": 12 blocks
    // After Fill only DATA's own sectors are left, and a save under its exact name may reuse all
    // 12.
    EXPECT_EQ(RoomForSave(image, "DATA\xA0X"), 12u);
    const DiskImage full = image;
    // 12 sectors plus one byte needs 13, one more than is free, so the save fails and nothing
    // changes.
    EXPECT_EQ(SaveFile(image, "DATA\xA0X", Counting(12 * ChainDataPerSector + 1)), SaveResult::DiskFull);
    EXPECT_EQ(image.Bytes(), full.Bytes());
    ASSERT_EQ(SaveFile(image, "DATA\xA0X", Counting(5 * ChainDataPerSector)), SaveResult::Saved);
    const DirectoryEntry replaced = EntryNamed(image, "DATA");
    EXPECT_EQ(replaced.slot, data.slot);
    EXPECT_EQ(replaced.type, 0x82);
    EXPECT_EQ(replaced.blocks, 5);
    // The 12 sectors given back minus the 5 taken leave 7 free.
    EXPECT_EQ(BlocksFree(image), 7u);
}

// Each row: a save under a name that is taken in listing.d64.
TEST(ImageChanges, ASaveGoesOverTheClosedFileOfExactlyItsName)
{
    struct Case {
        std::string name;
        bool replaces;
        bool refused;
    };
    const Case cases[] = {
        {"HELLO", true, false},
        {"DATA\xA0X", true, false},
        {"DATA", false, false},             // stored as "DATA", 0xA0, "X"
        {"LOCKED", false, true},            // locked, as a read-only file
        {"OPEN", false, false},             // never closed: a new entry beside it
        {"SIXTEEN-CHARS-ABC", true, false}, // cut to the 16 stored
    };
    // The fixture is reopened for each row, so one row's save cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskImage image = OpenImageFixture("listing.d64");
        const DiskImage before = image;
        const SaveResult result = SaveFile(image, c.name, Counting(10));
        // RoomForSave is asked of the unchanged copy, and it must foresee the refusal that
        // SaveFile gave.
        EXPECT_EQ(RoomForSave(before, c.name).has_value(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(result, SaveResult::Refused);
            EXPECT_EQ(image.Bytes(), before.Bytes());
            continue;
        }
        EXPECT_EQ(result, SaveResult::Saved);
        // Only a save that does not replace a file adds a live entry.
        EXPECT_EQ(EntriesInUse(image), EntriesInUse(before) + (c.replaces ? 0 : 1));
    }
}

TEST(ImageChanges, AFullDirectoryTakesNoNewNameButAFileMayBeReplaced)
{
    DiskImage image = OpenImageFixture("full-directory.d64");
    const DiskImage before = image;
    // With no free slot, a name not taken has no room at all, not even zero blocks.
    EXPECT_FALSE(RoomForSave(image, "NEW"));
    EXPECT_EQ(SaveFile(image, "NEW", Counting(10)), SaveResult::Refused);
    EXPECT_EQ(image.Bytes(), before.Bytes());
    EXPECT_EQ(SaveFile(image, "FILE000", Counting(1000)), SaveResult::Saved);
    // Replacing FILE000 reuses its slot, so the directory still holds 144 entries.
    EXPECT_EQ(EntriesInUse(image), 144u);
    // A scratched file's slot takes the next new name.
    ASSERT_TRUE(ScratchFile(image, EntryNamed(image, "FILE077")));
    EXPECT_EQ(SaveFile(image, "NEW", Counting(10)), SaveResult::Saved);
    EXPECT_EQ(EntryNamed(image, "NEW").slot, EntryNamed(before, "FILE077").slot);
}

TEST(ImageChanges, TheDirectoryGrowsOnItsTrackByTheDrivesInterleave)
{
    struct Case {
        std::string image;
        TrackSector added;
    };
    // listing.d64's directory fills 18/1 and 18/4; listing.d81's 40/3.
    const Case cases[] = {{"listing.d64", {18, 7}}, {"listing.d81", {40, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        DiskImage image = OpenImageFixture(c.image);
        const auto sectors = WalkDirectory(image).sectors;
        // Each directory sector holds 8 slots.
        const size_t slots = sectors.size() * 8;
        const size_t inUse = EntriesInUse(image);
        const uint32_t free = BlocksFree(image);
        // The loop saves slots - inUse + 1 one-byte files, one more than the existing sectors
        // hold, so exactly one sector must be added. On the D64 it comes three sectors past 18/4;
        // on the D81 it is the next sector after 40/3.
        for (size_t i = inUse; i <= slots; ++i)
            ASSERT_EQ(SaveFile(image, "F" + std::to_string(i), Counting(1)), SaveResult::Saved);
        const ChainWalk grown = WalkDirectory(image);
        ASSERT_TRUE(grown.complete);
        ASSERT_EQ(grown.sectors.size(), sectors.size() + 1);
        EXPECT_EQ(grown.sectors.back(), c.added);
        // The BAM must mark the new directory sector as taken.
        EXPECT_FALSE(IsSectorFree(image, c.added));
        // The new sector's link is track 0, which ends the directory chain.
        EXPECT_EQ(image.SectorAt(c.added)[0], 0x00);
        EXPECT_EQ(image.SectorAt(c.added)[1], 0xFF);
        // The directory's sector is not among the blocks free.
        EXPECT_EQ(BlocksFree(image), free - (slots + 1 - inUse));
    }
}

TEST(ImageChanges, AScratchGivesTheSectorsBackAndFreesTheSlotOnly)
{
    DiskImage image = OpenImageFixture("listing.d64");
    const DirectoryEntry hello = EntryNamed(image, "HELLO");
    // HELLO's chain is three sectors, hence the three blocks given back below.
    const auto sectors = WalkChain(image, hello.start).sectors;
    const uint32_t free = BlocksFree(image);
    ASSERT_TRUE(ScratchFile(image, hello));
    EXPECT_EQ(BlocksFree(image), free + 3);
    for (const TrackSector sector : sectors)
        EXPECT_TRUE(IsSectorFree(image, sector));
    // The entry is read back by its slot, because the scratched entry is no longer live.
    DirectoryEntry scratched = ReadEntry(image, hello.slot);
    EXPECT_EQ(scratched.type, 0x00);
    // The rest of the entry stays, as a drive leaves it.
    scratched.type = hello.type;
    EXPECT_EQ(scratched.name, hello.name);
    EXPECT_EQ(scratched.start, hello.start);
    EXPECT_EQ(scratched.blocks, hello.blocks);
}

// A broken chain gives back the sectors before its break, and never a
// sector of the directory it may lead into.
TEST(ImageChanges, AScratchOfABrokenChainGivesBackWhatItReaches)
{
    DiskImage image = OpenImageFixture("listing.d64");
    const DirectoryEntry hello = EntryNamed(image, "HELLO");
    const auto sectors = WalkChain(image, hello.start).sectors;
    // The second sector's link is bent to point into the directory.
    image.SectorAt(sectors[1])[0] = 18;
    image.SectorAt(sectors[1])[1] = 1; // the directory's first sector
    const uint32_t free = BlocksFree(image);
    ASSERT_TRUE(ScratchFile(image, hello));
    // Only sectors[0] and sectors[1] are reached before the break, so two blocks come back.
    // sectors[2] and the directory sector 18/1 stay taken.
    EXPECT_EQ(BlocksFree(image), free + 2);
    EXPECT_TRUE(IsSectorFree(image, sectors[1]));
    EXPECT_FALSE(IsSectorFree(image, sectors[2]));
    EXPECT_FALSE(IsSectorFree(image, {18, 1}));
}

TEST(ImageChanges, ALockedFileIsNotScratched)
{
    DiskImage image = OpenImageFixture("listing.d64");
    const DiskImage before = image;
    // A locked entry is refused, and no byte changes.
    EXPECT_FALSE(ScratchFile(image, EntryNamed(image, "LOCKED")));
    EXPECT_EQ(image.Bytes(), before.Bytes());
}

TEST(ImageChanges, ARenameChangesTheNameAloneAndNeverToATakenOne)
{
    DiskImage image = OpenImageFixture("listing.d64");
    const DiskImage before = image;
    for (const std::string taken : {"HELLO", "OPEN", "LOCKED", "DATA\xA0X"})
        EXPECT_FALSE(RenameFile(image, EntryNamed(image, "USER"), taken)) << taken;
    EXPECT_EQ(image.Bytes(), before.Bytes());
    const DirectoryEntry user = EntryNamed(image, "USER");
    ASSERT_TRUE(RenameFile(image, user, "DATA"));
    DirectoryEntry renamed = ReadEntry(image, user.slot);
    EXPECT_EQ(renamed.name, StoredNameOf("DATA"));
    // With the name put back, the rest of the entry must match the old one field by field.
    renamed.name = user.name;
    EXPECT_EQ(renamed.type, user.type);
    EXPECT_EQ(renamed.start, user.start);
    EXPECT_EQ(renamed.blocks, user.blocks);
}

// The DOS version byte that a drive reads as write protection.
TEST(ImageChanges, AWriteProtectedDiskTakesNoChange)
{
    struct Case {
        std::string image;
        size_t versionAt;
        uint8_t version;
        bool protects;
    };
    const Case cases[] = {
        {"listing.d64", 0x16502, 'B', true},   {"listing.d64", 0x16502, 0x00, false},
        {"two-sides.d71", 0x16502, 'D', true}, {"listing.d81", 0x61802, 'A', true},
        {"listing.d81", 0x61802, 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + " with version " + std::to_string(c.version));
        auto bytes = test::ImageFixtureBytes(c.image);
        // The version byte is the third byte of sector 18/0 on a D64 or D71 (0x16500 + 2), and of
        // 40/0 on a D81 (0x61800 + 2).
        bytes[c.versionAt] = c.version;
        DiskImage image = *DiskImage::Open(*FamilyOfFileName(c.image), bytes);
        // The first entry is taken before any change, because the save below may add entries.
        const DirectoryEntry first = ReadDirectory(image).front();
        EXPECT_EQ(image.IsWriteProtected(), c.protects);
        EXPECT_EQ(RoomForSave(image, "NEW").has_value(), !c.protects);
        EXPECT_EQ(SaveFile(image, "NEW", Counting(1)) == SaveResult::Refused, c.protects);
        EXPECT_EQ(RenameFile(image, first, "RENAMED"), !c.protects);
        // The directory is read again, so the scratch acts on the entry as the rename left it.
        EXPECT_EQ(ScratchFile(image, ReadDirectory(image).front()), !c.protects);
    }
}

// A damaged image whose directory goes on in a sector its BAM shows free:
// 17/0, where the 1541 starts a new file.
TEST(ImageChanges, ASectorOfTheDirectoryIsNeverTakenWhateverTheBamSays)
{
    DiskImage image = OpenImageFixture("listing.d64");
    const TrackSector last = WalkDirectory(image).sectors.back();
    // The last directory sector now links on to 17/0, which the BAM still shows free.
    image.SectorAt(last)[0] = 17;
    image.SectorAt(last)[1] = 0;
    const auto added = image.SectorAt({17, 0});
    std::ranges::fill(added, uint8_t(0));
    // The new sector holds no entries, and its link ends the chain there.
    added[1] = 0xFF;
    ASSERT_TRUE(IsSectorFree(image, {17, 0}));
    // 17/0 is counted free by the BAM but belongs to the directory, so the room is one sector
    // less.
    const uint32_t room = DataSectorsFree(image) - 1;
    EXPECT_EQ(RoomForSave(image, "NEW"), room);

    // This save takes every other free sector, so reaching 17/0 would be the only way to find one
    // more.
    ASSERT_EQ(SaveFile(image, "NEW", Counting(room * ChainDataPerSector)), SaveResult::Saved);
    const auto sectors = WalkChain(image, EntryNamed(image, "NEW").start).sectors;
    EXPECT_EQ(std::ranges::count(sectors, TrackSector{17, 0}), 0);
    EXPECT_EQ(ChainData(image, WalkChain(image, EntryNamed(image, "NEW").start)), Counting(room * ChainDataPerSector));
}

// A save changes the sectors it takes, its slot's entry, the BAM entries
// of the tracks it took sectors from, and nothing else: not the error
// bytes, nor the rest of the BAM sector, nor other slots' bytes.
TEST(ImageChanges, ASaveChangesNoByteItDoesNotOwn)
{
    auto bytes = test::ImageFixtureBytes("listing.d64");
    // The image gets 683 error bytes, one for each sector (174848 → 175531). Their values run 1 to
    // 11, so an overwrite with zeros would show.
    for (size_t i = 0; i < 683; ++i)
        bytes.push_back(uint8_t(i % 11 + 1));
    DiskImage image = *DiskImage::Open(D64Family(), bytes);
    const DiskImage before = image;
    ASSERT_EQ(SaveFile(image, "OVER", Counting(30 * ChainDataPerSector)), SaveResult::Saved);
    const DirectoryEntry entry = EntryNamed(image, "OVER");
    const auto chain = WalkChain(image, entry.start).sectors;

    // One flag per image byte marks what the save may change.
    std::vector<bool> owned(image.Bytes().size());
    const auto own = [&](TrackSector sector, size_t from, size_t count) {
        const size_t at = size_t(image.SectorAt(sector).data() - image.Bytes().data()) + from;
        std::fill_n(owned.begin() + ptrdiff_t(at), count, true);
    };
    for (const TrackSector sector : chain) {
        own(sector, 0, DiskImage::SectorSize);
        // In 18/0 each track owns the 4 bytes at 4 × track: its free count and its bitmap.
        own({18, 0}, 4u * sector.track, 4); // its track's count and bitmap
    }
    // Entries are 32 bytes; the first two of each are skipped, and for slot 0 those two are the
    // sector's link.
    own(entry.slot.sector, 32u * entry.slot.index + 2, 30);
    for (size_t i = 0; i < owned.size(); ++i) {
        if (!owned[i]) {
            // Every byte not marked must be equal to before.
            ASSERT_EQ(image.Bytes()[i], before.Bytes()[i]) << "byte " << i;
        }
    }
}

} // namespace
} // namespace torvane
