// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/Server.h"

#include "link/SystemError.h"

namespace torvane {

// The directory listing: its image is built whole, then sent like a loaded
// file, a block for each ptOk of the C64. No file is opened.

void Server::ListBuild()
{
    ShowStatus("Sending directory...");
    LogLine("Sending file:" + XferName);
    // A folder that cannot be read (removed, or no longer ours to read) is
    // answered as a file that cannot be opened. A listing that was built is
    // never empty: it always holds its title and total lines.
    const int error = Listing.BuildListing(*files_.CurrentFolder());
    AnswerOpen(error == 0, ssListAwait);
    if (error != 0)
        LogLine("Cannot read " + XferName + ": " + SystemErrorText(error));
}

// A ptEnd from the C64 stops a listing early.
void Server::ListAwait()
{
    AwaitBlockRequest(ssListChunk, OnEnd::Stop);
}

void Server::ListChunk()
{
    SendNextBlock([this](std::span<uint8_t> into) { return Listing.ListTake(into); }, ssListAwait);
}

} // namespace torvane
