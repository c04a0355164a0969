// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/Petscii.h"

namespace torvane {

namespace {

// The two codes a C64 sends for pi; 0x7E shows as pi too, and is "~".
constexpr unsigned char PetsciiPi = 0xDE;
constexpr unsigned char PetsciiPiShifted = 0xFF;

} // namespace

std::string PetsciiToName(const std::string& text)
{
    std::string name = text;
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x41 && b <= 0x5A)
            c = char(b + 0x20);
        else if (b >= 0xC1 && b <= 0xDA)
            c = char((b & 0x7F) + 0x20);
        else if (b == PetsciiPi || b == PetsciiPiShifted)
            c = '~';
    }
    return name;
}

std::string NameToPetscii(const std::string& name)
{
    std::string text = name;
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x61 && b <= 0x7A)
            c = char(b & 0xDF);
    }
    return text;
}

} // namespace torvane
