// SPDX-License-Identifier: GPL-3.0-or-later
#include "Soak.h"

#include "ProcessFigures.h"
#include "cable/CableSimulator.h"
#include "link/TickSource.h"
#include "link/serial/SerialDevice.h"
#include "peer/PeerTransfers.h"
#include "support/ByteLiterals.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/UnfinishedSaves.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace torvane {

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Length of the spans UnseenLineDamage compares as one block each, from the first byte on.
constexpr size_t BlockSize = 255;
// Saves draw from only six names, SOAK0 to SOAK5, so later saves often overwrite a file an earlier
// one made, which exercises the broken-off-save-of-an-existing-file case.
constexpr int NameCount = 6;
// The server's log line; counting how often it has appeared tells when the server has finished a
// transaction.
const std::string Waiting = "Waiting for command from C64...\n";

// Exact: matched byte for byte; Failed: the C64's side reported failure and the file is as
// expected; UnseenDamage: differences CRC-8 cannot see; Fault: anything else, which fails the run.
enum class Verdict { Exact, Failed, UnseenDamage, Fault };

// What line damage can do unseen: the same length, and every block that
// differs does so in a few bytes, at least two (one would fail its check),
// not as a whole, as a lost, doubled or misplaced block would.
bool UnseenLineDamage(const Bytes& sent, const Bytes& got)
{
    // A changed length means bytes were lost or added, which damage to single bytes cannot do.
    if (sent.size() != got.size())
        return false;
    for (size_t at = 0; at < sent.size(); at += BlockSize) {
        const size_t end = std::min(sent.size(), at + BlockSize);
        size_t differing = 0;
        for (size_t i = at; i < end; ++i)
            differing += sent[i] != got[i];
        // Blocks with no difference pass; with 255-byte blocks, one differing byte or nine or more
        // fail, while two to eight pass.
        if (differing == 1 || differing > 8)
            return false;
    }
    // Two empty buffers count as unseen damage, so callers test for equality first.
    return true;
}

