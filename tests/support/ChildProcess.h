#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace torvane::test {

// A program run for a test, its standard output and error collected in
// files. The destructor kills what is still running.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return pid_; }
    void Signal(int signal) const;
    // The exit status, or -1 when it has not ended in time (or was killed
    // by a signal).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Polls standard output until it holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    std::string Output() const;
    std::string Errors() const;

private:
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    std::string outPath_;
    std::string errPath_;
};

} // namespace torvane::test
