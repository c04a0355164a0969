// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace torvane {

struct SoakOptions {
    int transfers = 200;
    size_t maxSize = size_t(1) << 20;
    // Each direction of the cable damages about one byte in this many.
    uint64_t damageOneIn = 1000;
    uint32_t seed = 1;
};

// Loads and saves of random sizes between the real headless server and the
// C64's side, over a cable that damages bytes in both directions. Each
// must come out byte for byte or be reported failed by the C64's side,
// and a broken-off save must leave the file as the server promises. The
// only difference let pass is one the packets' CRC-8 cannot see: two or
// more damaged bytes in one block. Prints the tally and the server's
// memory and descriptors along the way; returns 0 when nothing went wrong
// unseen and the server ended as it should.
int RunSoak(const SoakOptions& options, const char* serverProgram, std::ostream& out);

} // namespace torvane
