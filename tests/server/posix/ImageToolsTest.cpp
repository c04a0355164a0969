// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskimage/Bam.h"
#include "server/hostfs/HostCalls.h"
#include "support/ChildProcess.h"
#include "support/ServedImage.h"
#include "support/TransferWire.h"
#include "support/posix/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// The tools' own view of an image: cc1541 validates a D64 as CBM DOS
// (Debian's 4.0 refuses even its own D71 and D81 images) and lists any;
// cbmconvert extracts every file.

std::string Shell(const std::string& command)
{
    ChildProcess child({"/bin/sh", "-c", command});
    EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 0) << command << "\n" << child.Errors();
    return child.Output();
}

bool Cc1541Validates(const std::filesystem::path& image)
{
    ChildProcess child({"/usr/bin/cc1541", "-V", image.string()});
    return child.Wait(std::chrono::seconds(30)) == 0;
}

uint32_t Cc1541BlocksFree(const std::filesystem::path& image)
{
    const std::string listing = Shell("cc1541 '" + image.string() + "'");
    std::smatch match;
    EXPECT_TRUE(std::regex_search(listing, match, std::regex("([0-9]+) blocks free"))) << listing;
    return match.empty() ? 0 : uint32_t(std::stoul(match[1]));
}

// cbmconvert names each file it extracts in lower case, with its type.
std::vector<uint8_t> Extracted(const ServedImage& image, const std::string& file)
{
    const auto out = image.dir.path() / "extracted";
    std::filesystem::create_directories(out);
    Shell("cd '" + out.string() + "' && cbmconvert -v0 -N -d '" + image.path.string() + "'");
    return image.dir.Read("extracted/" + file);
}

void Save(Folder& folder, const std::string& petscii, const std::vector<uint8_t>& content)
{
    int error = 0;
    const auto sink = folder.CreateForSave(C64Name::FromPetscii(petscii), {}, error);
    ASSERT_TRUE(sink) << error;
    for (size_t at = 0; at < content.size(); at += 255)
        sink->Write(std::span(content).subspan(at, std::min<size_t>(255, content.size() - at)));
    sink->Close();
}

SearchEntry Found(const Folder& folder, const std::string& petscii)
{
    SearchRec rec;
    EXPECT_EQ(folder.SearchFirst(rec, C64Name::FromPetscii(petscii), 0), 0) << petscii;
    folder.SearchEnd(rec);
    return rec;
}

uint32_t OurBlocksFree(const ServedImage& image)
{
    return BlocksFree(*DiskImage::Open(*FamilyOfFileName(image.name), image.Bytes()));
}

// Saves of several sizes, one over a file, a scratch and a rename.
void ChangeAsAUserWould(const ServedImage& image, const std::string& replaced, const std::string& scratched)
{
    {
        ImageFolder folder = image.Folder();
        Save(folder, "TINY", Pattern(1));
        Save(folder, "THREE BLOCKS", Pattern(3 * 254));
        Save(folder, "LARGER", Pattern(5000, 3));
        Save(folder, replaced, Pattern(700, 5));
    }
    ImageFolder folder = image.Folder();
    ASSERT_EQ(folder.Delete(Found(folder, scratched)), 0);
    ImageFolder again = image.Folder();
    ASSERT_EQ(again.Rename(Found(again, "TINY"), again, C64Name::FromPetscii("RENAMED")), 0);
}

// What cc1541 takes as no valid CBM DOS in listing.d64: a DEL file's
// blocks in use, a type a 1541 does not have.
void ScratchWhatCc1541Refuses(const ServedImage& image)
{
    for (const char* name : {"GONE", "ODD"}) {
        ImageFolder folder = image.Folder();
        ASSERT_EQ(folder.Delete(Found(folder, name)), 0);
    }
}

} // namespace

