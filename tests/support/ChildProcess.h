// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace torvane::test {

// A program run for a test, its standard output and error collected in
// files (or its output in a pipe, as `| head` would take it). It starts
// with the default reaction to every signal. The destructor kills what is
// still running.
class ChildProcess {
public:
    enum class OutputTo { File, Pipe };

    explicit ChildProcess(std::vector<std::string> argv, OutputTo output = OutputTo::File);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return pid_; }
    void Signal(int signal) const;
    // The exit status, or -1 when it has not ended in time (or was killed
    // by a signal).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The signal that ended it, once Wait saw it end so; 0 otherwise.
    int StopSignal() const { return stopSignal_; }
    // Polls standard output until it holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // What the program has written to its standard output so far.
    std::string Output() const;
    std::string Errors() const;
    // Closes the reading end of an output pipe, as a reader that has had
    // enough does: the program's next write there fails.
    void CloseOutputPipe();

private:
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    int stopSignal_ = 0;
    std::string outPath_;
    std::string errPath_;
    bool outputPiped_ = false;
    int outPipe_ = -1;
    mutable std::string piped_;
};

} // namespace torvane::test
