// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/StandardOutput.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace torvane::test {

// An output as a pipe with `capacity` bytes and a reader that reads only
// when told to (Read), or that has gone.
class MemoryOutput final : public NonBlockingOutput {
public:
    explicit MemoryOutput(size_t capacity = SIZE_MAX) : capacity_(capacity) {}

    size_t WriteSome(std::string_view bytes) override
    {
        if (gone)
            return bytes.size();
        const size_t taken = std::min(bytes.size(), capacity_ - unread_.size());
        unread_.append(bytes.substr(0, taken));
        return taken;
    }

    // What the reader takes now, which makes room for more.
    std::string Read() { return std::exchange(unread_, {}); }

    bool gone = false;

private:
    size_t capacity_;
    std::string unread_;
};

} // namespace torvane::test
