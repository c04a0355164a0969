// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocol/ListingFormat.h"

#include <string>

namespace torvane {

// A BASIC line as LIST shows it on a C64 in its start-up character set:
// the line number, a blank, then the text. Capitals come out as ASCII
// capitals and the C64's own signs (pound, arrows, pi) as their Unicode
// forms in UTF-8, a shifted space (0xA0, as a disk pads names) as a blank;
// the reverse-video code changes how text looks, not what it says, and
// shows as nothing. Bytes with no such form (graphics
// characters, other control codes) show as "?".
std::string ListedText(const BasicLine& line);

} // namespace torvane
