// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/ListedText.h"

namespace torvane {

namespace {

constexpr uint8_t ReverseOn = 0x12;
// Shift and space, which pads names on a disk: a blank on the screen.
constexpr uint8_t ShiftedSpace = 0xA0;

void AppendShown(std::string& out, uint8_t c)
{
    switch (c) {
    case ReverseOn: return;
    case 0x5C: out += "\u00A3"; return; // pound sign
    case 0x5E: out += "\u2191"; return; // arrow up
    case 0x5F: out += "\u2190"; return; // arrow left
    case 0x7E: out += "\u03C0"; return; // pi: how a C64 shows the "~" of an 8.3 alias
    case ShiftedSpace: out += ' '; return;
    default: break;
    }
    // Blanks, digits, punctuation and capitals match ASCII.
    out += c >= 0x20 && c <= 0x5D ? char(c) : '?';
}

} // namespace

std::string ListedText(const BasicLine& line)
{
    std::string out = std::to_string(line.number) + ' ';
    for (const char c : line.text)
        AppendShown(out, uint8_t(c));
    return out;
}

} // namespace torvane
