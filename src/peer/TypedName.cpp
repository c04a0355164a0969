// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/TypedName.h"

#include "protocol/Petscii.h"

#include <array>
#include <string_view>

namespace torvane {

namespace {

struct Sign {
    std::string_view utf8;
    char c64;
};

// Pi is what the C64's keyboard gives for it; a server takes it as "~".
constexpr std::array<Sign, 4> Signs{{
    {"\u00A3", '\x5C'}, // pound sign
    {"\u2191", '\x5E'}, // arrow up
    {"\u2190", '\x5F'}, // arrow left
    {"\u03C0", '\xDE'}, // pi
}};

} // namespace

std::string TypedName(const std::string& typed)
{
    std::string bytes;
    for (size_t at = 0; at < typed.size();) {
        const std::string_view rest = std::string_view(typed).substr(at);
        bool matched = false;
        for (const Sign& sign : Signs) {
            if (rest.starts_with(sign.utf8)) {
                bytes += sign.c64;
                at += sign.utf8.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            bytes += typed[at++];
    }
    return NameToPetscii(bytes);
}

} // namespace torvane
