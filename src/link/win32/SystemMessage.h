#pragma once

#include <string>

namespace torvane {

// The system's own description of a Win32 error code, without the trailing
// blanks, line breaks and full stop that FormatMessage puts after it.
std::string SystemMessage(unsigned long code);

} // namespace torvane
