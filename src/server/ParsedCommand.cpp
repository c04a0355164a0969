// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ParsedCommand.h"

namespace torvane {

std::optional<ParsedCommand> ParseDiskCommand(const C64Name& text)
{
    // Only the second character is checked, so any first byte, even a digit or colon, becomes the
    // letter.
    if (text.text.size() < 2 || text.text[1] != ':')
        return std::nullopt;
    return ParsedCommand{uint8_t(text.text[0]), text.Part(2)};
}

} // namespace torvane