bool StartsWith(const Bytes& whole, const Bytes& part)
{
    // An empty `part` is a prefix of anything.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    // Each search resumes after the previous match, so matches never overlap.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Names used as keys of the failure tally, so each outcome is counted apart.
const char* OutcomeName(TransferOutcome outcome)
{
    switch (outcome) {
    case TransferOutcome::Done: return "done";
    case TransferOutcome::NoEcho: return "no echo";
    case TransferOutcome::NoAnswer: return "no answer";
    case TransferOutcome::OpenError: return "open error";
    case TransferOutcome::Unexpected: return "unexpected answer";
    case TransferOutcome::TooManyErrors: return "too many errors";
    case TransferOutcome::Lost: return "repeat request lost";
    case TransferOutcome::Noise: return "line never quiet";
    case TransferOutcome::EmptyBlock: return "empty data packet";
    case TransferOutcome::TooLong: return "too long";
    }
    // Reached only for a value outside the listed outcomes.
    return "?";
}

class Soak {
public:
    // server_'s arguments read cable_ and served_, which are built first only because they are
    // declared before it; the server gets the cable's first end as COM1, while Run opens the
    // second.
    Soak(const SoakOptions& options, const char* serverProgram, std::ostream& out)
        : options_(options), out_(out), cable_(CableOptions{.damageOneIn = options.damageOneIn, .seed = options.seed}),
          server_({serverProgram, "--headless", "--device", "COM1=" + cable_.FirstPath(), "--dir",
                   served_.path().string()}),
          random_(options.seed)
    {
    }

    int Run();

private:
    Verdict Save(const std::string& name);
    Verdict Load(const std::string& name);
    // Waits until the server is back waiting for a command, as the log says.
    bool ServerIdle(size_t waitingBefore);
    // After a failed transfer: whatever the server still waits for is run
    // out or broken off, until it answers a new transaction again.
    bool Resync();
    void Quiet(std::chrono::milliseconds quiet);
    void Figures(const char* when);
    static std::string FileOf(const std::string& name);

    SoakOptions options_;
    std::ostream& out_;
    test::TempDir served_;
    CableSimulator cable_;
    test::ChildProcess server_;
    std::unique_ptr<BytePort> port_;
    MonotonicTickSource ticks_;
    std::unique_ptr<Peer> peer_;
    std::mt19937 random_;
    std::map<Verdict, int> verdicts_;
    std::map<std::string, int> failures_;
    uint64_t bytesMoved_ = 0;
};

std::string Soak::FileOf(const std::string& name)
{
    std::string file = name;
    std::ranges::transform(file, file.begin(), [](char c) { return char(std::tolower(c)); });
    return file;
}

// Reads and discards until no byte arrives for a whole `quiet`, so whatever the server was still
// sending is gone.
void Soak::Quiet(std::chrono::milliseconds quiet)
{
    uint8_t byte = 0;
    while (peer_->ReceiveByte(byte, int(quiet.count()))) {}
}

bool Soak::Resync()
{
    // Each try takes at least 3.6 s of waiting; after ten tries with no transaction opened, the
    // server counts as stuck.
    for (int tries = 0; tries < 10; ++tries) {
        // A packet the server is in the middle of runs out first; then a
        // save or load that still waits takes 0x10 for a new transaction.
        Quiet(1200ms);
        peer_->SendRaw(test::Bytes({ptAttention}));
        Quiet(1200ms);
        if (peer_->OpenTransaction()) {
            Quiet(1200ms); // the request that does not come runs out
            return true;
        }
    }
    return false;
}

bool Soak::ServerIdle(size_t waitingBefore)
{
    // Polls the log every 2 ms for up to 10 s; success needs more Waiting lines than before the
    // transfer, meaning the server printed it again after this one.
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        if (Count(server_.Output(), Waiting) > waitingBefore)
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

Verdict Soak::Save(const std::string& name)
{
    // `existed` and `before` are taken before the transfer, to judge what a broken-off save must
    // leave behind.
    const auto path = served_.path() / FileOf(name);
    const bool existed = std::filesystem::exists(path);
    const Bytes before = served_.Read(FileOf(name));
    // The size is uniform over 0 to maxSize inclusive, so empty files are saved too.
    Bytes content(std::uniform_int_distribution<size_t>(0, options_.maxSize)(random_));
    std::ranges::generate(content, [&] { return uint8_t(random_()); });

    const size_t waitingBefore = Count(server_.Output(), Waiting);
    size_t at = 0;
    // The callback fills each block from `content` where `at` left off and returns 0 once all of
    // it has been handed over.
    const TransferResult result = PeerTransfers(*peer_).Save(test::AsBytes(name), [&](std::span<uint8_t> block) {
        const size_t length = std::min(block.size(), content.size() - at);
        std::copy_n(content.begin() + std::ptrdiff_t(at), length, block.begin());
        at += length;
        return length;
    });
    // Bytes of failed transfers count too, as they crossed the cable.
    bytesMoved_ += result.bytes;
    if (result.outcome == TransferOutcome::Done) {
        if (!ServerIdle(waitingBefore))
            return Verdict::Fault;
        // Read only after the server is idle, so the file is complete.
        const Bytes now = served_.Read(FileOf(name));
        return now == content                   ? Verdict::Exact
               : UnseenLineDamage(content, now) ? Verdict::UnseenDamage
                                                : Verdict::Fault;
    }
    // Tallied by outcome for the summary; the verdict still depends on what the server left.
    ++failures_[std::string("save: ") + OutcomeName(result.outcome)];
    if (!Resync())
        return Verdict::Fault;
    // Broken off: the old file as it was, or, under a new name, what the
    // C64 had saved so far.
    const Bytes now = served_.Read(FileOf(name));
    // The prefix of `content` as long as what the server kept, capped at `content`'s size, so
    // UnseenLineDamage compares equal lengths.
    const Bytes saved(content.begin(), content.begin() + std::ptrdiff_t(std::min(now.size(), content.size())));
    if (existed ? now == before : StartsWith(content, now))
        return Verdict::Failed;
    // For example, a new file whose 510 bytes differ from the sent prefix by three bytes in the
    // first block is UnseenDamage; a changed existing file is always a fault.
    return !existed && UnseenLineDamage(saved, now) ? Verdict::UnseenDamage : Verdict::Fault;
}

Verdict Soak::Load(const std::string& name)
{
    // Only names already saved are loaded, so the server's own copy is the expected content.
    const Bytes content = served_.Read(FileOf(name));
    const size_t waitingBefore = Count(server_.Output(), Waiting);
    Bytes got;
    const TransferResult result = PeerTransfers(*peer_).Load(test::AsBytes(name), [&](std::span<const uint8_t> block) {
        got.insert(got.end(), block.begin(), block.end());
    });
    bytesMoved_ += result.bytes;
    if (result.outcome != TransferOutcome::Done) {
        ++failures_[std::string("load: ") + OutcomeName(result.outcome)];
        // A reported failed load leaves nothing on the server to check, so only getting back in
        // step matters.
        return Resync() ? Verdict::Failed : Verdict::Fault;
    }
    if (!ServerIdle(waitingBefore))
        return Verdict::Fault;
    return got == content ? Verdict::Exact : UnseenLineDamage(content, got) ? Verdict::UnseenDamage : Verdict::Fault;
}

void Soak::Figures(const char* when)
{
    const ProcessFigures figures = FiguresOf(server_.Pid());
    out_ << when << ": server " << figures.residentKiB << " KiB resident, " << figures.openDescriptors
         << " open descriptors; " << verdicts_[Verdict::Exact] << " exact, " << verdicts_[Verdict::Failed]
         << " reported failed, " << verdicts_[Verdict::UnseenDamage] << " with damage CRC-8 cannot see, "
         << verdicts_[Verdict::Fault] << " faults" << std::endl;
}

int Soak::Run()
{
    // Nothing is sent until the server first says it is waiting.
    if (!server_.WaitForOutput(Waiting)) {
        out_ << "the server did not start: " << server_.Errors() << std::endl;
        return 1;
    }
    // The C64's side uses the cable's second end, so every byte passes through the damaging
    // thread.
    port_ = OpenSerialDevice(cable_.SecondPath());
    if (!port_) {
        out_ << "cannot open " << cable_.SecondPath() << std::endl;
        return 1;
    }
    peer_ = std::make_unique<Peer>(*port_, ticks_);
    const auto started = std::chrono::steady_clock::now();
    Figures("start");

    std::vector<std::string> saved;
    for (int i = 1; i <= options_.transfers; ++i) {
        // Loads start only once a file exists; after that, loads and saves are about even.
        const bool load = !saved.empty() && random_() % 2 == 0;
        const std::string name =
            load ? saved[random_() % saved.size()] : "SOAK" + std::to_string(random_() % NameCount);
        const Verdict verdict = load ? Load(name) : Save(name);
        ++verdicts_[verdict];
        if (verdict == Verdict::Fault)
            out_ << "FAULT in transfer " << i << ": " << (load ? "load " : "save ") << name << std::endl;
        // Only names whose file exists after a save are loadable, and each is listed once.
        if (!load && std::filesystem::exists(served_.path() / FileOf(name)) && std::ranges::count(saved, name) == 0)
            saved.push_back(name);
        // Figures every 20 transfers and after the last, to show memory or descriptors growing.
        if (i % 20 == 0 || i == options_.transfers)
            Figures(("after " + std::to_string(i)).c_str());
    }

    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out_ << options_.transfers << " transfers of up to " << options_.maxSize << " bytes, " << bytesMoved_
         << " bytes moved in " << seconds << " s; the cable damaged " << cable_.Damaged(CableSimulator::FirstToSecond)
         << " of " << cable_.Relayed(CableSimulator::FirstToSecond) << " bytes to the C64 and "
         << cable_.Damaged(CableSimulator::SecondToFirst) << " of " << cable_.Relayed(CableSimulator::SecondToFirst)
         << " from it" << std::endl;
    for (const auto& [what, count] : failures_)
        out_ << "  reported failed, " << what << ": " << count << std::endl;

    // Collected while the server still runs, before it is asked to end.
    const auto leftovers = test::UnfinishedSaves(served_.path());
    server_.Signal(SIGTERM);
    const int status = server_.Wait();
    // A clean end needs exit status 0, the server's closing " terminated!" line last, and no
    // unfinished saves left.
    const bool endedWell = status == 0 && server_.Output().ends_with(" terminated!\n") && leftovers.empty();
    if (!endedWell)
        out_ << "the server did not end as it should: exit " << status << ", " << leftovers.size()
             << " temporary files left; " << server_.Errors() << std::endl;
    // Failed and UnseenDamage verdicts do not fail the run; only faults or a bad ending do.
    return verdicts_[Verdict::Fault] == 0 && endedWell ? 0 : 1;
}

} // namespace

int RunSoak(const SoakOptions& options, const char* serverProgram, std::ostream& out)
{
    return Soak(options, serverProgram, out).Run();
}

} // namespace torvane
