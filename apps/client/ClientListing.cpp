// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientListing.h"

#include "ClientFailure.h"
#include "peer/ListedText.h"
#include "peer/PeerTransfers.h"
#include "protocol/ListingFormat.h"

#include <fstream>
#include <iostream>
#include <vector>

namespace torvane {

namespace {

// Every dir failure reports on standard error and gives exit status 1.
int Failed(const std::string& why)
{
    std::cerr << "torvane-client: dir: " << why << std::endl;
    return 1;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // trunc replaces any existing file. A failed open, write or close all leave the stream false,
    // which is why close comes before the check.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

} // namespace

int DirVerb(Peer& peer, const std::string& rawPath)
{
    std::vector<uint8_t> image;
    const uint8_t dollar[] = {'$'};
    // The "$" listing is loaded block by block into `image` and capped at MaxListingBytes, which
    // the TooLong outcome reports.
    const TransferResult result = PeerTransfers(peer).Load(
        dollar, [&image](std::span<const uint8_t> block) { image.insert(image.end(), block.begin(), block.end()); }, {},
        MaxListingBytes);
    // A refused "$" and a runaway listing get dir's own wording; any other failure gets
    // FailureText.
    if (result.outcome == TransferOutcome::OpenError)
        return Failed("the server sent no listing");
    if (result.outcome == TransferOutcome::TooLong)
        return Failed("the listing does not end: it ran past " + std::to_string(MaxListingBytes) +
                      " bytes, more than any listing holds");
    if (result.outcome != TransferOutcome::Done)
        return Failed(FailureText(result));
    // The image as loaded, load address first: a C64 or an emulator loads it.
    if (!rawPath.empty() && !WriteFile(rawPath, image))
        return Failed("cannot write " + rawPath);

    // ProgramLines gives nothing when the image ends inside a line; that case is reported with the
    // byte count received.
    const auto lines = ProgramLines(image);
    if (!lines)
        return Failed("the listing is cut short: it ends inside a line (" + std::to_string(image.size()) + " bytes)");
    // Each line is printed through ListedText, and the output is flushed once at the end.
    for (const auto& line : *lines)
        std::cout << ListedText(line) << '\n';
    std::cout << std::flush;
    return 0;
}

} // namespace torvane
