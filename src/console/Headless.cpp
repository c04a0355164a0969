#include "console/Headless.h"

#include "console/ConsoleOperator.h"
#include "console/StopRequests.h"
#include "server/ErrorText.h"
#include "server/hostfs/DriveMap.h"
#include "server/hostfs/HostPath.h"

#include <exception>
#include <iostream>

namespace torvane {

int RunHeadless(const HeadlessOptions& options)
{
    ConsoleOperator op(std::cout, options.portIndex, options.protectDeleting, options.verbose, InstallStopRequests());
    ServerStack stack(ServerOperator{op, op, nullptr, nullptr, &op}, op, options.settings);
    try {
        const std::string portName(PortNames.at(size_t(options.portIndex)));
        std::cout << "Serving " << ServedDrives(AbsoluteFolder(options.settings.servedFolder), options.settings.drives)
                  << " on " << portName << " = "
                  << options.settings.devices.PathOf(portName) << std::endl;
        // True when it served and was stopped; false when the port failed.
        return stack.server.Start() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << ErrorText(error.what()) << std::endl;
        return 1;
    }
}

} // namespace torvane
