// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <grp.h>
#include <iostream>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvane::test {

// What an ordinary user's server meets, tried by tests that run as root:
// a child process gives up root and does it.

constexpr uid_t NobodyUid = 65534;
constexpr gid_t NoGroupGid = 65534;

// Gives up root for good: user nobody, group nogroup, no other groups.
inline bool BecomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(NoGroupGid, NoGroupGid, NoGroupGid) == 0 &&
           ::setresuid(NobodyUid, NobodyUid, NobodyUid) == 0;
}

// Runs `body`, which gives an exit status, in a child process; the child's
// exit status (1 when `body` raised), or -1 when it did not exit. The child
// never returns into the test.
template <typename Body>
int InChild(Body&& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 1;
        try {
            status = body();
        } catch (const std::exception& error) {
            std::cerr << "raised: " << error.what() << std::endl;
        } catch (...) {
            std::cerr << "raised an exception" << std::endl;
        }
        ::_exit(status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace torvane::test
