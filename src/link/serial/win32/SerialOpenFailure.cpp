// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/SerialOpenFailure.h"

#include <windows.h>

namespace torvane {

// A port that another program holds answers "access denied".
PortFailure SerialOpenFailure(const std::string& path, int code)
{
    // Reason and fix start empty; only the cases below fill them.
    PortFailure failure{path, "", code};
    switch (code) {
    // Both codes get the same words in place of the system's text.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        failure.reason = "in use by another program";
        failure.fix = "close that program";
        break;
    // A name with no port behind it gets a pointer to where the existing ports are listed.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        failure.fix = "the Device Manager lists the serial ports under \"Ports (COM & LPT)\"";
        break;
    default: break;
    }
    return failure;
}

} // namespace torvane
