// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientFailure.h"

namespace torvane {

std::string FailureText(const TransferResult& result)
{
    // Only NoEcho gets the client's own wording; every other outcome uses the result's own
    // Message.
    if (result.outcome == TransferOutcome::NoEcho)
        return "no answer to 0x10, sent twice (expected 0xEF within a second each time)";
    return result.Message();
}

} // namespace torvane
