// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/Bam.h"
#include "diskimage/ImageChanges.h"
#include "server/FileError.h"
#include "server/hostfs/HostCalls.h"
#include "server/hostfs/HostFileSystem.h"
#include "server/hostfs/HostFolder.h"
#include "support/ServedImage.h"
#include "support/TransferWire.h"
#include "support/UnfinishedSaves.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using namespace torvane;
using namespace torvane::test;

namespace {

// Reads 255 bytes at a time until Read gives 0, keeping only what each read got; 600 bytes come as
// 255, 255 and 90, then a read of 0 ends it.
std::vector<uint8_t> ReadAll(FileSource& source)
{
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 255> block{};
    while (const size_t got = source.Read(block))
        bytes.insert(bytes.end(), block.begin(), block.begin() + ptrdiff_t(got));
    return bytes;
}

C64Name Sent(const std::string& petscii)
{
    return C64Name::FromPetscii(petscii);
}

// The entry a load of `pattern` finds; its Name empty when none.
SearchEntry Found(const Folder& folder, const std::string& petscii)
{
    SearchRec rec;
    // A failed search gives an empty SearchEntry, and SearchEnd is called only after one that
    // succeeded.
    if (folder.SearchFirst(rec, Sent(petscii), 0) != 0)
        return {};
    folder.SearchEnd(rec);
    return rec;
}

// A file that is not found or fails to open loads as no bytes; the error code is dropped, so an
// empty result does not tell those apart from an empty file.
std::vector<uint8_t> Loaded(const Folder& folder, const std::string& petscii)
{
    int error = 0;
    const auto source = folder.OpenForLoad(Found(folder, petscii), {}, error);
    return source ? ReadAll(*source) : std::vector<uint8_t>{};
}

// Saves `content` through the folder in blocks of 255, as the C64 sends it.
void Save(Folder& folder, const std::string& petscii, const std::vector<uint8_t>& content)
{
    int error = 0;
    const auto sink = folder.CreateForSave(Sent(petscii), {}, error);
    ASSERT_TRUE(sink) << error;
    // The last block holds what is left: 508 bytes go as 255 and 253.
    for (size_t at = 0; at < content.size(); at += 255)
        sink->Write(std::span(content).subspan(at, std::min<size_t>(255, content.size() - at)));
    // Only Close puts the file into the image, as the save tests below show.
    sink->Close();
}

uint32_t BlocksFreeIn(const ServedImage& image)
{
    // Opens the image's current bytes on the host, in the family its file name gives.
    return BlocksFree(*DiskImage::Open(*FamilyOfFileName(image.name), image.Bytes()));
}

// Adds to a served listing.d64 a file that leaves `free` blocks free.
void FillUpTo(const ServedImage& served, uint32_t free)
{
    DiskImage image = OpenImageFixture("listing.d64");
    // The filler takes all but `free` of the free data sectors, at 254 bytes each; with 2 left,
    // 508 bytes later fill them exactly.
    ASSERT_EQ(SaveFile(image, "FILLER", std::vector<uint8_t>((DataSectorsFree(image) - free) * 254)),
              SaveResult::Saved);
    // The filled image replaces the served file, so folders opened afterwards see it.
    served.dir.Write(served.name, image.Bytes());
}

} // namespace

TEST(ImageFolder, ASearchMatchesTheC64sBytesAsADriveDoes)
{
    struct Case {
        std::string pattern;
        std::string found; // as the log shows it; empty for none
    };
    // Patterns match the C64's bytes: shifted letters and ASCII lowercase find nothing, a
    // seventeen-character name still finds the sixteen-character file, and an empty pattern finds
    // nothing.
    const Case cases[] = {
        {"HELLO", "hello"},
        {"H*", "hello"},
        {"?ELLO", "hello"},
        {"*", "hello"},
        {"G*", "gone"},
        {"DATA", "data"},
        {"DATA\xA0X", ""},            // shown up to its first 0xA0
        {"OPEN", ""},                 // never closed
        {"\xC8\xC5\xCC\xCC\xCF", ""}, // HELLO in the other letter range
        {"hello", ""},                // nor in ASCII's
        {"SIXTEEN-CHARS-ABC", "sixteen-chars-ab"},
        {"", ""},
    };
    const ServedImage image("listing.d64");
    const ImageFolder folder = image.Folder();
    for (const Case& c : cases)
        EXPECT_EQ(Found(folder, c.pattern).Name, c.found) << c.pattern;
}

