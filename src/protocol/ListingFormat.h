// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// A directory listing travels as a C64 BASIC program: the load address,
// then lines made of a link, a line number (low byte first), the text and
// a 0x00, then a zero link. Every link is a placeholder, since the C64
// relinks a BASIC program when it loads it.

inline constexpr uint16_t ListLoadAddress = 0x0401;
inline constexpr std::array<uint8_t, 2> ListLink{0x01, 0x01};

// The load address and the title line, shown in reverse video.
// clang-format off
inline constexpr std::array<uint8_t, 32> ListHeader{
    ListLoadAddress & 0xFF, ListLoadAddress >> 8, ListLink[0], ListLink[1], 0x00, 0x00, 0x12, '"',
    ' ', 'K', 'O', 'R', 'I', 'V', ' ', 'T', 'O', 'R', 'V', 'A', 'N', 'E', ' ', ' ', ' ',
    '"', ' ', 'V', '4', '.', '0', 0x00};
// clang-format on

// The title line's text in a listing of a host folder: ListHeader from its
// reverse-video mark up to, not including, its closing 0x00.
std::string HostListTitle();

// The text of the total line (whose number is the total of blocks), its
// end, and the zero link that ends the program.
// clang-format off
inline constexpr std::array<uint8_t, 23> ListTrailer{
    ' ', 'B', 'L', 'O', 'C', 'K', 'S', ' ', 'F', 'U', 'L', 'L', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    0x00, 0x00, 0x00};
// clang-format on

// The total line's text in a listing of a host folder, as ListTrailer
// holds it, without its closing 0x00 and the zero link.
std::string HostListTotalText();

// The title line's text in a listing of a disk image, as its drive shows
// it: the reverse-video mark, the disk's name (16 bytes) in quotes, its ID
// and its DOS type (2 bytes each), bytes as stored.
std::string ImageListTitle(const std::string& name, const std::string& id, const std::string& dosType);
// The total line's text in a listing of a disk image, whose number is the
// blocks free: as long as the host folder's.
std::string ImageListTotalText();

// A listing, load address included, fills at most the C64's 64 KB.
inline constexpr size_t MaxListingBytes = 0x10000;

// Link, line number and a text of 27 characters with its 0x00.
inline constexpr size_t ListEntrySize = 32;
inline constexpr size_t ListNameLimit = 16;
// Bytes in 254-byte blocks, as a C64 drive counts them.
inline constexpr uint64_t ListBlockSize = 254;

// An entry's line text, closing 0x00 included, for a name already in the
// C64's characters and at most ListNameLimit long, and a type of three
// characters ("PRG", "DIR"), followed by "<" when the entry is locked. The
// line number shown in front of it is bits 0-15 of `blocks`; the text is
// laid out so that the opening quote and the type stand in the same
// columns for one to four digits, and a "!" just before the type marks a
// count of 65536 or more that the line number cuts, a "*" a file that was
// never closed (`unclosed`).
std::string ListEntryText(uint64_t blocks, std::string_view name, std::string_view type, bool locked,
                          bool unclosed = false);

// One line of a BASIC program as stored: its number and its text without
// the closing 0x00.
struct BasicLine {
    uint16_t number = 0;
    std::string text;
};

// The lines of a program image, load address first, up to the link that
// ends it; nullopt when the image ends before that.
std::optional<std::vector<BasicLine>> ProgramLines(std::span<const uint8_t> image);

} // namespace torvane
