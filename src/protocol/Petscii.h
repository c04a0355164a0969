// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace torvane {

// Names travel in the C64's character set; only letters are translated,
// byte by byte, so separators, digits and wildcards pass unchanged and a
// name keeps its length (a 0x00 stays in it).

// C64 text to a host name: both C64 letter ranges become lower case, and
// a pi (0xDE or 0xFF as the C64 sends it, 0x7E as it shows "~") stands for
// "~", so that an 8.3 alias a listing shows can be typed back.
std::string PetsciiToName(const std::string& text);
// Host name to the C64's form: host lower case becomes 0x41-0x5A.
std::string NameToPetscii(const std::string& name);

} // namespace torvane
