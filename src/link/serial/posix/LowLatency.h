// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace torvane {

// Asks the serial driver to hand on received bytes at once rather than
// gather them for a while: most USB adapters otherwise hold them back for
// up to 16 ms, which each packet of the protocol would wait out. A device
// without the setting (a pseudo-terminal, a driver that does not offer it)
// is left as it is. True when this call switched it on, so that it can be
// switched off again when the device is given back.
bool SwitchOnLowLatency(int fd);
void SwitchOffLowLatency(int fd);

} // namespace torvane
