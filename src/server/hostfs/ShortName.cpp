#include "server/hostfs/ShortName.h"

#include "server/hostfs/NameCase.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace torvane {

namespace {

// A table: every name of a large directory is taken through it.
constexpr auto ShortChars = [] {
    std::array<bool, 256> allowed{};
    for (char c = 'A'; c <= 'Z'; ++c)
        allowed[size_t(c)] = allowed[size_t(c - 'A' + 'a')] = true;
    for (char c = '0'; c <= '9'; ++c)
        allowed[size_t(c)] = true;
    for (const char c : std::string_view("!#$%&'()-@^_`{}~"))
        allowed[size_t(c)] = true;
    return allowed;
}();

bool IsShortChar(char c)
{
    return ShortChars[static_cast<unsigned char>(c)];
}

// Appends up to `limit` characters of an alias part: blanks and dots
// dropped, anything not allowed in an 8.3 name (bytes above 0x7F too) made "_".
void AppendAliasPart(std::string& out, std::string_view part, size_t limit)
{
    const size_t end = out.size() + limit;
    for (const char c : part) {
        if (out.size() == end)
            break;
        if (c != ' ' && c != '.')
            out += IsShortChar(c) ? UpperAscii(c) : '_';
    }
}

struct Basis {
    std::string primary; // at most `primaryLimit` characters
    std::string suffix;  // "." and the extension, or nothing
};

Basis BasisOf(std::string_view name, size_t primaryLimit = 6)
{
    name.remove_prefix(std::min(name.find_first_not_of('.'), name.size()));
    const size_t dot = name.rfind('.');
    Basis basis;
    AppendAliasPart(basis.primary, name.substr(0, dot), primaryLimit);
    if (basis.primary.empty())
        basis.primary.push_back('_');
    if (dot != std::string_view::npos) {
        basis.suffix.push_back('.');
        AppendAliasPart(basis.suffix, name.substr(dot + 1), 3);
        if (basis.suffix.size() == 1)
            basis.suffix.clear();
    }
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

void ShortNames::Reserve(std::string_view name)
{
    if (IsShortName(name))
        numbers_.Reserve(UpperAscii(name));
}

std::string ShortNames::Next(std::string_view name)
{
    if (IsShortName(name))
        return {};
    const Basis basis = BasisOf(name);
    return numbers_.Next(basis.primary, basis.suffix);
}

std::string AliasFamily(std::string_view name)
{
    // An 8.3 name's first character and extension are those of its basis
    // too, so one rule serves both.
    Basis basis = BasisOf(name, 1);
    return basis.primary.append(basis.suffix);
}

} // namespace torvane
