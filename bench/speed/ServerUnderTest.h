// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PageWatcher.h"

#include "peer/Peer.h"
#include "support/ChildProcess.h"

#include <memory>
#include <string>

namespace torvane::bench {

enum class FrontEnd { Headless, Window };

const char* NameOf(FrontEnd frontEnd);

// The real torvane binary serving `folder` on COM1 = `device`; the window
// runs offscreen and is started with --start. With the web page open
// (WithWebPageOpen), it serves the page too and a browser watches it.
class ServerUnderTest {
public:
    ServerUnderTest(FrontEnd frontEnd, const std::string& device, const std::string& folder);
    ~ServerUnderTest();

    // Every server from now on: --web on a free port, watched by a
    // PageWatcher from its start.
    static void WithWebPageOpen(bool open);

    int Pid() const { return process_.Pid(); }
    std::string Errors() const { return process_.Errors(); }

private:
    int webPort_;
    test::ChildProcess process_;
    std::unique_ptr<PageWatcher> page_;
};

// Waits until the PC's end echoes a command byte that opens nothing.
bool WaitUntilAnswering(Peer& peer);

} // namespace torvane::bench
