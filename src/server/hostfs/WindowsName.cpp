#include "server/hostfs/WindowsName.h"

namespace torvane {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool HasDrive(const std::string& name)
{
    const char c = name.size() >= 2 ? name[0] : 0;
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && name[1] == ':';
}

} // namespace

WindowsName ParseWindowsName(const std::string& name)
{
    WindowsName parsed;
    size_t pos = 0;
    if (HasDrive(name)) {
        parsed.drive = char(name[0] & 0xDF);
        pos = 2;
    }
    parsed.rooted = pos < name.size() && IsSeparator(name[pos]);
    parsed.endsWithSeparator = pos < name.size() && IsSeparator(name.back());
    std::string component;
    for (; pos <= name.size(); ++pos) {
        if (pos == name.size() || IsSeparator(name[pos])) {
            if (!component.empty())
                parsed.components.push_back(std::move(component));
            component.clear();
        } else {
            component += name[pos];
        }
    }
    return parsed;
}

bool IsRefusedCharacter(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|*?").find(c) != std::string_view::npos;
}

bool HoldsRefusedCharacter(std::string_view component)
{
    for (const char c : component)
        if (IsRefusedCharacter(c))
            return true;
    return false;
}

size_t DirectoryPartLength(const std::string& name)
{
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
        return separator + 1;
    return HasDrive(name) ? 2 : 0;
}

} // namespace torvane
