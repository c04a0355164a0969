// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>

namespace torvane {

// The new content of an existing file while a save runs. It is written to
// a hidden file beside the old one, ".NAME.XXXXXX.torvane-part", which takes
// the old file's place only when the save is complete; a save that is
// broken off leaves the old file as it was.
class Replacement {
public:
    Replacement() = default;
    ~Replacement() { Discard(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Creates the temporary file for replacing `target`, an existing regular
    // file; through links, the file they point to is replaced. Returns its
    // descriptor, or -1 with errno set: EACCES or EPERM where the folder
    // takes no new file or would not let one be renamed over `target`.
    int Begin(const std::string& target);
    // Gives the content in `fd` the old file's owner (where allowed) and
    // permission bits and puts it on disk. 0 or an errno code.
    int Finish(int fd);
    // Puts the temporary file in the old one's place. 0 or an errno code.
    int Put();
    // Removes the temporary file, if there is one.
    void Discard() noexcept;
    bool Pending() const { return !temp_.empty(); }

private:
    std::string target_;
    std::string temp_;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
};

} // namespace torvane
