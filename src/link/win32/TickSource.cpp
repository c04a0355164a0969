// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TickSource.h"

#include <windows.h>

namespace torvane {

uint32_t MonotonicTickSource::GetTickCount()
{
    return ::GetTickCount();
}

} // namespace torvane
