// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace torvane {

// A name as the C64 sent it, and the host text it stands for. The text is
// decoded byte for byte (PetsciiToName), so both have the same length and
// their separators at the same places. A host folder takes the text; a
// disk image matches the C64's own bytes.
struct C64Name {
    C64Name() = default;
    // A host name, where only host text is at hand: its bytes are those
    // the C64 sends for it.
    C64Name(std::string hostText);
    C64Name(const char* hostText) : C64Name(std::string(hostText)) {}
    // What the C64 sent.
    static C64Name FromPetscii(std::string petscii);

    // From `at` on, at most `count` bytes, in both forms.
    C64Name Part(size_t at, size_t count = std::string::npos) const;

    std::string text;
    std::string petscii;
};

} // namespace torvane
