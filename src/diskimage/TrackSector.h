// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace torvane {

// A sector of a CBM disk: tracks count from 1, sectors from 0.
struct TrackSector {
    uint8_t track = 0;
    uint8_t sector = 0;

    bool operator==(const TrackSector&) const = default;
};

} // namespace torvane
