// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientTransfers.h"

#include "ClientFailure.h"
#include "ExitStatus.h"
#include "PartFile.h"
#include "ProgressLine.h"
#include "Terminal.h"
#include "peer/PeerTransfers.h"
#include "peer/TypedName.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace torvane {

namespace {

// A name travels as one packet payload, its length in one byte.
constexpr size_t MaxNameLength = 255;

// As a C64 sends what `dir` shows: letters a-z as its 0x41-0x5A, pi as
// its pi, everything else as is.
std::vector<uint8_t> C64Name(const std::string& name)
{
    const std::string petscii = TypedName(name);
    return {petscii.begin(), petscii.end()};
}

// Prints one line on standard error, "torvane-client: VERB NAME: WHY", and returns
// RuntimeErrorStatus, so that a verb can return the call's result as its exit status.
int Failed(const std::string& verb, const std::string& name, const std::string& why)
{
    std::cerr << "torvane-client: " << verb << ' ' << name << ": " << why << std::endl;
    return RuntimeErrorStatus;
}

int NameTooLong(const std::string& verb, const std::string& name)
{
    // Only the first 16 bytes of the over-long name are printed, then "...". A 300-byte name ends
    // the message "at most 255 bytes, not 300".
    return Failed(verb, name.substr(0, 16) + "...",
                  "the name is too long: it holds at most " + std::to_string(MaxNameLength) + " bytes, not " +
                      std::to_string(name.size()));
}

// The outcome on standard output, unless the progress line has shown it
// on the terminal that standard output goes to as well.
void PrintOutcome(bool summedUpOnTerminal, const std::string& outcome)
{
    // Standard output gets the outcome unless both the progress line showed it and standard output
    // is the same terminal. Redirected output still receives the outcome line.
    if (!summedUpOnTerminal || !OutputGoesToTerminal())
        std::cout << outcome << std::endl;
}

} // namespace

std::string LoadedFileName(const std::string& name)
{
    // Any of '/', '\\' or ':' ends a folder part. "games/pac.prg" gives "pac.prg", and "0:pac*"
    // gives "pac*", which has a wildcard and so yields empty. "games/" leaves an empty file part,
    // and that is returned as is.
    const auto last = name.find_last_of("/\\:");
    const std::string file = last == std::string::npos ? name : name.substr(last + 1);
    return file.find_first_of("*?") == std::string::npos ? file : std::string();
}

int LoadVerb(Peer& peer, const std::string& name, const std::string& out)
{
    // Checked before the part file exists, so a rejected name leaves nothing on disk.
    if (name.size() > MaxNameLength)
        return NameTooLong("load", name);
    // From here on, every return except a successful MoveTo leaves the part file for its
    // destructor to remove.
    PartFile partFile(out);
    if (partFile.Path().empty())
        return Failed("load", name, "cannot write next to " + out);
    // Once one Append fails, `written` stays false and the && skips every later Append. The
    // transfer still runs to its end, and the failure is reported only after it.
    bool written = true;

    // The C64's side learns a load's size only at its end.
    ProgressLine progress("Loading", name, 0);
    const TransferResult result = PeerTransfers(peer).Load(
        C64Name(name),
        [&partFile, &written](std::span<const uint8_t> block) { written = written && partFile.Append(block); },
        [&progress](uint64_t bytes) { progress.Update(bytes); });
    // The progress line is ended before the error is printed, so the message starts a line of its
    // own.
    const auto failed = [&](const std::string& why) {
        progress.End();
        return Failed("load", name, why);
    };
    if (result.outcome == TransferOutcome::OpenError)
        return failed("no such file on the server");
    if (result.outcome != TransferOutcome::Done)
        return failed(FailureText(result));
    // MoveTo replaces `out` only after the whole load arrived and every block went in.
    if (!written || !partFile.MoveTo(out))
        return failed("cannot write " + out);
    const bool summedUp = progress.Finish("Loaded " + name + " into " + out, result.bytes);
    PrintOutcome(summedUp, "Loaded " + std::to_string(result.bytes) + " bytes into " + out);
    return 0;
}

int SaveVerb(Peer& peer, const std::string& file, std::string name)
{
    // An empty NAME becomes FILE's last path part: "dir/pac.prg" is saved as "pac.prg".
    if (name.empty())
        name = std::filesystem::path(file).filename().string();
    if (name.size() > MaxNameLength)
        return NameTooLong("save", name);
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    // The error_code form reports a missing or unreadable file in `error` instead of throwing.
    // Both the stream and the size must succeed before anything is sent.
    const auto size = std::filesystem::file_size(file, error);
    if (!in || error)
        return Failed("save", file, "cannot read it");

    ProgressLine progress("Saving", name, size);
    const TransferResult result = PeerTransfers(peer).Save(
        C64Name(name),
        [&in](std::span<uint8_t> block) {
            in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
            // gcount gives how many bytes the read filled: fewer than the block near the end of
            // the file, and 0 once it is reached.
            return size_t(in.gcount());
        },
        [&progress](uint64_t bytes) { progress.Update(bytes); });
    const auto failed = [&](const std::string& why) {
        progress.End();
        return Failed("save", file, why);
    };
    // Only bad() counts as a failure, since a short final read sets eof and fail but is the normal
    // end. It is checked before the outcome, so a broken read is the reason given.
    if (in.bad())
        return failed("reading it failed part way");
    if (result.outcome == TransferOutcome::OpenError)
        return failed("the server cannot create " + name);
    if (result.outcome != TransferOutcome::Done)
        return failed(FailureText(result));
    const bool summedUp = progress.Finish("Saved " + file + " as " + name, result.bytes);
    PrintOutcome(summedUp, "Saved " + std::to_string(result.bytes) + " bytes as " + name);
    return 0;
}

} // namespace torvane
