// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ErrorText.h"

namespace torvane {

std::string ErrorText(const std::string& message)
{
    // Compared unsigned: bytes from 0x80 get a stop too; "!", "," and ")" sort below "." and get
    // none.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace torvane
