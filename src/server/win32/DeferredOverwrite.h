// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <windows.h>

namespace torvane {

// The new content of an existing file whose folder takes no replacement
// beside it: it waits in a file in the system's temporary folder (which
// goes when closed) and is written over the old file only when the save is
// complete. Until then the old file is only held open, so a save broken
// off leaves it as it was.
class DeferredOverwrite {
public:
    DeferredOverwrite() = default;
    ~DeferredOverwrite() { Discard(); }
    DeferredOverwrite(const DeferredOverwrite&) = delete;
    DeferredOverwrite& operator=(const DeferredOverwrite&) = delete;

    // Opens `target`, an existing file, for writing without changing it, so
    // that a file that may not be written is refused here, and makes the
    // file for the new content. Returns that file's handle, or
    // INVALID_HANDLE_VALUE with the last error set.
    HANDLE Begin(const std::string& target);
    // Writes the content of `content` over the old file and closes the old
    // file. The room for it is reserved first, so that a full disk leaves
    // the old file whole. 0 or a Win32 error code.
    DWORD Finish(HANDLE content);
    // Closes the old file unchanged, if it is open.
    void Discard() noexcept;
    bool Pending() const { return target_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE target_ = INVALID_HANDLE_VALUE;
};

} // namespace torvane
