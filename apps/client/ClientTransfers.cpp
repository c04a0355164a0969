#include "ClientTransfers.h"

#include "ClientFailure.h"
#include "ExitStatus.h"
#include "PartFile.h"
#include "Terminal.h"
#include "console/TransferFigures.h"
#include "peer/PeerTransfers.h"
#include "protocol/Petscii.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace torvane {

namespace {

// A name travels as one packet payload, its length in one byte.
constexpr size_t MaxNameLength = 255;

// Host letters a-z go out as the C64's 0x41-0x5A, everything else as is.
std::vector<uint8_t> C64Name(const std::string& name)
{
    const std::string petscii = NameToPetscii(name);
    return {petscii.begin(), petscii.end()};
}

// "games/pac.prg" -> "pac.prg"; drive and directory parts go.
std::string LastComponent(const std::string& name)
{
    const auto last = name.find_last_of("/\\:");
    return last == std::string::npos ? name : name.substr(last + 1);
}

// A line on standard error that follows a transfer, shown on a terminal
// only and redrawn at most a few times a second; at the end it sums the
// transfer up.
class ProgressLine {
public:
    // "Loading", "Loaded", the name; total 0 where it is not known.
    ProgressLine(std::string verb, std::string doneVerb, std::string name, uint64_t total)
        : verb_(std::move(verb)), doneVerb_(std::move(doneVerb)), name_(std::move(name)), total_(total),
          shown_(ErrorsGoToTerminal()), start_(std::chrono::steady_clock::now())
    {
    }
    ~ProgressLine()
    {
        if (width_ > 0)
            std::cerr << std::endl;
    }

    void Update(uint64_t bytes)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastDrawn_ < std::chrono::milliseconds(100))
            return;
        lastDrawn_ = now;
        Show(verb_ + ' ' + name_ + ": " + ProgressFigures(bytes, total_, Seconds()));
    }

    void Finish(uint64_t bytes) { Show(doneVerb_ + ' ' + name_ + ": " + SummaryFigures(bytes, Seconds())); }

private:
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    // Redraws the line, blanking what a longer line before left over.
    void Show(const std::string& text)
    {
        if (!shown_)
            return;
        std::cerr << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ') << std::flush;
        width_ = text.size();
    }

    std::string verb_;
    std::string doneVerb_;
    std::string name_;
    uint64_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    size_t width_ = 0;
};

int Failed(const std::string& verb, const std::string& name, const std::string& why)
{
    std::cerr << "torvane-client: " << verb << ' ' << name << ": " << why << std::endl;
    return RuntimeErrorStatus;
}

int NameTooLong(const std::string& verb, const std::string& name)
{
    return Failed(verb, name.substr(0, 16) + "...",
                  "the name is too long: it holds at most " + std::to_string(MaxNameLength) + " bytes, not " +
                      std::to_string(name.size()));
}

} // namespace

int LoadVerb(Peer& peer, const std::string& name, std::string out)
{
    if (name.size() > MaxNameLength)
        return NameTooLong("load", name);
    if (out.empty()) {
        out = LastComponent(name);
        if (out.empty() || out.find_first_of("*?") != std::string::npos)
            return Failed("load", name, "give OUT, the file to store it in");
    }
    PartFile partFile(out);
    if (partFile.Path().empty())
        return Failed("load", name, "cannot write next to " + out);
    bool written = true;

    TransferResult result;
    {
        // The C64's side learns a load's size only at its end.
        ProgressLine progress("Loading", "Loaded", name, 0);
        result = PeerTransfers(peer).Load(
            C64Name(name),
            [&partFile, &written](std::span<const uint8_t> block) { written = written && partFile.Append(block); },
            [&progress](uint64_t bytes) { progress.Update(bytes); });
        if (result.outcome == TransferOutcome::Done)
            progress.Finish(result.bytes);
    }
    if (result.outcome == TransferOutcome::OpenError)
        return Failed("load", name, "no such file on the server (ptOpenError)");
    if (result.outcome != TransferOutcome::Done)
        return Failed("load", name, FailureText(result));
    if (!written || !partFile.MoveTo(out))
        return Failed("load", name, "cannot write " + out);
    std::cout << "Loaded " << result.bytes << " bytes into " << out << std::endl;
    return 0;
}

int SaveVerb(Peer& peer, const std::string& file, std::string name)
{
    if (name.empty())
        name = std::filesystem::path(file).filename().string();
    if (name.size() > MaxNameLength)
        return NameTooLong("save", name);
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!in || error)
        return Failed("save", file, "cannot read it");

    TransferResult result;
    {
        ProgressLine progress("Saving", "Saved", name, size);
        result = PeerTransfers(peer).Save(
            C64Name(name),
            [&in](std::span<uint8_t> block) {
                in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
                return size_t(in.gcount());
            },
            [&progress](uint64_t bytes) { progress.Update(bytes); });
        if (result.outcome == TransferOutcome::Done)
            progress.Finish(result.bytes);
    }
    if (in.bad())
        return Failed("save", file, "reading it failed part way");
    if (result.outcome == TransferOutcome::OpenError)
        return Failed("save", file, "the server cannot create " + name + " (ptOpenError)");
    if (result.outcome != TransferOutcome::Done)
        return Failed("save", file, FailureText(result));
    std::cout << "Saved " << result.bytes << " bytes as " << name << std::endl;
    return 0;
}

} // namespace torvane
