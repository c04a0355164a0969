// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/BytePort.h"
#include "link/PortEvents.h"
#include "link/PortFailure.h"
#include "link/TickSource.h"
#include "link/device/Device.h"
#include "link/network/NetworkEndpoint.h"

#include <memory>

namespace torvane {

// The server's port on a network device: a listener bound now, or a
// connection out to a name resolved now; the connections come later, each
// one as the cable plugged in, and each one dropped once it has taken no
// byte for a while by `ticks` (StallWatchedConnection). Logs what it
// opened. Null, with the reason in `failure`, when the address cannot be
// bound or the name not resolved.
std::unique_ptr<BytePort> OpenNetworkPort(const NetworkEndpoint& endpoint, PortEvents& events, TickSource& ticks,
                                          PortFailure& failure);

// One connection out, for the client: each address of the name in turn,
// each given `timeoutMs` to answer. Null, with the reason in `failure`, when
// none does.
std::unique_ptr<Device> ConnectOnce(const NetworkEndpoint& endpoint, int timeoutMs, PortFailure& failure);

} // namespace torvane
