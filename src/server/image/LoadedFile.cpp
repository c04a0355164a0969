// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/image/LoadedFile.h"

#include <algorithm>

namespace torvane {

size_t LoadedFile::Read(std::span<uint8_t> into)
{
    // The count is limited to the bytes left, so at the end each read returns 0.
    const size_t count = std::min(into.size(), bytes_.size() - moved_);
    std::copy_n(bytes_.begin() + ptrdiff_t(moved_), count, into.begin());
    moved_ += count;
    return count;
}

} // namespace torvane
