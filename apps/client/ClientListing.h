// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"

#include <string>

namespace torvane {

// The client's dir verb: loads "$" and prints it as a C64 LISTs it; with
// `rawPath` also stores the image as a .prg file. Returns the exit status.
int DirVerb(Peer& peer, const std::string& rawPath);

} // namespace torvane
