// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvane {

// A file's or a disk's name on a CBM disk: 16 bytes, padded with 0xA0.
inline constexpr size_t CbmNameLength = 16;
inline constexpr uint8_t CbmNamePad = 0xA0;
using StoredName = std::array<uint8_t, CbmNameLength>;

// The name as a drive shows and matches it: the stored bytes up to the
// first 0xA0.
std::string ShownName(const StoredName& stored);
// `name` as it is stored: cut to 16 bytes, as a drive cuts it, and padded.
StoredName StoredNameOf(std::string_view name);

// A drive's match of a name against a pattern, byte for byte: "*" matches
// the rest of the name, "?" any one byte. A pattern is cut to 16 bytes, as
// a name given to a save is.
bool MatchesCbmName(std::string_view pattern, std::string_view name);

} // namespace torvane
