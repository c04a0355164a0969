// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TorvaneOptions.h"

#include "server/ServerStack.h"

#include <optional>

namespace torvane {

// The settings the server runs with, from the command line: the port and
// drive maps, and the served folder, which also becomes the working folder.
// Nothing when they are ready; otherwise the exit status after the reason
// was reported.
std::optional<int> PrepareServing(const TorvaneOptions& options, ServerSettings& settings);

} // namespace torvane
