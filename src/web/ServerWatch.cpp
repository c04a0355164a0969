// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/ServerWatch.h"

#include "web/Json.h"

namespace torvane {

namespace {

// Log lines and reasons the page can still fetch when it connects.
constexpr size_t FeedCapacity = 500;
constexpr size_t TransfersKept = 10;

std::string TextJson(const std::string& text)
{
    return JsonObject().Add("text", text).Text();
}

} // namespace

// The feed holds at most 500 published events and the board at most 10 finished transfers.
ServerWatch::ServerWatch() : feed_(FeedCapacity), board_(TransfersKept) {}

void ServerWatch::LogLine(const std::string& text)
{
    feed_.Publish("log", TextJson(text));
}

void ServerWatch::ShowStatus(const std::string& text)
{
    {
        const std::lock_guard lock(statusMutex_);
        // The status is kept under the mutex for Status(), which the page's threads call, as well
        // as being published to the feed.
        status_ = text;
    }
    feed_.Publish("status", TextJson(text));
}

void ServerWatch::SetProgressEnabled(bool enabled)
{
    // Only disabling matters: the server then waits for a command, and any transfer still open is
    // retired as broken off.
    if (!enabled)
        board_.Idle();
}

void ServerWatch::TransferOpened(Direction direction, const std::string& name)
{
    board_.Opened(direction, name);
}

void ServerWatch::TransferProgressed(uint64_t bytes, uint64_t size)
{
    board_.Progressed(bytes, size);
}

void ServerWatch::TransferFinished(uint64_t bytes)
{
    board_.Finished(bytes);
}

void ServerWatch::ExplainLastLine(const std::string& reason)
{
    feed_.Publish("reason", TextJson(reason));
}

std::string ServerWatch::Status() const
{
    const std::lock_guard lock(statusMutex_);
    return status_;
}

} // namespace torvane
