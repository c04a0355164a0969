// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ProgressPosition.h"

#include <algorithm>
#include <limits>

namespace torvane {

int ProgressPosition(int64_t count, int64_t size)
{
    if (size <= 0)
        return 100;
    // Whole numbers throughout: a half is exactly a half.
    const int64_t scaled = count * 100;
    int64_t position = scaled / size;
    const int64_t twiceRest = 2 * (scaled % size);
    if (twiceRest > size || (twiceRest == size && position % 2 != 0))
        ++position;
    return int(std::min<int64_t>(position, std::numeric_limits<int>::max()));
}

} // namespace torvane
