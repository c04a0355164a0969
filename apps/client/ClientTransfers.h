#pragma once

#include "peer/Peer.h"

#include <string>

namespace torvane {

// The client's load and save verbs: host files on this side, names sent in
// the C64's capitals. Each returns the exit status and prints its outcome.
int LoadVerb(Peer& peer, const std::string& name, std::string out);
int SaveVerb(Peer& peer, const std::string& file, std::string name);

} // namespace torvane
