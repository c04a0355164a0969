// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial/SerialDevice.h"

#include "link/SystemError.h"
#include "link/serial/SerialOpenFailure.h"
#include "link/serial/win32/ComHandlePort.h"

#include <windows.h>

namespace torvane {

namespace {

// How long one read may wait for the first byte when the port holds none:
// short enough that every wait turn still processes messages and checks its
// limit, long enough that an idle server does not keep a core busy.
constexpr DWORD ReadWaitMs = 5;

// "COM10" and up are no DOS device names: they are opened as "\\.\COM10",
// which works for COM1-COM9 as well.
std::string DeviceName(const std::string& path)
{
    const bool comName = path.size() > 3 && _strnicmp(path.c_str(), "COM", 3) == 0 &&
                         path.find_first_not_of("0123456789", 3) == std::string::npos;
    return comName ? "\\\\.\\" + path : path;
}

// 115200 8N1, output waiting for CTS, DTR held off and RTS on; every other
// field as the system keeps it. Errors name the port: the user may not know
// which one a port name stands for.
void SetLine(HANDLE port, DCB dcb, const std::string& path)
{
    dcb.BaudRate = CBR_115200;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fOutxCtsFlow = 1;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = 0;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(port, &dcb))
        throw SystemError(int(GetLastError()), path);
}

// A read returns at once with whatever the port holds, or waits up to
// ReadWaitMs for a first byte; a write of n bytes is given n + 1 ms.
void SetTimeouts(HANDLE port, COMMTIMEOUTS timeouts, const std::string& path)
{
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = ReadWaitMs;
    timeouts.WriteTotalTimeoutMultiplier = 1;
    timeouts.WriteTotalTimeoutConstant = 1;
    if (!SetCommTimeouts(port, &timeouts))
        throw SystemError(int(GetLastError()), path);
}

} // namespace

// A port is opened for this program alone (no sharing).
std::unique_ptr<Device> OpenSerialDevice(const std::string& path, PortFailure& failure)
{
    const HANDLE port =
        CreateFileA(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        failure = SerialOpenFailure(path, int(GetLastError()));
        return nullptr;
    }
    DCB line{};
    line.DCBlength = sizeof line;
    COMMTIMEOUTS timeouts{};
    if (!GetCommState(port, &line) || !GetCommTimeouts(port, &timeouts)) {
        const DWORD error = GetLastError();
        CloseHandle(port);
        // What opened has no line to set: a file, NUL.
        throw SystemError(int(error), path + " is not a serial port");
    }
    // From here on the port is given back as it was found, whatever fails.
    auto opened = std::make_unique<ComHandlePort>(port, line, timeouts);
    SetLine(port, line, path);
    SetTimeouts(port, timeouts, path);
    return opened;
}

std::unique_ptr<Device> OpenSerialDevice(const std::string& path)
{
    PortFailure ignored;
    return OpenSerialDevice(path, ignored);
}

} // namespace torvane
