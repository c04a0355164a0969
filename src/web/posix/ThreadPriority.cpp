// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace torvane {

// Linux keeps a nice value for each thread; a thread made later starts
// with its maker's.
void LowerThisThreadsPriority()
{
    constexpr int PageNice = 10;
    ::setpriority(PRIO_PROCESS, ::gettid(), PageNice);
}

} // namespace torvane
