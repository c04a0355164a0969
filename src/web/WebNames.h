// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Names as the page sends them. A folder is given as the server's own
// layer takes a name ("/games" in the served folder, "D:/demos" on a
// mapped drive), and resolved there alone: the page reaches only what the
// cable reaches. An entry in it is a single name.

// Longest name of one entry that the page may make: Windows' and most
// Linux file systems' limit, in bytes.
inline constexpr size_t LongestName = 255;

// Why a name given for an existing entry of a folder cannot be one (it is
// empty, ".", "..", or holds a separator or 0x00); empty when it can.
std::string EntryNameRefusal(std::string_view name);
// Why the page may not make an entry of that name, as Windows refuses it
// too: what EntryNameRefusal refuses, a character Windows refuses, a
// device's name ("con", "lpt1.txt"), a dot or space at the end, more than
// LongestName bytes. Empty when it may.
std::string NewNameRefusal(std::string_view name);

// The name of `entry` in the folder `folder`, for the server's layer.
std::string EntryIn(const std::string& folder, const std::string& entry);

// Every byte but letters, digits and "-._~" as %XX: how the page sends a
// name back exactly, whatever bytes it holds.
std::string PercentEncoded(std::string_view bytes);

} // namespace torvane
