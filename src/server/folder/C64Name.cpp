// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/folder/C64Name.h"

#include "protocol/Petscii.h"

namespace torvane {

// Members are initialized in declaration order, text before petscii, so NameToPetscii reads the
// moved-in text rather than the emptied parameter.
C64Name::C64Name(std::string hostText) : text(std::move(hostText)), petscii(NameToPetscii(text)) {}

C64Name C64Name::FromPetscii(std::string petscii)
{
    C64Name name;
    // Decoded before the move below, which would leave the parameter without its bytes.
    name.text = PetsciiToName(petscii);
    name.petscii = std::move(petscii);
    return name;
}

C64Name C64Name::Part(size_t at, size_t count) const
{
    C64Name part;
    part.text = text.substr(at, count);
    part.petscii = petscii.substr(at, count);
    return part;
}

} // namespace torvane
