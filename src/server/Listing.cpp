#include "server/Server.h"

namespace torvane {

// The directory listing: its image is built whole, then sent like a loaded
// file, a block for each ptOk of the C64. No file is opened.

void Server::ListBuild()
{
    ShowStatus("Sending directory...");
    LogLine("Sending file:" + XferName);
    // Throws when the directory cannot be read: the C64 gets no answer.
    Listing.BuildListing(*files_.CurrentFolder());
    // The image is never empty: it always holds its title and total lines.
    AnswerOpen(true, ssListAwait);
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
