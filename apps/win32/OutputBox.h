// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sstream>
#include <streambuf>

namespace torvane {

// A program without a console: what it would print on standard output and
// standard error while this lives is held, to be shown in a message box.
class OutputBox {
public:
    OutputBox();
    ~OutputBox();
    OutputBox(const OutputBox&) = delete;
    OutputBox& operator=(const OutputBox&) = delete;

    // Shows what was printed, if anything, as an error unless `exitStatus`
    // is 0 (--help, --version); returns `exitStatus`.
    int Show(int exitStatus);

private:
    std::ostringstream said_;
    std::streambuf* output_;
    std::streambuf* errors_;
};

} // namespace torvane
