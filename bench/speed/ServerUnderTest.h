#pragma once

#include "peer/Peer.h"
#include "support/ChildProcess.h"

#include <string>

namespace torvane::bench {

enum class FrontEnd { Headless, Window };

const char* NameOf(FrontEnd frontEnd);

// The real torvane binary serving `folder` on COM1 = `device`; the window
// runs offscreen and is started with --start.
class ServerUnderTest {
public:
    ServerUnderTest(FrontEnd frontEnd, const std::string& device, const std::string& folder);
    ~ServerUnderTest();

    int Pid() const { return process_.Pid(); }
    std::string Errors() const { return process_.Errors(); }

private:
    test::ChildProcess process_;
};

// Waits until the PC's end echoes a command byte that opens nothing.
bool WaitUntilAnswering(Peer& peer);

} // namespace torvane::bench
