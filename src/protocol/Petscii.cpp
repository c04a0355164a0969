#include "protocol/Petscii.h"

namespace torvane {

std::string PetsciiToName(const std::string& text)
{
    std::string name = text;
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x41 && b <= 0x5A)
            c = char(b + 0x20);
        else if (b >= 0xC1 && b <= 0xDA)
            c = char((b & 0x7F) + 0x20);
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