TEST(ImageFolder, ASearchGoesOnInDirectoryOrderPastFilesNeverClosed)
{
    const ServedImage image("listing.d64");
    const ImageFolder folder = image.Folder();
    SearchRec rec;
    std::vector<std::string> names;
    // Each result of 0 adds a name; OPEN, never closed, is passed over and the search goes on to
    // the files after it.
    for (int result = folder.SearchFirst(rec, "*", 0); result == 0; result = folder.SearchNext(rec))
        names.push_back(rec.Name);
    folder.SearchEnd(rec);
    EXPECT_EQ(names, (std::vector<std::string>{"hello", "data", "sixteen-chars-ab", "locked", "user", "records", "gone",
                                               "odd"}));
    // A locked file carries faReadOnly besides faArchive.
    EXPECT_EQ(Found(folder, "LOCKED").Attr, uint32_t(faArchive | faReadOnly));
    EXPECT_EQ(Found(folder, "HELLO").FullSize, 600u);
}

TEST(ImageFolder, EveryFileLoadsWhole)
{
    struct Case {
        std::string fixture;
        std::string petscii;
        std::string file;
    };
    const Case cases[] = {
        {"listing.d64", "HELLO", "hello"},         {"listing.d64", "LOCKED", "locked"},
        {"listing.d64", "RECORDS", "records"},     {"two-sides.d71", "SMALL", "small.prg"},
        {"listing.d81", "BLOCKS200", "blocks200"},
    };
    for (const Case& c : cases) {
        // Each fixture is served under the name IMAGE with its family's extension.
        const ServedImage image(c.fixture, "IMAGE" + std::string(FamilyOfFileName(c.fixture)->extension));
        EXPECT_EQ(Loaded(image.Folder(), c.petscii), ImageFixtureBytes(c.fixture + ".files/" + c.file)) << c.petscii;
    }
}

// HELLO's second sector links elsewhere: a load finds the file, and opens
// it as it opens a missing one.
TEST(ImageFolder, ABrokenChainOrALoopIsNotLoaded)
{
    struct Case {
        std::string what;
        std::array<uint8_t, 2> link;
    };
    // A first link byte of 0 stands for a link back to the sector itself: the loop below then
    // writes the sector's own track and sector.
    const Case cases[] = {{"off the disk", {40, 0}}, {"past its track", {1, 21}}, {"back to itself", {0, 0}}};
    const DiskImage original = OpenImageFixture("listing.d64");
    // HELLO's sectors from the unbroken image; the second of them gets the bad link.
    const auto sectors = WalkChain(original, EntryNamed(original, "HELLO").start).sectors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskImage broken = original;
        const auto second = broken.SectorAt(sectors[1]);
        // The first two bytes of a sector are its link, as written here.
        second[0] = c.link[0] != 0 ? c.link[0] : sectors[1].track;
        second[1] = c.link[0] != 0 ? c.link[1] : sectors[1].sector;
        ServedImage image("listing.d64");
        image.dir.Write(image.name, broken.Bytes());
        const ImageFolder folder = image.Folder();
        // The directory entry is untouched, so the search still finds HELLO.
        EXPECT_EQ(Found(folder, "HELLO").Name, "hello");
        int error = 0;
        EXPECT_FALSE(folder.OpenForLoad(Found(folder, "HELLO"), {}, error));
        EXPECT_EQ(error, HostNotFound);
        // Other files still load, so only the broken chain is refused.
        EXPECT_EQ(Loaded(folder, "DATA"), ImageFixtureBytes("listing.d64.files/data"));
    }
}

TEST(ImageFolder, ASaveTakesTheImagesPlaceWholeWhenItEnds)
{
    const ServedImage image("listing.d64");
    const auto before = image.Bytes();
    ImageFolder folder = image.Folder();
    const auto content = Pattern(1000);
    int error = 0;
    const auto sink = folder.CreateForSave(Sent("NOTES"), {}, error);
    ASSERT_TRUE(sink);
    sink->Write(std::span(content).first(255));
    // After a first block the image file is still byte for byte what it was.
    EXPECT_EQ(image.Bytes(), before);
    sink->Write(std::span(content).subspan(255));
    // BytesMoved counts every byte written so far, across both writes.
    EXPECT_EQ(sink->BytesMoved(), 1000u);
    sink->Close();
    EXPECT_EQ(Loaded(image.Folder(), "NOTES"), content);
    // 1000 bytes need four sectors at 254 bytes each (three hold only 762), so 639 free blocks
    // become 635.
    EXPECT_EQ(BlocksFreeIn(image), 639u - 4);
    // No unfinished save is left beside the image.
    EXPECT_EQ(UnfinishedSaves(image.dir.path()), std::vector<std::string>{});
}

