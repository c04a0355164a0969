// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <utility>

namespace torvane::test {

namespace {

std::string MakeTempFile(const char* tag)
{
    std::string pattern = std::string("/tmp/torvane-") + tag + "-XXXXXX";
    // mkstemp creates the file and fills in the XXXXXX of `pattern` in place. Only the name is
    // kept; the child reopens the file by that name.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file");
    ::close(fd);
    return pattern;
}

std::string ReadFile(const std::string& path)
{
    // Reads the whole file as it stands now, so each call sees what the child has written since
    // the last one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, OutputTo output)
    : outPath_(MakeTempFile("out")), errPath_(MakeTempFile("err"))
{
    int pipeEnds[2] = {-1, -1};
    // With O_CLOEXEC, the dup2 copy on fd 1 is the only pipe end that survives exec, because dup2
    // clears the flag on the copy.
    if (output == OutputTo::Pipe && pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    // This branch is the child, from fork to exec.
    if (pid_ == 0) {
        // An ignored signal would stay ignored across exec.
        for (int signal = 1; signal < NSIG; ++signal)
            std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // In pipe mode the write end becomes stdout; otherwise the out file is reopened and
        // truncated.
        const int out = output == OutputTo::Pipe ? pipeEnds[1] : ::open(outPath_.c_str(), O_WRONLY | O_TRUNC);
        const int err = ::open(errPath_.c_str(), O_WRONLY | O_TRUNC);
        const int in = ::open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        // stdin comes from /dev/null, so the child never waits on the test's input.
        dup2(in, 0);
        std::vector<char*> args;
        for (auto& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        // execv does no PATH search: argv[0] must be the program's path, and it is also passed as
        // argv[0]. If exec fails, _exit(127) ends the child without running the test's code or
        // atexit handlers.
        execv(args[0], args.data());
        _exit(127);
    }
    if (output == OutputTo::Pipe) {
        // The parent closes its copy of the write end so reads see end of file once the child's
        // stdout closes. Non-blocking mode lets Output drain what is there and return.
        outputPiped_ = true;
        ::close(pipeEnds[1]);
        outPipe_ = pipeEnds[0];
        ::fcntl(outPipe_, F_SETFL, O_NONBLOCK);
    }
}

ChildProcess::~ChildProcess()
{
    // A child that was never waited for is killed and reaped, so none outlives the test or lingers
    // unreaped.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CloseOutputPipe();
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
}

void ChildProcess::CloseOutputPipe()
{
    if (outPipe_ >= 0)
        ::close(std::exchange(outPipe_, -1));
}

void ChildProcess::Signal(int signal) const
{
    if (!reaped_)
        kill(pid_, signal);
}

// Polls every 5 ms. It returns -1 both on timeout (child still running) and for a child ended by a
// signal. Once the child is reaped, later calls return the stored status at once.
int ChildProcess::Wait(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reaped_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            // exit(3) gives status_ 3 and stopSignal_ 0; death by SIGTERM gives status_ -1 and
            // stopSignal_ SIGTERM.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            stopSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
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
    // Output returns everything gathered so far, so text split across several reads is still
    // found.
    while (Output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string ChildProcess::Output() const
{
    if (!outputPiped_)
        return ReadFile(outPath_);
    char bytes[4096];
    ssize_t got;
    // Reads until end of file (0) or nothing waiting (-1 on the non-blocking pipe). piped_
    // accumulates across calls, and after the pipe is closed the gathered text is still returned.
    while (outPipe_ >= 0 && (got = ::read(outPipe_, bytes, sizeof bytes)) > 0)
        piped_.append(bytes, size_t(got));
    return piped_;
}

std::string ChildProcess::Errors() const
{
    return ReadFile(errPath_);
}

} // namespace torvane::test
