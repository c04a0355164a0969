// SPDX-License-Identifier: GPL-3.0-or-later
#include "wine/WineSupport.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace torvane::test {

namespace {

// Gives the variable's value, or an empty string when it is unset, so callers and SetUp treat
// unset and empty alike.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::vector<std::string> WindowsServerCommand()
{
    // Wine runs the program named by the environment; SetUp has already failed the test if that
    // name is empty.
    return {"/usr/bin/wine", Environment("TORVANE_EXE")};
}

std::vector<std::string> WindowsClientCommand()
{
    return {"/usr/bin/wine", Environment("TORVANE_CLIENT_EXE")};
}

std::vector<std::string> WindowsWindowCommand()
{
    return {"/usr/bin/wine", Environment("TORVANE_WINDOW_EXE")};
}

std::vector<std::string> WindowProbeCommand()
{
    return {"/usr/bin/wine", Environment("TORVANE_PROBE_EXE")};
}

std::string WinePath(const std::filesystem::path& path)
{
    // Drive Z is the Linux root, so an absolute path such as /tmp/x/y becomes Z:\tmp\x\y.
    std::string name = "Z:" + path.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The link lives in the prefix's dosdevices folder, e.g. "com1" there, which Wine uses for its
// COM1.
DeviceLink::DeviceLink(const std::string& name, const std::string& target)
    : link_(std::filesystem::path(Environment("WINEPREFIX")) / "dosdevices" / name)
{
    Retarget(target);
}

DeviceLink::~DeviceLink()
{
    std::filesystem::remove(link_);
}

// The old link goes first, since create_symlink fails on a path that already exists.
void DeviceLink::Retarget(const std::string& target) const
{
    std::filesystem::remove(link_);
    std::filesystem::create_symlink(target, link_);
}

std::string ListeningPort(const std::string& output)
{
    std::smatch found;
    if (std::regex_search(output, found, std::regex("Listening on 127\\.0\\.0\\.1:([0-9]+)\r?\n")))
        return found[1];
    return {};
}

std::string ComparableLog(std::string log, const std::filesystem::path& served)
{
    log = std::regex_replace(log, std::regex("\r\n"), "\n");
    for (const std::string& form : {WinePath(served), served.string()})
        for (size_t at; (at = log.find(form)) != std::string::npos;)
            log.replace(at, form.size(), "SERVED");
    // Ports the system chose differ from run to run, so each becomes PORT and logs from both
    // builds compare equal.
    return std::regex_replace(log, std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:PORT");
}

// Each ASSERT ends the test at once when a variable is unset, naming what it should hold.
void UnderWine::SetUp()
{
    ASSERT_FALSE(Environment("TORVANE_EXE").empty()) << "TORVANE_EXE names torvane.exe (make test-windows sets it)";
    ASSERT_FALSE(Environment("TORVANE_CLIENT_EXE").empty())
        << "TORVANE_CLIENT_EXE names torvane-client.exe (make test-windows sets it)";
    ASSERT_FALSE(Environment("TORVANE_WINDOW_EXE").empty() || Environment("TORVANE_PROBE_EXE").empty())
        << "TORVANE_WINDOW_EXE and TORVANE_PROBE_EXE name torvane-window.exe and its probe (make test-windows sets "
           "them)";
    ASSERT_FALSE(Environment("WINEPREFIX").empty()) << "WINEPREFIX names the Wine prefix (make test-windows sets it)";
}

} // namespace torvane::test
