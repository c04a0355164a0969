// SPDX-License-Identifier: GPL-3.0-or-later
// The whole server fed any bytes as the C64's side of the cable, with a
// fake clock, in a fresh folder with a few files; it is stopped as Quit
// would once the input is used up. It must neither crash, hang, leak nor
// raise an error; it must not reach outside the served folder; and a save
// must never leave its temporary file behind.

#include "support/ServerHarness.h"
#include "support/TransferWire.h"
#include "support/UnfinishedSaves.h"

#include <cstdlib>
#include <filesystem>

using namespace torvane;
using namespace torvane::test;

namespace {

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// Loads and saves find something to work on: a file, one in a folder, a
// read-only one, a hidden one and an empty folder.
std::filesystem::path Furnish(const TempDir& dir)
{
    const auto served = dir.path() / "served";
    std::filesystem::create_directories(served / "Games");
    std::filesystem::create_directory(served / "sub");
    dir.Write("served/data.prg", Pattern(600));
    dir.Write("served/Games/Pac.prg", Pattern(300));
    dir.Write("served/.hidden", Pattern(3));
    std::filesystem::permissions(dir.Write("served/locked", Pattern(7)), std::filesystem::perms(0444));
    return served;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ServerHarness h;
    // Whatever appears beside the served folder escaped from it.
    const auto served = Furnish(h.dir);
    h.files = HostFileSystem(served.string(), DriveMap());

    h.Feed(std::span(data, size));
    h.RunUntilQuiet();

    Require(!h.server.TransferOpen());
    Require(UnfinishedSaves(h.dir.path()).empty());
    for (const auto& entry : std::filesystem::directory_iterator(h.dir.path()))
        Require(entry.path() == served);
    return 0;
}