TEST(ImageTools, TheToolsReadWhatTorvaneWroteIntoAD64)
{
    const ServedImage image("listing.d64", "games.d64");
    ScratchWhatCc1541Refuses(image);
    ASSERT_TRUE(Cc1541Validates(image.path));
    ChangeAsAUserWould(image, "SIXTEEN-CHARS-AB", "HELLO");
    EXPECT_TRUE(Cc1541Validates(image.path));
    EXPECT_EQ(Cc1541BlocksFree(image.path), OurBlocksFree(image));
    // Two scratched, then HELLO's 3; 1, 3 and 20 saved, 1 replaced by 3.
    EXPECT_EQ(OurBlocksFree(image), 639u + 2 + 3 - 1 - 3 - 20 - 3 + 1);
    EXPECT_EQ(Extracted(image, "renamed.prg"), Pattern(1));
    EXPECT_EQ(Extracted(image, "three blocks.prg"), Pattern(3 * 254));
    EXPECT_EQ(Extracted(image, "larger.prg"), Pattern(5000, 3));
    EXPECT_EQ(Extracted(image, "sixteen-chars-ab.prg"), Pattern(700, 5));
    EXPECT_FALSE(std::filesystem::exists(image.dir.path() / "extracted/hello.prg"));
}

// cc1541 counts track 53 of a D71 among the blocks free, where cbmconvert
// stored some of HUGE: its count is left to D64s and D81s.
TEST(ImageTools, TheToolsReadWhatTorvaneWroteIntoAD71AndAD81)
{
    struct Case {
        std::string fixture;
        std::string name;
        std::string replaced;
        std::string scratched;
        bool countsAgree;
    };
    const Case cases[] = {{"two-sides.d71", "sides.d71", "SMALL", "HUGE", false},
                          {"listing.d81", "big.d81", "FIRST", "BLOCKS200", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ServedImage image(c.fixture, c.name);
        ChangeAsAUserWould(image, c.replaced, c.scratched);
        if (c.countsAgree) {
            EXPECT_EQ(Cc1541BlocksFree(image.path), OurBlocksFree(image));
        }
        EXPECT_EQ(Extracted(image, "renamed.prg"), Pattern(1));
        EXPECT_EQ(Extracted(image, "three blocks.prg"), Pattern(3 * 254));
        EXPECT_EQ(Extracted(image, "larger.prg"), Pattern(5000, 3));
        std::string replaced = c.replaced;
        std::ranges::transform(replaced, replaced.begin(), [](char ch) { return char(std::tolower(ch)); });
        EXPECT_EQ(Extracted(image, replaced + ".prg"), Pattern(700, 5));
    }
}

TEST(ImageTools, AFullDiskTakesNoMoreAndStaysValid)
{
    const ServedImage image("listing.d64", "games.d64");
    ScratchWhatCc1541Refuses(image);
    ImageFolder folder = image.Folder();
    Save(folder, "FILLER", Pattern(641 * 254));
    EXPECT_EQ(OurBlocksFree(image), 0u);
    EXPECT_EQ(Cc1541BlocksFree(image.path), 0u);
    EXPECT_TRUE(Cc1541Validates(image.path));
    EXPECT_EQ(Extracted(image, "filler.prg"), Pattern(641 * 254));
}

// A folder that takes no new file, for the server's user: the image may
// be read, but never written over, which a cut-off write would break.
TEST(ImageTools, AnImageInAFolderThatTakesNoTemporaryFileIsNeverChanged)
{
    const ServedImage image("listing.d64");
    ASSERT_EQ(::chown(image.path.c_str(), NobodyUid, NoGroupGid), 0);
    ASSERT_EQ(::chmod(image.dir.path().c_str(), 0755), 0);
    const int status = InChild([&] {
        if (!BecomeNobody())
            return 2;
        ImageFolder folder = image.Folder();
        int error = 0;
        if (folder.OpenError() != 0 || !folder.OpenForLoad(Found(folder, "HELLO"), {}, error))
            return 3;
        if (folder.CreateForSave(C64Name::FromPetscii("NEW"), {}, error) || error != HostAccessDenied)
            return 4;
        return folder.Delete(Found(folder, "HELLO")) == HostAccessDenied ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(image.Bytes(), ImageFixtureBytes("listing.d64"));
}
