// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// The new content of an existing file whose folder takes no replacement
// beside it (a folder the user may not add to, a sticky folder holding
// someone else's file): it waits in an unnamed file in the system's
// temporary folder ($TMPDIR, else /tmp) and is written over the old file
// only when the save is complete. Until then the old file is only held
// open, so a save broken off leaves it as it was.
class DeferredOverwrite {
public:
    DeferredOverwrite() = default;
    ~DeferredOverwrite() { Discard(); }
    DeferredOverwrite(const DeferredOverwrite&) = delete;
    DeferredOverwrite& operator=(const DeferredOverwrite&) = delete;

    // Opens `target`, an existing regular file, for writing without
    // changing it, so that a file the user may not write is refused here,
    // and makes the file for the new content. Returns that file's
    // descriptor, or -1 with errno set.
    int Begin(const std::string& target);
    // Writes the content of `fd` over the old file and closes the old file.
    // The room for it is reserved first, so that a full disk leaves the
    // old file whole. 0 or an errno code.
    int Finish(int fd);
    // Closes the old file unchanged, if it is open.
    void Discard() noexcept;
    bool Pending() const { return target_ >= 0; }

private:
    int target_ = -1;
};

} // namespace torvane
