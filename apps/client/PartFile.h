// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace torvane {

// The file a load is written into beside OUT, taking OUT's place only once
// the load is complete, so that a failed load leaves OUT alone. On every
// other way out it is removed: a failed load, an error that ends the run,
// and the user's stop (StopSignals.h), held or at once (on Windows every
// way the program ends, Ctrl+C and closing the console too: the system
// removes it). One at a time: the stop handler knows of one file. POSIX in
// posix/PartFile.cpp, Windows in win32/PartFile.cpp.
class PartFile {
public:
    // Creates it with the mode a new file gets; Path() is empty when it
    // could not be created.
    explicit PartFile(const std::string& out);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::string& Path() const { return path_; }
    // Writes `bytes` at its end; false when they did not all go in.
    bool Append(std::span<const uint8_t> bytes);
    // Moves it to `out`, replacing what is there; false when that failed.
    bool MoveTo(const std::string& out);

private:
    std::string path_;
    // The open file: a descriptor, or on Windows a HANDLE.
    std::intptr_t file_ = -1;
};

} // namespace torvane
