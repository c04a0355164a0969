// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is shown on Windows: the system's error texts, and the
// run-time library's file errors by their Win32 codes.
#include "link/PortFailure.h"
#include "link/SystemError.h"
#include "link/SystemPortOpener.h"
#include "link/serial/SerialDevice.h"
#include "link/serial/SerialOpenFailure.h"
#include "server/FileError.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace torvane;

TEST(WindowsErrors, SystemErrorsCarryTheCodeAndTheSystemsDescription)
{
    EXPECT_STREQ(SystemError(ERROR_ACCESS_DENIED).what(), "Win32 Error.  Code: 5.\nAccess denied");
    EXPECT_STREQ(SystemError(0).what(), "A Win32 API function failed");
    EXPECT_STREQ(SystemError(ERROR_ACCESS_DENIED, "COM3").what(), "Win32 Error.  Code: 5.\nCOM3: Access denied");
    EXPECT_EQ(SystemError(ERROR_ACCESS_DENIED, "COM3").Detail(), "COM3: Access denied");
    EXPECT_EQ(PortFailure({"COM1", "", ERROR_FILE_NOT_FOUND}).Text(), "COM1: File not found");
}

TEST(WindowsErrors, FileErrorsHaveTheRunTimeLibrarysTexts)
{
    const std::pair<int, const char*> cases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_ACCESS_DENIED, "File access denied"},
        {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {ERROR_DISK_FULL, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, "Disk full"},
        {ERROR_CRC, "I/O error 23"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(FileError(code).what(), text) << code;
    EXPECT_STREQ(FileError::DiskFull().what(), "Disk full");
}

// Windows gives a program no way to the parallel port's registers.
TEST(WindowsPorts, AParallelPortSaysWhyItCannotBeHadAndAMissingComPortIsNone)
{
    DeviceMap devices;
    devices.Override("LPT2=io");
    SystemPortOpener opener{devices};
    PortFailure failure;
    const std::string noAccess = "Windows gives this program no access to the parallel port's registers";
    for (const auto& [port, tried] : {std::pair{"LPT1", "LPT1"}, std::pair{"LPT2", "I/O ports 0x278-0x279"}}) {
        EXPECT_EQ(opener.OpenParallel(port, failure), nullptr);
        EXPECT_EQ(failure.device, tried);
        EXPECT_EQ(failure.Text(), std::string(tried) + ": " + noAccess);
    }
    EXPECT_EQ(OpenSerialDevice("COM77"), nullptr);
    EXPECT_EQ(OpenSerialDevice("\\\\.\\COM78", failure), nullptr);
    EXPECT_EQ(failure.Text(),
              "\\\\.\\COM78: File not found; the Device Manager lists the serial ports under \"Ports (COM & LPT)\"");
}

// Windows answers "access denied" for a port that another program holds
// (Wine lets both have it, so this is the only place the words are seen).
TEST(WindowsPorts, APortHeldElsewhereSaysSoAndWhatToDo)
{
    for (const int code : {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION})
        EXPECT_EQ(SerialOpenFailure("COM3", code).Text(), "COM3: in use by another program; close that program");
}

// What opens but has no line to set is named as no serial port.
TEST(WindowsPorts, ADeviceThatIsNoSerialPortIsNamedInTheError)
{
    try {
        OpenSerialDevice("NUL");
        ADD_FAILURE() << "NUL opened as a serial port";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.Detail().rfind("NUL is not a serial port: ", 0), 0u) << error.Detail();
    }
}
