// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/TransferBoard.h"

#include "web/Json.h"

namespace torvane {

namespace {

const char* OutcomeName(TransferBoard::Outcome outcome)
{
    switch (outcome) {
    case TransferBoard::Outcome::Running: return "running";
    case TransferBoard::Outcome::Done: return "done";
    case TransferBoard::Outcome::BrokenOff: return "broken off";
    }
    // Reached only for a value outside the three listed.
    return "";
}

std::string TransferJson(const TransferBoard::Transfer& transfer)
{
    return JsonObject()
        .Add("direction", transfer.direction == TransferObserver::Direction::Load ? "load" : "save")
        .Add("name", transfer.name)
        .Add("bytes", transfer.bytes)
        .Add("size", transfer.size)
        .Add("seconds", transfer.seconds)
        .Add("outcome", OutcomeName(transfer.outcome))
        .Text();
}

} // namespace

TransferBoard::TransferBoard(size_t kept) : kept_(kept) {}

void TransferBoard::Opened(TransferObserver::Direction direction, const std::string& name)
{
    const std::lock_guard lock(mutex_);
    // A new transfer opening while another is still current ends that one as broken off.
    Retire(Outcome::BrokenOff);
    current_ = Transfer{direction, name};
    started_ = Clock::now();
    ++version_;
}

void TransferBoard::Progressed(uint64_t bytes, uint64_t size)
{
    const std::lock_guard lock(mutex_);
    // Progress arriving with no transfer open is ignored, and the version stays unchanged.
    if (!current_)
        return;
    current_->bytes = bytes;
    current_->size = size;
    ++version_;
}

void TransferBoard::Finished(uint64_t bytes)
{
    const std::lock_guard lock(mutex_);
    if (!current_)
        return;
    current_->bytes = bytes;
    // Retire counts up the version, so this function does not.
    Retire(Outcome::Done);
}

void TransferBoard::Idle()
{
    const std::lock_guard lock(mutex_);
    Retire(Outcome::BrokenOff);
}

void TransferBoard::Retire(Outcome outcome)
{
    if (!current_)
        return;
    current_->outcome = outcome;
    // The seconds run from Opened to retirement.
    current_->seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    // The newest goes in front; with kept_ at 10, the eleventh retired transfer pushes out the
    // oldest.
    recent_.push_front(std::move(*current_));
    current_.reset();
    if (recent_.size() > kept_)
        recent_.pop_back();
    ++version_;
}

uint64_t TransferBoard::Version() const
{
    const std::lock_guard lock(mutex_);
    return version_;
}

std::string TransferBoard::Json() const
{
    const std::lock_guard lock(mutex_);
    // With nothing under way, "current" is the JSON null.
    std::string current = "null";
    if (current_) {
        // A copy takes the elapsed time so far, leaving the stored transfer's seconds at 0 until
        // it retires.
        Transfer running = *current_;
        running.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        current = TransferJson(running);
    }
    JsonArray recent;
    for (const Transfer& transfer : recent_)
        recent.AddRaw(TransferJson(transfer));
    return JsonObject().AddRaw("current", current).AddRaw("recent", recent.Text()).Text();
}

} // namespace torvane
