// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace torvane {

// The page's files, compiled into the program from src/web/page/ (see
// src/web/CMakeLists.txt): no build step, nothing to install beside it.
extern const std::string_view PageHtml;
extern const std::string_view PageStyle;
extern const std::string_view PageScript;

} // namespace torvane