// However a save ends before its Close (a cancel, a lost cable, a Quit),
// the image file is as it was and nothing is left beside it.
TEST(ImageFolder, ASaveBrokenOffAtAnyStepLeavesTheImageAsItWas)
{
    const auto content = Pattern(5 * 255);
    // Each count from 0 to 5 blocks writes that many, then drops the sink and its folder at the
    // end of the inner scope with no Close.
    for (size_t blocks = 0; blocks <= 5; ++blocks) {
        SCOPED_TRACE(blocks);
        const ServedImage image("listing.d64");
        const auto before = image.Bytes();
        {
            ImageFolder folder = image.Folder();
            int error = 0;
            const auto sink = folder.CreateForSave(Sent("NOTES"), {}, error);
            ASSERT_TRUE(sink);
            for (size_t i = 0; i < blocks; ++i)
                sink->Write(std::span(content).subspan(i * 255, 255));
        }
        // Once the sink is gone the image is unchanged, whatever number of blocks went in.
        EXPECT_EQ(image.Bytes(), before);
        EXPECT_EQ(UnfinishedSaves(image.dir.path()), std::vector<std::string>{});
    }
}

TEST(ImageFolder, ABlockBeyondTheFreeSpaceIsADiskFullAndChangesNothing)
{
    const ServedImage image("listing.d64");
    // Leaves two data sectors free, room for 508 bytes.
    FillUpTo(image, 2);
    const auto before = image.Bytes();
    {
        ImageFolder folder = image.Folder();
        int error = 0;
        const auto sink = folder.CreateForSave(Sent("NOTES"), {}, error);
        ASSERT_TRUE(sink);
        const auto content = Pattern(510);
        sink->Write(std::span(content).first(255)); // 2 blocks
        try {
            // The further 255 bytes bring the total to 510, two more than two sectors hold, so
            // this write throws a disk-full FileError.
            sink->Write(std::span(content).subspan(255));
            ADD_FAILURE() << "a third block fitted";
        } catch (const FileError& error) {
            EXPECT_TRUE(error.IsDiskFull());
        }
    }
    // The throw and the end of the sink leave the image as it was.
    EXPECT_EQ(image.Bytes(), before);
    EXPECT_EQ(UnfinishedSaves(image.dir.path()), std::vector<std::string>{});
    // What fits is saved.
    ImageFolder again = image.Folder();
    // 508 bytes are exactly two sectors, so this save fits and leaves none free.
    Save(again, "NOTES", Pattern(508));
    EXPECT_EQ(BlocksFreeIn(image), 0u);
}

TEST(ImageFolder, ASaveThatCannotBeMadeIsRefusedAtOnce)
{
    struct Case {
        std::string fixture;
        std::string petscii;
        int error; // 0: created
    };
    // A full directory refuses a new name with the disk-full code, a locked file's name is denied,
    // and empty names, wildcards and a NUL byte are bad names.
    const Case cases[] = {
        {"full-directory.d64", "NEW", FileError::DiskFull().Code()},
        {"full-directory.d64", "FILE000", 0}, // goes over it
        {"listing.d64", "LOCKED", HostAccessDenied},
        {"listing.d64", "", HostBadName},
        {"listing.d64", "A*", HostBadName},
        {"listing.d64", "A?", HostBadName},
        {"listing.d64", std::string("A\0B", 3), HostBadName},
        {"listing.d64", "OPEN", 0}, // beside the open one
    };
    for (const Case& c : cases) {
        const ServedImage image(c.fixture);
        ImageFolder folder = image.Folder();
        int error = 0;
        // A sink comes back exactly when the error stays 0.
        EXPECT_EQ(folder.CreateForSave(Sent(c.petscii), {}, error) != nullptr, c.error == 0)
            << c.fixture << ": " << c.petscii;
        EXPECT_EQ(error, c.error) << c.fixture << ": " << c.petscii;
        // Even a refused save leaves nothing beside the image.
        EXPECT_EQ(UnfinishedSaves(image.dir.path()), std::vector<std::string>{});
    }
}

TEST(ImageFolder, AScratchAndARenameAreWrittenToTheImage)
{
    const ServedImage image("listing.d64");
    ImageFolder folder = image.Folder();
    // The scratch is written at once: a fresh folder no longer finds HELLO, and its three blocks
    // are free again, 639 becoming 642.
    ASSERT_EQ(folder.Delete(Found(folder, "HELLO")), 0);
    EXPECT_EQ(Found(image.Folder(), "HELLO").Name, "");
    EXPECT_EQ(BlocksFreeIn(image), 639u + 3);

    ImageFolder scratched = image.Folder();
    SearchEntry user;
    ASSERT_EQ(scratched.Lookup(Sent("USER"), user), 0);
    // "DATA\xA0X" is shown as DATA, up to its first 0xA0, so it clashes with the file DATA.
    EXPECT_EQ(scratched.Rename(user, scratched, Sent("DATA\xA0X")), HostExists);
    // A wildcard is refused in a new name as in a save.
    EXPECT_EQ(scratched.Rename(user, scratched, Sent("NEW*")), HostBadName);
    ASSERT_EQ(scratched.Rename(user, scratched, Sent("NEW NAME")), 0);
    // The renamed file keeps USER's content.
    EXPECT_EQ(Loaded(image.Folder(), "NEW NAME"), ImageFixtureBytes("listing.d64.files/user"));
    EXPECT_EQ(UnfinishedSaves(image.dir.path()), std::vector<std::string>{});
}

