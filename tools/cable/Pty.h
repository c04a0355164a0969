// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// A pseudo-terminal pair: the slave is a serial device by path for a
// program; the master is this end of the cable.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Gives up the master descriptor (for an FdPort that will own it).
    int ReleaseMaster();
    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    std::string slavePath_;
};

} // namespace torvane
