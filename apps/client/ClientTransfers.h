// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Peer.h"

#include <string>

namespace torvane {

// The client's load and save verbs: host files on this side, names sent in
// the C64's capitals. Each returns the exit status and prints its outcome:
// on standard output, or where standard error shows the progress on the
// same terminal, as the progress line's end, so that it shows once.
int LoadVerb(Peer& peer, const std::string& name, const std::string& out);
int SaveVerb(Peer& peer, const std::string& file, std::string name);

// The file a load of `name` goes into when none is given: the name without
// its folders ("games/pac.prg" -> "pac.prg"). Empty where that names no
// file: a name with a wildcard, or one that ends in a folder.
std::string LoadedFileName(const std::string& name);

} // namespace torvane
