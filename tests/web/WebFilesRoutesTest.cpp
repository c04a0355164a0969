// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebPageFixture.h"

#include "server/image/ImageFolder.h"
#include "support/ImageFixtures.h"
#include "support/TreeSnapshot.h"
#include "web/WebNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Each test gets its own page over a fresh temporary folder; SetUp starts it and opens a session,
// and the ASSERT stops the test before its body if no session comes back.
struct FilesPage : ::testing::Test {
    void SetUp() override
    {
        web.Start();
        ASSERT_TRUE(web.Open());
    }
    // Names are relative to the served folder, so Read("games/one.prg") reads served/games/one.prg
    // from disk rather than through the page.
    std::string Read(const std::string& name) const
    {
        const auto bytes = web.dir.Read("served/" + name);
        return {bytes.begin(), bytes.end()};
    }
    // Neither an upload's hidden file nor anything else it left behind.
    bool NothingLeftOver() const
    {
        // Walks the whole served tree, so a hidden ".torvane-" entry left in any subfolder, not
        // only in the target one, fails the check.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(web.served))
            if (entry.path().filename().string().starts_with(".torvane-"))
                return false;
        return true;
    }

    WebPageFixture web;
};

// The result of stat is not checked; if the call fails, the zero-initialised struct makes this
// return 0.
int64_t ModifiedTime(const std::filesystem::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtime;
}

// The part's field name is "file" and the content comes before the file name, in the order
// httplib's MultipartFormData takes them.
httplib::MultipartFormData FilePart(const std::string& name, const std::string& content)
{
    return {"file", content, name, "application/octet-stream"};
}

} // namespace

// The file is set to mode 0444 and its times to 1000000000 so the expected JSON can spell them
// out; Sub's time is whatever mkdir gave, so it is read back. The listing shows keys
// percent-encoded ("%2Fgames", "Pac%20Man.prg"), a folder with size 0, and readOnly true from the
// missing write bits.
TEST_F(FilesPage, ListsAFolderWithSizesTimesAndWhatIsReadOnly)
{
    web.dir.Write("served/games/Pac Man.prg", AsBytes("12345"));
    std::filesystem::create_directory(web.served / "games" / "Sub");
    ::chmod((web.served / "games" / "Pac Man.prg").c_str(), 0444);
    ::utimensat(AT_FDCWD, (web.served / "games" / "Pac Man.prg").c_str(),
                std::array<timespec, 2>{timespec{1000000000, 0}, timespec{1000000000, 0}}.data(), 0);

    const auto answer = web.Get("/api/files?folder=%2Fgames");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(
        answer->body,
        R"({"folder":"/games","key":"%2Fgames","image":false,"entries":[)"
        R"({"name":"Pac Man.prg","key":"Pac%20Man.prg","folder":false,"size":5,"modified":1000000000,"readOnly":true,"image":""},)"
        R"({"name":"Sub","key":"Sub","folder":true,"size":0,"modified":)" +
            std::to_string(ModifiedTime(web.served / "games" / "Sub")) + R"(,"readOnly":false,"image":""}]})");
}

// "C:/GAMES" reaches served/games: the drive prefix names the served root and the case of the
// folder is ignored. A missing folder and the unmapped drive D are both 404.
TEST_F(FilesPage, FindsFoldersAsTheCableDoesWithoutRegardToCase)
{
    web.dir.Write("served/games/x.prg", AsBytes("x"));
    const auto answer = web.Get("/api/files?folder=C%3A%2FGAMES");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find(R"("name":"x.prg")"), std::string::npos);
    EXPECT_EQ(web.Get("/api/files?folder=%2Fnone")->status, 404);
    EXPECT_EQ(web.Get("/api/files?folder=D%3A%2F")->status, 404) << "no drive D is served";
}

// Byte 0xE9 alone is not valid UTF-8, so the shown name carries U+FFFD while the key keeps the raw
// byte as %E9; asking by that key reaches the file, which the shown name could not.
TEST_F(FilesPage, ANameOfAnyBytesComesBackByItsKey)
{
    web.dir.Write("served/caf\xE9.prg", AsBytes("latin"));
    const auto listed = web.Get("/api/files?folder=%2F");
    EXPECT_NE(listed->body.find(R"("name":"caf\ufffd.prg","key":"caf%E9.prg")"), std::string::npos) << listed->body;
    const auto file = web.Get("/api/file?folder=%2F&name=caf%E9.prg");
    EXPECT_EQ(file->body, "latin");
}

