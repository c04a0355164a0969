// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/TerminalText.h"

#include <cstdint>

namespace torvane {

namespace {

void AppendEscaped(std::string& out, uint8_t byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    // High nibble then low, in lower case: 0x1B becomes "\x1b".
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace

std::string TerminalText(std::string_view text)
{
    std::string out;
    // The output is never shorter than the input, so this is the least it needs.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = uint8_t(text[i]);
        // U+0080 to U+009F: a terminal in UTF-8 may take them as commands.
        const bool c1 =
            byte == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 && uint8_t(text[i + 1]) <= 0x9F;
        // Both bytes of the pair are escaped, and i moves past the second so it is not looked at
        // again; a 0xC2 not followed by 0x80 to 0x9F is copied as it is.
        if (c1) {
            AppendEscaped(out, byte);
            AppendEscaped(out, uint8_t(text[++i]));
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, byte);
        } else {
            // Other bytes of 0x80 and above are copied, so the rest of UTF-8 passes through
            // unchanged.
            out += char(byte);
        }
    }
    return out;
}

} // namespace torvane
