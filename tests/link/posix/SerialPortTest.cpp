// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "link/PortChoice.h"
#include "link/SystemError.h"
#include "link/device/posix/FdPort.h"
#include "link/serial/SerialDevice.h"
#include "link/serial/SerialOpenFailure.h"
#include "support/PortReads.h"
#include "support/TempDir.h"

#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace torvane;
using namespace torvane::test;

TEST(SerialPort, PseudoTerminalIsSetUpRawAndCarriesBytesBothWays)
{
    Pty pty;
    // OpenSerialDevice returns null when it cannot open the path, and the assertion stops the test
    // before anything below uses the port.
    auto port = OpenSerialDevice(pty.slavePath());
    ASSERT_NE(port, nullptr);

    // The settings as the slave now reports them.
    // Exclusive: root may still open it, so ask the line itself.
    const int probe = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    // The probe open may be refused while the port holds the line exclusively, so the flag is only
    // checked when a second open got through; TIOCGEXCL reports 1 while the exclusive flag is set.
    int exclusive = 0;
    if (probe >= 0) {
        ASSERT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
        ::close(probe);
        EXPECT_EQ(exclusive, 1);
    }
    termios tio{};
    // The settings are read through the master, so the slave is not opened again: 115200 baud,
    // eight data bits, no parity, one stop bit, RTS/CTS flow control, and neither canonical input
    // nor echo.
    ASSERT_EQ(tcgetattr(pty.masterFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, unsigned(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);

    FdPort master(pty.ReleaseMaster());
    // Newline, carriage return, XON, XOFF and 0xFF are bytes that a cooked or
    // software-flow-controlled line would alter or swallow; each goes one way and its complement
    // comes back, so a reply cannot pass for an echo of the same byte.
    for (const uint8_t b : {0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF}) {
        ASSERT_TRUE(master.TryWrite(b));
        uint8_t got = 0;
        ASSERT_TRUE(ReadWithin(*port, got));
        EXPECT_EQ(got, b);
        ASSERT_TRUE(port->TryWrite(uint8_t(~b)));
        ASSERT_TRUE(ReadWithin(master, got));
        EXPECT_EQ(got, uint8_t(~b));
    }
}

TEST(SerialPort, MissingDeviceGivesNoPort)
{
    // Unlike /dev/null below, a missing device gives a null port rather than an exception.
    EXPECT_EQ(OpenSerialDevice("/nonexistent/ttyS9"), nullptr);
}

TEST(SerialPort, DeviceThatIsNotASerialLineRaisesTheSystemErrorNamingIt)
{
    // /dev/null opens but rejects terminal ioctls with ENOTTY (25), so the overload without a
    // PortFailure throws; what() puts the code line before the detail, which Detail() returns
    // alone.
    try {
        OpenSerialDevice("/dev/null");
        FAIL() << "expected a SystemError";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.Code(), ENOTTY);
        EXPECT_STREQ(error.what(),
                     "System Error.  Code: 25.\n/dev/null is not a serial port: Inappropriate ioctl for device");
        EXPECT_EQ(error.Detail(), "/dev/null is not a serial port: Inappropriate ioctl for device");
    }
}

TEST(SerialPort, MissingDeviceSaysWhereTheAdaptersAreListed)
{
    PortFailure failure;
    // With a PortFailure the same kind of case is reported through it, and the text says where the
    // plugged-in adapters are listed.
    EXPECT_EQ(OpenSerialDevice("/nonexistent/ttyUSB0", failure), nullptr);
    EXPECT_EQ(
        failure.Text(),
        "/nonexistent/ttyUSB0: No such file or directory; ls /dev/serial/by-id/ lists the serial adapters plugged in");
}

// The fix for a device the user may not open names the group that may,
// when there is one: dialout on Debian, uucp elsewhere.
TEST(SerialPort, PermissionFixNamesTheDevicesGroupWhereItGrantsAccess)
{
    // The file belongs to owner 0 and the dialout group, so only its group bits decide whether
    // joining that group would grant access.
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    test::TempDir dir;
    const auto device = dir.Write("ttyUSB0", {});
    ASSERT_EQ(chown(device.c_str(), 0, dialout->gr_gid), 0);
    // Only 0660 gives the group read and write. 0600 gives the group nothing and 0640 gives it
    // only read, so those cases get the bare errno text with no group advice.
    const struct {
        mode_t mode;
        std::string text;
    } cases[] = {
        {0660, device.string() + ": Permission denied; add your user to the dialout group (sudo usermod -aG dialout "
                                 "$USER), then log in again"},
        {0600, device.string() + ": Permission denied"},
        {0640, device.string() + ": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0);
        // The failure is built straight from the path and EACCES, so its text depends only on the
        // file's mode and group, not on an open that really failed.
        EXPECT_EQ(SerialOpenFailure(device.string(), EACCES).Text(), c.text);
    }
}

TEST(SystemError, CodeZeroHasItsOwnText)
{
    // Code 0 has no errno text, so a fixed sentence stands in place of the "System Error.  Code:"
    // form.
    EXPECT_STREQ(SystemError(0).what(), "A call to an OS function failed");
}

TEST(DeviceMap, DefaultsAndOverrides)
{
    DeviceMap devices;
    // COM and LPT names count from one and device numbers from zero: COM4 is ttyS3 and LPT2 is
    // parport1.
    EXPECT_EQ(devices.PathOf("COM1"), "/dev/ttyS0");
    EXPECT_EQ(devices.PathOf("COM4"), "/dev/ttyS3");
    EXPECT_EQ(devices.PathOf("LPT2"), "/dev/parport1");
    // The port name matches without regard to case, so "com2" overrides COM2.
    devices.Override("com2=/dev/ttyUSB0");
    EXPECT_EQ(devices.PathOf("COM2"), "/dev/ttyUSB0");
    // Each entry is rejected: one with no "=", one with an empty path, an unknown port name, and
    // one with an empty name.
    for (const char* bad : {"COM1", "COM1=", "COM9=/dev/x", "=/dev/x"})
        EXPECT_THROW(devices.Override(bad), std::invalid_argument) << bad;
}

TEST(SerialPort, IsHeldAgainstAnotherProgramEvenAsRootAndGivenBackAsItWasFound)
{
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.masterFd(), &before), 0);
    // Canonical mode and echo are switched on so the restore check can tell the found settings
    // from the raw ones the port applies.
    before.c_lflag |= ICANON | ECHO; // as a terminal is found, not as the cable needs it
    ASSERT_EQ(tcsetattr(pty.masterFd(), TCSANOW, &before), 0);
    // Reading the settings back gives the values the driver actually kept, and those are what the
    // comparison uses.
    ASSERT_EQ(tcgetattr(pty.masterFd(), &before), 0);

    PortFailure failure;
    auto port = OpenSerialDevice(pty.slavePath(), failure);
    ASSERT_NE(port, nullptr);
    // Root passes the terminal's exclusive mode; the lock stops it.
    PortFailure second;
    // Per the comment above, root passes the terminal's exclusive mode, so this second open is
    // refused by the first port's lock and gets the in-use text.
    EXPECT_EQ(OpenSerialDevice(pty.slavePath(), second), nullptr);
    EXPECT_EQ(second.Text(), pty.slavePath() + ": in use by another program; close that program (on some systems a "
                                               "modem manager probes a newly plugged serial device for a while: try "
                                               "again in a moment)");

    // Destroying the port must put back every flag, the speed and the control characters as they
    // were found, and clear the exclusive flag so the path opens again.
    port.reset();
    termios after{};
    ASSERT_EQ(tcgetattr(pty.masterFd(), &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
    const int probe = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    int exclusive = 1;
    ASSERT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(probe);
    EXPECT_NE(OpenSerialDevice(pty.slavePath(), failure), nullptr) << "free again";
}
