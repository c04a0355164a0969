// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace torvane::test {

// A chattr flag (FS_IMMUTABLE_FL, FS_APPEND_FL; none for 0) on a file or
// folder while it lives. Setting one needs root and a file system that
// keeps them; Set() says whether it took.
class InodeFlag {
public:
    InodeFlag(std::filesystem::path path, int flag)
        : path_(std::move(path)), flag_(flag), set_(flag_ != 0 && Change(path_, flag_, true))
    {
    }
    ~InodeFlag()
    {
        if (set_)
            Change(path_, flag_, false);
    }
    InodeFlag(const InodeFlag&) = delete;
    InodeFlag& operator=(const InodeFlag&) = delete;

    bool Set() const { return set_; }

private:
    static bool Change(const std::filesystem::path& path, int flag, bool on)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | flag : flags & ~flag;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    std::filesystem::path path_;
    int flag_;
    bool set_;
};

} // namespace torvane::test