TEST(ImageFolder, ALockedFileIsNotScratched)
{
    const ServedImage image("listing.d64");
    const auto before = image.Bytes();
    ImageFolder folder = image.Folder();
    // The refusal writes nothing to the image file.
    EXPECT_EQ(folder.Delete(Found(folder, "LOCKED")), HostAccessDenied);
    EXPECT_EQ(image.Bytes(), before);
}

// A file whose host file may not be written is listed and loaded.
TEST(ImageFolder, AReadOnlyImageIsNeverChanged)
{
    const ServedImage image("listing.d64");
    const auto before = image.Bytes();
    // Takes every write permission away from the image file; listing and loading still work, while
    // save, scratch and rename are all denied.
    std::filesystem::permissions(image.path,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    ImageFolder folder = image.Folder();
    FolderListing listing;
    EXPECT_EQ(folder.List(100, listing), 0);
    EXPECT_EQ(Loaded(folder, "HELLO"), ImageFixtureBytes("listing.d64.files/hello"));
    int error = 0;
    EXPECT_FALSE(folder.CreateForSave(Sent("NEW"), {}, error));
    EXPECT_EQ(error, HostAccessDenied);
    EXPECT_EQ(folder.Delete(Found(folder, "HELLO")), HostAccessDenied);
    EXPECT_EQ(folder.Rename(Found(folder, "HELLO"), folder, Sent("NEW")), HostAccessDenied);
    EXPECT_EQ(image.Bytes(), before);
    EXPECT_EQ(UnfinishedSaves(image.dir.path()), std::vector<std::string>{});
}

TEST(ImageFolder, NothingMovesBetweenAnImageAndAnotherFolder)
{
    const ServedImage image("listing.d64");
    const ServedImage other("listing.d64", "OTHER.D64");
    const auto before = image.Bytes();
    image.dir.Write("host.prg", Pattern(10));
    // A plain host folder, the served one, beside the images.
    const HostFileSystem files(image.dir.path().string(), DriveMap());
    HostFolder host(files, image.dir.path().string());
    ImageFolder folder = image.Folder();
    ImageFolder otherFolder = other.Folder();

    // Renames from the image to the host folder or to another image, and from the host folder into
    // the image, are bad names, and no folder can be made in an image.
    EXPECT_EQ(folder.Rename(Found(folder, "HELLO"), host, "hello.prg"), HostBadName);
    EXPECT_EQ(folder.Rename(Found(folder, "HELLO"), otherFolder, Sent("HELLO2")), HostBadName);
    SearchEntry hostFile;
    ASSERT_EQ(host.Lookup("host.prg", hostFile), 0);
    EXPECT_EQ(host.Rename(hostFile, folder, "HOST"), HostBadName);
    EXPECT_EQ(folder.MakeFolder(Sent("SUB")), HostAccessDenied);
    EXPECT_EQ(image.Bytes(), before);
    // The second image is untouched as well as the first.
    EXPECT_EQ(other.Bytes(), ImageFixtureBytes("listing.d64"));
}

// The C64 saves for minutes: meanwhile the image may change on the PC.
TEST(ImageFolder, ASaveGoesIntoTheImageAsItIsWhenTheSaveEnds)
{
    const ServedImage image("listing.d64");
    ImageFolder folder = image.Folder();
    int error = 0;
    const auto sink = folder.CreateForSave(Sent("NOTES"), {}, error);
    ASSERT_TRUE(sink);
    // While this save is open, another folder over the same image scratches HELLO.
    sink->Write(Pattern(100));
    ImageFolder meanwhile = image.Folder();
    ASSERT_EQ(meanwhile.Delete(Found(meanwhile, "HELLO")), 0);
    // Close puts NOTES into the image as it now is, so HELLO's scratch is kept.
    sink->Close();
    EXPECT_EQ(Found(image.Folder(), "HELLO").Name, "");
    EXPECT_EQ(Loaded(image.Folder(), "NOTES"), Pattern(100));

    // An image gone bad meanwhile is left as it is.
    const auto second = folder.CreateForSave(Sent("MORE"), {}, error);
    ASSERT_TRUE(second);
    second->Write(Pattern(10));
    // The host file is overwritten with bytes that are not an image before Close.
    image.dir.Write(image.name, Pattern(1000));
    // Close then throws a FileError and writes nothing over those bytes.
    EXPECT_THROW(second->Close(), FileError);
    EXPECT_EQ(image.Bytes(), Pattern(1000));
}
