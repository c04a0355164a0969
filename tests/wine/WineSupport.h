// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace torvane::test {

// What the tests under Wine share. `make test-windows` runs them with
// TORVANE_EXE and TORVANE_CLIENT_EXE naming the Windows programs and
// WINEPREFIX a prefix made for the run, whose wineserver stays up.

// The Windows programs as a command line starts them: through Wine.
std::vector<std::string> WindowsServerCommand();
std::vector<std::string> WindowsClientCommand();
// torvane-window.exe, and the probe that reads its log and clicks its Quit
// from outside (tests/winwindow/WindowProbe.cpp).
std::vector<std::string> WindowsWindowCommand();
std::vector<std::string> WindowProbeCommand();

// Wine's name of a Linux path: drive Z is the Linux root.
std::string WinePath(const std::filesystem::path& path);

// Points the prefix's device `name` ("com1") at `target`, as a user would
// wire a port; the link goes again at the end.
class DeviceLink {
public:
    DeviceLink(const std::string& name, const std::string& target);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;
    // Points it elsewhere, as a device plugged back in gets a new node.
    void Retarget(const std::string& target) const;

private:
    std::filesystem::path link_;
};

// The port of the "Listening on 127.0.0.1:PORT" line in a server's output;
// empty when there is none.
std::string ListeningPort(const std::string& output);

// A server's log as both builds can be compared by: line ends as on Linux,
// the served folder (in either form) as SERVED, ports on loopback as PORT.
std::string ComparableLog(std::string log, const std::filesystem::path& served);

// Every test under Wine: it fails at once, saying why, where the Windows
// build or the prefix is not there.
class UnderWine : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace torvane::test
