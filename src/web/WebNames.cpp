// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebNames.h"

#include "server/hostfs/WindowsName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace torvane {

namespace {

// "CON .txt" gives the stem "con": it is cut at the first dot, trailing spaces are trimmed and the
// rest is lower-cased.
bool IsDeviceName(std::string_view name)
{
    // The part before the first dot counts: "con.txt" is the console too.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> Plain{"con", "prn", "aux", "nul"};
    if (std::find(Plain.begin(), Plain.end(), stem) != Plain.end())
        return true;
    // Only COM1 to COM9 and LPT1 to LPT9 match, so "com0" and "lpt10" are allowed.
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

} // namespace

std::string EntryNameRefusal(std::string_view name)
{
    if (name.empty())
        return "no name given";
    if (name == "." || name == "..")
        return "\"" + std::string(name) + "\" names no entry of its own";
    // The length 3 keeps the NUL character in the set; the literal alone would stop before it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return "a name holds no folder separator";
    return {};
}

std::string NewNameRefusal(std::string_view name)
{
    if (std::string refusal = EntryNameRefusal(name); !refusal.empty())
        return refusal;
    // The limit is counted in bytes, so a multi-byte UTF-8 name reaches it with fewer characters.
    if (name.size() > LongestName)
        return "a name has at most " + std::to_string(LongestName) + " bytes";
    if (HoldsRefusedCharacter(name))
        return "a name holds none of < > : \" / \\ | ? * nor control characters";
    if (IsDeviceName(name))
        return "Windows keeps that name for a device";
    // `back()` is safe because EntryNameRefusal has already refused an empty name.
    if (name.back() == '.' || name.back() == ' ')
        return "a name ends in neither a dot nor a space";
    return {};
}

std::string EntryIn(const std::string& folder, const std::string& entry)
{
    // "D:/" and "x" give "D:/x"; "/games" gives "/games/x"; an empty folder gives "/x".
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder + entry;
    return folder + "/" + entry;
}

std::string PercentEncoded(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits and "-._~" pass unchanged; any other byte becomes %XX in upper-case hex,
        // so a space gives "%20" and byte 0xE9 gives "%E9".
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace torvane
