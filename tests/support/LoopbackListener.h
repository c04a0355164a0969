// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane::test {

// A listening socket of this process on an ephemeral loopback port; the
// caller closes it. Throws when there is none to be had.
int LoopbackListener();

// The port number a listening socket is bound to, as text.
std::string PortOf(int listener);

} // namespace torvane::test
