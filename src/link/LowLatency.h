#pragma once

namespace torvane {

// Asks the serial driver to hand on received bytes at once rather than
// gather them for a while: most USB adapters otherwise hold them back for
// up to 16 ms, which each packet of the protocol would wait out. True when
// the driver took the request; a device without the setting (a
// pseudo-terminal, a driver that does not offer it) is left as it is.
bool RequestLowLatency(int fd);

} // namespace torvane
