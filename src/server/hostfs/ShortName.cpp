#include "server/hostfs/ShortName.h"

#include "server/hostfs/NameCase.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace torvane {

namespace {

constexpr std::string_view ShortPunctuation = "!#$%&'()-@^_`{}~";

bool IsShortChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || ShortPunctuation.find(c) != std::string_view::npos;
}

// Up to `limit` characters of an alias part: blanks and dots dropped,
// anything not allowed in an 8.3 name (bytes above 0x7F too) made "_".
std::string AliasPart(std::string_view part, size_t limit)
{
    std::string out;
    for (const char c : part) {
        if (out.size() == limit)
            break;
        if (c == ' ' || c == '.')
            continue;
        out += IsShortChar(c) ? UpperAscii(c) : '_';
    }
    return out;
}

struct Basis {
    std::string primary; // at most six characters
    std::string extension;
};

Basis BasisOf(std::string_view name)
{
    const size_t firstKept = name.find_first_not_of('.');
    name.remove_prefix(firstKept == std::string_view::npos ? name.size() : firstKept);
    const size_t dot = name.rfind('.');
    Basis basis;
    basis.primary = AliasPart(name.substr(0, dot), 6);
    if (dot != std::string_view::npos)
        basis.extension = AliasPart(name.substr(dot + 1), 3);
    if (basis.primary.empty())
        basis.primary = "_";
    return basis;
}

} // namespace

bool IsShortName(std::string_view name)
{
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8)
        return false;
    if (dot != std::string_view::npos) {
        const std::string_view extension = name.substr(dot + 1);
        if (extension.empty() || extension.size() > 3 || extension.find('.') != std::string_view::npos)
            return false;
        for (const char c : extension)
            if (!IsShortChar(c))
                return false;
    }
    for (const char c : base)
        if (!IsShortChar(c))
            return false;
    return true;
}

std::vector<std::string> ShortNamesFor(const std::vector<std::string>& sortedNames)
{
    std::unordered_set<std::string> taken;
    taken.reserve(sortedNames.size());
    for (const auto& name : sortedNames)
        if (IsShortName(name))
            taken.insert(UpperAscii(name));

    std::vector<std::string> aliases(sortedNames.size());
    std::unordered_map<std::string, size_t> lastNumber;
    for (size_t i = 0; i < sortedNames.size(); ++i) {
        if (IsShortName(sortedNames[i]))
            continue;
        const Basis basis = BasisOf(sortedNames[i]);
        const std::string suffix = basis.extension.empty() ? std::string() : "." + basis.extension;
        size_t& number = lastNumber[basis.primary + suffix];
        std::string alias;
        do {
            const std::string tail = "~" + std::to_string(++number);
            alias = basis.primary.substr(0, tail.size() < 8 ? 8 - tail.size() : 0) + tail + suffix;
        } while (!taken.insert(alias).second);
        aliases[i] = std::move(alias);
    }
    return aliases;
}

std::string AliasFamily(std::string_view name)
{
    if (IsShortName(name)) {
        const size_t dot = name.find('.');
        return UpperAscii(name.front()) + (dot == std::string_view::npos ? std::string() : UpperAscii(name.substr(dot)));
    }
    const Basis basis = BasisOf(name);
    return basis.primary.front() + (basis.extension.empty() ? std::string() : "." + basis.extension);
}

} // namespace torvane