TEST_F(FilesPage, DownloadsAFileAndShowsOnlyPicturesAsThemselves)
{
    web.dir.Write("served/games/pic.PNG", AsBytes("\x89PNG"));
    const auto download = web.Get("/api/file?folder=%2Fgames&name=PIC.png");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200);
    EXPECT_EQ(download->body, "\x89PNG");
    EXPECT_EQ(download->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(download->get_header_value("Content-Disposition"), "attachment; filename*=UTF-8''pic.PNG");

    const auto shown = web.Get("/api/file?folder=%2Fgames&name=pic.png&show=1");
    EXPECT_EQ(shown->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(shown->get_header_value("Content-Disposition"), "inline; filename*=UTF-8''pic.PNG");

    for (const std::string name : {"inside.prg", "page.html", "x.svg"}) {
        web.dir.Write("served/" + name, AsBytes("<script>"));
        const auto asked = web.Get("/api/file?folder=%2F&name=" + name + "&show=1");
        EXPECT_EQ(asked->get_header_value("Content-Type"), "application/octet-stream") << name;
        EXPECT_TRUE(asked->get_header_value("Content-Disposition").starts_with("attachment")) << name;
        EXPECT_NE(asked->get_header_value("Content-Security-Policy").find("sandbox"), std::string::npos);
    }
}

// A folder, a hidden name and a FIFO are 403, a missing file 404, and anything that is not one
// plain entry name (empty, "..", a path) 400; no case returns the hidden file's content.
TEST_F(FilesPage, DownloadsNothingTheCableCannotLoad)
{
    web.dir.Write("served/.hidden", AsBytes("hidden"));
    ::mkfifo((web.served / "pipe").c_str(), 0644);
    for (const auto& [name, status] : {std::pair{"games", 403},
                                       {".hidden", 403},
                                       {"pipe", 403},
                                       {"none.prg", 404},
                                       {"..", 400},
                                       {"games%2F..%2F..%2Fx", 400},
                                       {"", 400}}) {
        const auto answer = web.Get("/api/file?folder=%2F&name=" + std::string(name));
        ASSERT_TRUE(answer) << name;
        EXPECT_EQ(answer->status, status) << name;
        EXPECT_NE(answer->body, "hidden");
    }
}

// The second part is 174848 bytes, the same size the image listing below reports for games.d64.
// The reply lists each file with its own status, and no hidden temporary file is left behind.
TEST_F(FilesPage, UploadsFilesUnderTheirNamesLeavingNothingElse)
{
    const auto answer =
        web.Upload("folder=%2Fgames", {FilePart("one.prg", "first"), FilePart("two.d64", std::string(174848, 'x'))});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, R"({"files":[{"name":"one.prg","status":200},{"name":"two.d64","status":200}]})");
    EXPECT_EQ(Read("games/one.prg"), "first");
    EXPECT_EQ(Read("games/two.d64").size(), 174848u);
    EXPECT_TRUE(NothingLeftOver());
}

// "data.bin" finds "Data.bin" without regard to case, so the upload is refused with 409 unless
// replace=1. A replacement keeps the stored name and its 0640 mode, and a 0444 file is refused
// with 403 even with replace=1.
TEST_F(FilesPage, AnUploadReplacesAFileOnlyWhenAskedTo)
{
    web.dir.Write("served/Data.bin", AsBytes("old"));
    ::chmod((web.served / "Data.bin").c_str(), 0640);
    const auto refused = web.Upload("folder=%2F", {FilePart("data.bin", "new")});
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find("exists already"), std::string::npos);
    EXPECT_EQ(Read("Data.bin"), "old");

    const auto replaced = web.Upload("folder=%2F&replace=1", {FilePart("data.bin", "new")});
    EXPECT_EQ(replaced->status, 200);
    EXPECT_EQ(Read("Data.bin"), "new") << "under the name it had";
    EXPECT_EQ(std::filesystem::status(web.served / "Data.bin").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    EXPECT_TRUE(NothingLeftOver());

    ::chmod((web.served / "Data.bin").c_str(), 0444);
    EXPECT_EQ(web.Upload("folder=%2F&replace=1", {FilePart("data.bin", "newer")})->status, 403);
    EXPECT_EQ(Read("Data.bin"), "new") << "a read-only file is never replaced";
    EXPECT_TRUE(NothingLeftOver());
}

