/*
 * Runs a program in a forked child with its standard output and error sent to fresh files under
 * /tmp and its input taken from /dev/null. The parent reads those files back each time Output,
 * Errors or WaitForOutput is called, so they show whatever has been written so far. Wait polls
 * without blocking until the child ends or the limit passes. The first status it sees is kept, so
 * later calls return it at once. The destructor kills and reaps a child that Wait has not seen
 * end, then deletes both files.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace torvane::test {

namespace {

std::string MakeTempFile(const char* tag)
{
    // mkstemp replaces the trailing XXXXXX in place. The file is closed again at once, and only
    // its name is kept for the child to reopen.
    std::string pattern = std::string("/tmp/torvane-") + tag + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file");
    ::close(fd);
    return pattern;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv)
    : outPath_(MakeTempFile("out")), errPath_(MakeTempFile("err"))
{
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    // From here on the code runs only in the child. The files are opened with O_TRUNC, so output
    // starts empty.
    if (pid_ == 0) {
        const int out = ::open(outPath_.c_str(), O_WRONLY | O_TRUNC);
        const int err = ::open(errPath_.c_str(), O_WRONLY | O_TRUNC);
        const int in = ::open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        std::vector<char*> args;
        for (auto& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a path. If it cannot run, the child exits
        // with 127.
        execv(args[0], args.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    if (!reaped_) {
        // SIGKILL followed by a blocking waitpid makes sure the child is gone and reaped before
        // its files are removed.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
}

void ChildProcess::Signal(int signal) const
{
    if (!reaped_)
        kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reaped_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            // A child ended by a signal is stored as -1, the same value Wait returns on timeout.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string ChildProcess::Output() const
{
    return ReadFile(outPath_);
}

std::string ChildProcess::Errors() const
{
    return ReadFile(errPath_);
}

} // namespace torvane::test
