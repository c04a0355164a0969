// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace torvane {

// Where the page listens and who may use it (--web, --web-password-file).
struct WebSettings {
    std::string host; // empty: loopback only
    std::string port; // decimal; "0" lets the system choose
    std::optional<std::string> password;
};

} // namespace torvane
