// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/folder/C64Name.h"

#include <cstdint>
#include <optional>
#include <string>

namespace torvane {

// A disk command as the C64 sends it: a letter, a colon and an argument
// ("s:old.prg", "r:new=old", "c:d:games").
struct ParsedCommand {
    uint8_t letter = 0; // as host text: lower case
    C64Name argument;
};

// nullopt for a text shorter than two characters or without the colon.
std::optional<ParsedCommand> ParseDiskCommand(const C64Name& text);

} // namespace torvane