// Names Windows refuses, and names that would lead elsewhere.
TEST_F(FilesPage, RefusesNamesWindowsRefusesForEveryNewEntry)
{
    // Device names with and without an extension, characters Windows forbids, a control byte, a
    // trailing dot or space, path forms and a 256-byte name.
    const std::string refused[] = {"con",    "NUL.prg", "lpt1",     "com9.txt", "a:b",   "a*b",
                                   "a?b",    "a|b",     "a\"b",     "a<b",      "a\x01", "dot.",
                                   "space ", "..",      "../x.prg", "a/b",      "a\\b",  std::string(256, 'n')};
    // The snapshot covers the whole temporary folder, not only the served one, so a refused name
    // that escaped would show up as well.
    const Tree before = TreeSnapshot(web.dir.path());
    for (const std::string& name : refused) {
        const auto upload = web.Upload("folder=%2F", {FilePart(name, "x")});
        ASSERT_TRUE(upload) << name;
        EXPECT_EQ(upload->status, 400) << name;
        // Encoded so that "/", "\" and the control byte reach the route as part of the name.
        const std::string key = PercentEncoded(name);
        EXPECT_EQ(web.Post("/api/folder", "folder=%2F&name=" + key)->status, 400) << name;
        EXPECT_EQ(web.Post("/api/rename", "folder=%2F&from=inside.prg&to=" + key)->status, 400) << name;
    }
    EXPECT_EQ(TreeSnapshot(web.dir.path()), before);
    // 255 bytes is the longest name taken.
    EXPECT_EQ(web.Upload("folder=%2F", {FilePart(std::string(255, 'n'), "x")})->status, 200) << "255 bytes fit";
}

// "new dir" differs from "New Dir" only in case and is still 409; a parent that does not exist is
// 404.
TEST_F(FilesPage, MakesAFolderOnlyWhereNoEntryOfThatNameIs)
{
    EXPECT_EQ(web.Post("/api/folder", "folder=%2Fgames&name=New%20Dir")->status, 200);
    EXPECT_TRUE(std::filesystem::is_directory(web.served / "games" / "New Dir"));
    EXPECT_EQ(web.Post("/api/folder", "folder=%2Fgames&name=new%20dir")->status, 409);
    EXPECT_EQ(web.Post("/api/folder", "folder=%2Fnone&name=x")->status, 404);
}

// Renaming onto an existing entry is 409 and leaves both files as they were; "from" is matched
// without regard to case, and a missing source is 404.
TEST_F(FilesPage, RenamesWithinAFolderNeverOverAnotherEntry)
{
    web.dir.Write("served/other.prg", AsBytes("other"));
    EXPECT_EQ(web.Post("/api/rename", "folder=%2F&from=inside.prg&to=other.prg")->status, 409);
    EXPECT_EQ(web.Post("/api/rename", "folder=%2F&from=INSIDE.PRG&to=Renamed.prg")->status, 200);
    EXPECT_EQ(Read("Renamed.prg"), "inside");
    EXPECT_EQ(Read("other.prg"), "other");
    EXPECT_EQ(web.Post("/api/rename", "folder=%2F&from=gone.prg&to=x.prg")->status, 404);
}

