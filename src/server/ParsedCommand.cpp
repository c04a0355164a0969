#include "server/ParsedCommand.h"

namespace torvane {

std::optional<ParsedCommand> ParseDiskCommand(const std::string& text)
{
    if (text.size() < 2 || text[1] != ':')
        return std::nullopt;
    return ParsedCommand{uint8_t(text[0]), text.substr(2)};
}

} // namespace torvane
