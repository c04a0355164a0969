// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/ConnectionQueue.h"

namespace torvane {

void ConnectionQueue::enqueue(std::function<void()> answer)
{
    // The count rises first; past mostOpen_ the answer runs right here, blocking further accepts,
    // and the count drops after it.
    if (++open_ > mostOpen_) {
        answer();
        --open_;
        return;
    }
    // On a pool thread the count drops once the answer has run.
    pool_.enqueue([this, answer = std::move(answer)] {
        answer();
        --open_;
    });
}

} // namespace torvane
