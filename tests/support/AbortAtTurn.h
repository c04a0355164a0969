// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/Link.h"
#include "support/RecordingOperator.h"

namespace torvane::test {

// The user stops the link's waits at wait turn `turn`.
inline void AbortAtTurn(RecordingOperator& op, Link& link, long turn)
{
    op.onMessages = [&op, &link, turn] {
        if (op.messageTurns == turn)
            link.AbortRequested = true;
    };
}

} // namespace torvane::test
