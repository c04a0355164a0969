// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace torvane {

// The load's bar position: count / size x 100, rounded to the nearest whole
// number with a half going to the even one. Above 100 shows a full bar. A
// file that was empty when found but gives data has grown past its size,
// so it shows full as well.
int ProgressPosition(int64_t count, int64_t size);

} // namespace torvane
