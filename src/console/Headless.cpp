// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/Headless.h"

#include "console/ConsoleOperator.h"
#include "console/LineBacklog.h"
#include "console/StandardOutput.h"
#include "console/StopRequests.h"
#include "server/ErrorText.h"
#include "server/OperatorFanOut.h"
#include "server/hostfs/DriveMap.h"
#include "server/hostfs/HostPath.h"

#include <exception>
#include <iostream>

namespace torvane {

// Lines the reader has not taken by the end are offered once more, and
// then lost rather than awaited: a stop request ends the program at once.
int RunHeadless(const HeadlessOptions& options)
{
    const std::unique_ptr<NonBlockingOutput> output = OpenStandardOutput();
    LineBacklog lines(*output, NativeLineEnd);
    ConsoleOperator op(lines, options.portIndex, options.protectDeleting, options.verbose, InstallStopRequests());
    OperatorFanOut fanOut(ServerOperator{op, op, nullptr, nullptr, &op, &op}, options.watcher);
    const ServerOperator combined = fanOut.Combined();
    ServerStack stack(combined, op, options.settings);
    if (options.watcher)
        options.watcher->ProtectDeletingSet(options.protectDeleting);
    try {
        const std::string portName(PortNames.at(size_t(options.portIndex)));
        lines.Write("Serving " + ServedDrives(AbsoluteFolder(options.settings.servedFolder), options.settings.drives) +
                    " on " + portName + " = " + options.settings.devices.PathOf(portName));
        for (const std::string& notice : options.notices)
            combined.log.LogLine(notice);
        // True when it served and was stopped; false when the port failed.
        const int status = stack.Serve() ? 0 : 1;
        lines.Drain();
        return status;
    } catch (const std::exception& error) {
        lines.Drain();
        std::cerr << ErrorText(error.what()) << std::endl;
        return 1;
    }
}

} // namespace torvane
