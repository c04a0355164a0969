// SPDX-License-Identifier: GPL-3.0-or-later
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

// What an alias is made of: up to six characters of the name before its
// last dot, then "." and up to three of its extension, if it has one that
// leaves any: "LONGNA.PRG". Kept in place, as every name of a large
// directory comes through here.
class Basis {
public:
    static constexpr size_t PrimaryLimit = 6;

    // Keeps fewer characters of the primary part when `primaryLimit` asks.
    explicit Basis(std::string_view name, size_t primaryLimit = PrimaryLimit)
    {
        name.remove_prefix(std::min(name.find_first_not_of('.'), name.size()));
        const size_t dot = name.rfind('.');
        Append(name.substr(0, dot), std::min(primaryLimit, PrimaryLimit));
        if (size_ == 0)
            text_[size_++] = '_';
        primaryLength_ = size_;
        if (dot != std::string_view::npos) {
            text_[size_++] = '.';
            Append(name.substr(dot + 1), 3);
            if (size_ == primaryLength_ + 1)
                --size_;
        }
    }

    std::string_view Text() const { return {text_, size_}; }
    std::string_view Primary() const { return Text().substr(0, primaryLength_); }
    std::string_view Suffix() const { return Text().substr(primaryLength_); }

private:
    // Up to `limit` characters of an alias part: blanks and dots dropped,
    // anything not allowed in an 8.3 name (bytes above 0x7F too) made "_".
    void Append(std::string_view part, size_t limit)
    {
        const size_t end = size_ + limit;
        for (size_t i = 0; i < part.size() && size_ < end; ++i)
            if (part[i] != ' ' && part[i] != '.')
                text_[size_++] = IsShortChar(part[i]) ? UpperAscii(part[i]) : '_';
    }

    char text_[PrimaryLimit + 4];
    size_t size_ = 0;
    size_t primaryLength_ = 0;
};

} // namespace

bool IsShortName(std::string_view name)
{
    // Eight, a dot and three at most: most long names stop here.
    if (name.size() > 12)
        return false;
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
    const Basis basis(name);
    return numbers_.Next(basis.Primary(), basis.Suffix());
}

std::string AliasFamily(std::string_view name)
{
    // An 8.3 name's first character and extension are those of its basis
    // too, so one rule serves both.
    return std::string(Basis(name, 1).Text());
}

} // namespace torvane