// With Protect deleting on, the refusal is 403 and names the setting. With it off, a non-empty
// folder is 409, an empty name or ".." is 400, and a read-only file is 403.
TEST_F(FilesPage, DeletesOnlyWithProtectDeletingOff)
{
    web.dir.Write("served/games/inner.prg", AsBytes("x"));
    web.page->Watch().ProtectDeletingSet(true);
    const auto protectedDelete = web.Post("/api/delete", "folder=%2F&name=inside.prg");
    EXPECT_EQ(protectedDelete->status, 403);
    EXPECT_NE(protectedDelete->body.find("Protect deleting"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(web.served / "inside.prg"));

    web.page->Watch().ProtectDeletingSet(false);
    EXPECT_EQ(web.Post("/api/delete", "folder=%2F&name=inside.prg")->status, 200);
    EXPECT_FALSE(std::filesystem::exists(web.served / "inside.prg"));
    EXPECT_EQ(web.Post("/api/delete", "folder=%2F&name=games")->status, 409) << "not empty";
    EXPECT_EQ(web.Post("/api/delete", "folder=%2F&name=")->status, 400) << "the drive's root";
    EXPECT_EQ(web.Post("/api/delete", "folder=%2F&name=..")->status, 400);
    ::chmod((web.served / "games" / "inner.prg").c_str(), 0444);
    EXPECT_EQ(web.Post("/api/delete", "folder=%2Fgames&name=inner.prg")->status, 403) << "read-only";
}

// An image is entered as on the cable and read; its names are the C64's
// bytes, which host text shows only nearly, so every change is left to the
// C64 and the image stays as it was.
TEST_F(FilesPage, ShowsDiskImagesAsImagesAndOnlyReadsThem)
{
    // short.d64 has the extension but only 12 bytes of text, so it must be listed as a plain file,
    // not as an image.
    web.dir.Write("served/games.d64", ImageFixtureBytes("listing.d64"));
    web.dir.Write("served/short.d64", AsBytes("not an image"));
    {
        // Shifted letters, which a lookup by host text ("hi") would miss.
        ImageFolder image((web.served / "games.d64").string(), *FamilyOfFileName("games.d64"));
        int error = 0;
        // error receives the cause when no sink is made and is printed by the ASSERT; Close runs
        // before the block ends so the image's bytes are complete before they are read back.
        const auto sink = image.CreateForSave(C64Name::FromPetscii("\xC8\xC9"), {}, error);
        ASSERT_TRUE(sink) << error;
        sink->Write(AsBytes("shifted"));
        sink->Close();
    }
    // Taken after the save, so the final comparison checks only that the page's own requests leave
    // the image unchanged.
    const auto before = web.dir.Read("served/games.d64");

    // The root lists games.d64 at 174848 bytes and short.d64 at 12; find equal to rfind shows that
    // just one entry carries "image":"D64".
    const auto root = web.Get("/api/files?folder=%2F");
    EXPECT_NE(root->body.find(R"("name":"games.d64","key":"games.d64","folder":false,"size":174848,)"),
              std::string::npos);
    EXPECT_NE(root->body.find(R"("image":"D64"})"), std::string::npos) << root->body;
    EXPECT_NE(root->body.find(R"("name":"short.d64","key":"short.d64","folder":false,"size":12,)"), std::string::npos);
    EXPECT_EQ(root->body.find(R"("image":"D64"})"), root->body.rfind(R"("image":"D64"})")) << "only the real image";

    // Inside the image every entry has modified 0, the locked one is readOnly, and the file named
    // "open" is not listed.
    const auto inside = web.Get("/api/files?folder=%2Fgames.d64");
    EXPECT_EQ(inside->status, 200);
    EXPECT_NE(inside->body.find(R"("image":true)"), std::string::npos);
    EXPECT_NE(
        inside->body.find(
            R"({"name":"hello","key":"hello","folder":false,"size":600,"modified":0,"readOnly":false,"image":""})"),
        std::string::npos)
        << inside->body;
    EXPECT_NE(
        inside->body.find(R"("name":"locked","key":"locked","folder":false,"size":255,"modified":0,"readOnly":true)"),
        std::string::npos);
    EXPECT_EQ(inside->body.find(R"("name":"open")"), std::string::npos) << "never closed, as on the cable";

    // The file read through the page must match the fixture's separately stored copy of the same
    // file.
    const auto hello = web.Get("/api/file?folder=%2Fgames.d64&name=hello");
    const auto expected = ImageFixtureBytes("listing.d64.files/hello");
    EXPECT_EQ(hello->body, std::string(expected.begin(), expected.end()));
    EXPECT_EQ(web.Get("/api/file?folder=%2Fgames.d64&name=hi")->body, "shifted");

    web.page->Watch().ProtectDeletingSet(false);
    // Every kind of change is tried inside the image; each must be 403 with the same message, and
    // the image's bytes must stay identical.
    const httplib::Result changes[] = {
        web.Upload("folder=%2Fgames.d64", {FilePart("new.prg", "x")}),
        web.Post("/api/folder", "folder=%2Fgames.d64&name=sub"),
        web.Post("/api/rename", "folder=%2Fgames.d64&from=hello&to=renamed"),
        web.Post("/api/delete", "folder=%2Fgames.d64&name=hello"),
    };
    for (const auto& change : changes) {
        ASSERT_TRUE(change);
        EXPECT_EQ(change->status, 403);
        EXPECT_NE(change->body.find("is a disk image: the page only reads it; change it from the C64"),
                  std::string::npos)
            << change->body;
    }
    EXPECT_EQ(web.dir.Read("served/games.d64"), before);
    EXPECT_TRUE(NothingLeftOver());
}

TEST_F(FilesPage, TheMappedDrivesAreRootsOfTheirOwn)
{
    // A second fixture maps drive D to "demos", which lies outside its served folder; /api/state
    // must list C: and D: with their roots and host paths.
    WebPageFixture mapped;
    std::filesystem::create_directory(mapped.dir.path() / "demos");
    mapped.dir.Write("demos/demo.prg", AsBytes("demo"));
    mapped.settings.drives.Override("D=" + (mapped.dir.path() / "demos").string());
    mapped.Start();
    ASSERT_TRUE(mapped.Open());
    const auto state = mapped.Get("/api/state");
    EXPECT_NE(state->body.find(R"("drives":[{"label":"C:","root":"/","path":")" + mapped.served.string() +
                               R"("},{"label":"D:","root":"D:/","path":")" + (mapped.dir.path() / "demos").string()),
              std::string::npos)
        << state->body;
    // ".." climbs no higher than the drive's root, so "d:/../.." still resolves to D:/ and finds
    // demo.prg.
    EXPECT_EQ(mapped.Get("/api/file?folder=d%3A%2F..%2F..&name=demo.prg")->body, "demo");
}
