// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/SerialOpenFailure.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>

namespace torvane {

namespace {

// Serial devices are opened through their group (dialout on Debian): the
// fix names the device's own group, and only where that group may read and
// write it.
std::string GroupFix(const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0 || (status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    const group* owner = ::getgrgid(status.st_gid);
    if (owner == nullptr)
        return {};
    const std::string name = owner->gr_name;
    return "add your user to the " + name + " group (sudo usermod -aG " + name + " $USER), then log in again";
}

} // namespace

PortFailure SerialOpenFailure(const std::string& path, int code)
{
    PortFailure failure{path, "", code};
    switch (code) {
    case EBUSY:
        // Another program's exclusive mode or lock: the system's words say
        // less than ours.
        failure.reason = "in use by another program";
        failure.fix = "close that program (on some systems a modem manager probes a newly plugged serial device "
                      "for a while: try again in a moment)";
        break;
    case EACCES: failure.fix = GroupFix(path); break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO: // a serial port the machine has a node for but no hardware behind
        failure.fix = "ls /dev/serial/by-id/ lists the serial adapters plugged in";
        break;
    default: break;
    }
    return failure;
}

} // namespace torvane
