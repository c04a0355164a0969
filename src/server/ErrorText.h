// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// An escaped error as the user is shown it: the message, with a full stop
// added when its last character sorts after ".".
std::string ErrorText(const std::string& message);

} // namespace torvane
