// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace torvane {

// An output that never makes its writer wait for the reader.
class NonBlockingOutput {
public:
    virtual ~NonBlockingOutput() = default;
    // Writes what the output takes of `bytes` at once (nothing while its
    // reader does not read) and says how much that was. An output that
    // cannot be written any more (its reader is gone) takes everything,
    // which is lost.
    virtual size_t WriteSome(std::string_view bytes) = 0;
};

// The program's standard output as such an output: a paused pager or a
// terminal stopped with Ctrl+S must not hold up the server.
std::unique_ptr<NonBlockingOutput> OpenStandardOutput();

// How a line of text ends on this platform's consoles and files.
extern const std::string_view NativeLineEnd;

} // namespace torvane
