#pragma once

class QWidget;

namespace torvane {

// SIGINT, SIGTERM and SIGHUP close `window` as its close box does, so that
// the program ends as Quit ends it: the server stops and the port is given
// back as it was found.
void CloseOnStopSignals(QWidget& window);

} // namespace torvane
