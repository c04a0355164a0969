// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ServerOperator.h"

namespace torvane {

// A second operator beside the front end, that only watches (the web
// page): it sees what the log, the progress bar, the transfers and the
// reasons show, and the server asks it nothing. OperatorFanOut hands it
// each call after the front end.
class ServerWatcher : public OperatorLog, public ProgressDisplay, public TransferObserver, public OutcomeReasons {
public:
    // The front end's "Protect deleting", told at start and whenever the
    // user switches it: what the watcher changes itself follows it too.
    virtual void ProtectDeletingSet(bool on) = 0;
};

} // namespace torvane
