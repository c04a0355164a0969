// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace torvane {

// How the terminal programs show a transfer's size, time and rate.
// Rates are in kB/s of 1000 bytes, as line speeds are counted.

// A running transfer: "1200 of 4800 bytes (25%), 9.6 kB/s, 0.4 s left";
// without a known total (0) only "1200 bytes, 9.6 kB/s". Rate and time
// left appear once some time has passed.
std::string ProgressFigures(uint64_t bytes, uint64_t total, double seconds);

// A finished transfer: "4800 bytes in 0.5 s, 9.6 kB/s".
std::string SummaryFigures(uint64_t bytes, double seconds);

// "4.2 s" under a minute, "1:05 min" from a minute on.
std::string Duration(double seconds);

} // namespace torvane
