// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerWatcher.h"
#include "web/EventFeed.h"
#include "web/TransferBoard.h"

#include <atomic>
#include <mutex>
#include <string>

namespace torvane {

// The page's watcher: what the server shows, kept for the page's threads.
// The server thread only appends to the feed and updates the board; the
// page reads them on its own threads.
class ServerWatch final : public ServerWatcher {
public:
    ServerWatch();

    void LogLine(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    // The page draws its bar from the bytes a transfer moved.
    void SetProgressPosition(int) override {}
    // The server disables the bar whenever it waits for a command.
    void SetProgressEnabled(bool enabled) override;
    void TransferOpened(Direction direction, const std::string& name) override;
    void TransferProgressed(uint64_t bytes, uint64_t size) override;
    void TransferFinished(uint64_t bytes) override;
    void ExplainLastLine(const std::string& reason) override;
    void ProtectDeletingSet(bool on) override { protectDeleting_ = on; }

    bool ProtectDeleting() const { return protectDeleting_; }
    std::string Status() const;
    EventFeed& Feed() { return feed_; }
    const TransferBoard& Transfers() const { return board_; }

private:
    EventFeed feed_;
    TransferBoard board_;
    std::atomic<bool> protectDeleting_{true};
    mutable std::mutex statusMutex_;
    std::string status_;
};

} // namespace torvane
