// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"

#include <string>

namespace torvane {

// The client's cmd verb: sends a disk command as the C64 types it (letters
// in its capitals) and prints the reply's name. 0 only for ptOk.
int CommandVerb(Peer& peer, const std::string& text);

} // namespace torvane
