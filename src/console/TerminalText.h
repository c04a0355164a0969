// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// A log line as a terminal may safely be given it: control characters
// become "\xNN" (C0, DEL, and the C1 range as UTF-8 encodes it), so that a
// name that came over the cable can neither start a line of its own nor
// send the terminal a command. Everything else is left as it is.
std::string TerminalText(std::string_view text);

} // namespace torvane
