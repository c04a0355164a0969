// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/PeerTransfers.h"

#include <string>

namespace torvane {

// The server gives up on a request this long after its 0x10 was echoed, or
// after the request's last byte, and waits for a command again. A 0x10
// that lands in such a wait (left by a run that never sent its request) is
// taken into it and not echoed: the client sends it once more after this.
inline constexpr int ServerRequestLimitMs = 1000;

// Why a transaction failed, in the client's words: the C64's side's own,
// but for the 0x10 the client sends twice. A refused file
// (TransferOutcome::OpenError) each verb words itself, by what the server
// could not do rather than by its packet's name.
std::string FailureText(const TransferResult& result);

} // namespace torvane
