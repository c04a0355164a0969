// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// What a running process holds, from /proc: resident memory and open
// descriptors; -1 where it cannot be read.
struct ProcessFigures {
    long residentKiB = -1;
    int openDescriptors = -1;
};

ProcessFigures FiguresOf(int pid);

} // namespace torvane
