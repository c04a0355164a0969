#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make test-windows: the Windows build's unit tests under Wine, the window's
# in-process tests, then the Windows programs under Wine against the Linux
# ones, over pseudo-terminals wired to Wine's COM ports and over loopback
# TCP (tests/wine). Arguments: the Linux and the Windows build folders.
# Each part is given ten minutes; all take about a minute.
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")

# Wine draws its windows on a display of its own, Xvfb's, whatever display
# the caller has.
if [ -z "${TORVANE_UNDER_XVFB:-}" ]; then
  TORVANE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# A fresh prefix for every run, kept quiet. Its wineserver stays up for the
# whole run: a wineserver that starts anew has Wine link the COM ports to
# /dev/ttyS*, over the links that the tests make to their cables.
export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
echo "Making a fresh Wine prefix in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p >"$windows/wineserver.log" 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1
# Windows in a desktop that Wine draws, frames and all, as on Windows; Wine
# would otherwise wait for a window manager at every window it shows. It
# counts from the next start of the prefix, before any COM port is linked.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wineserver -k
wineserver -p >>"$windows/wineserver.log" 2>&1

timeout 600 wine "$windows/tests/win32/torvane-unit-tests.exe"

# The window's tests serve COM1 to a C64 they play on COM2: a simulated
# cable joins the two.
coproc cable { exec "$linux/torvane-cable-sim"; }
read -r _ first <&"${cable[0]}"
read -r _ second <&"${cable[0]}"
ln -sfn "$first" "$WINEPREFIX/dosdevices/com1"
ln -sfn "$second" "$WINEPREFIX/dosdevices/com2"
timeout 600 wine "$windows/tests/winwindow/torvane-winwindow-tests.exe"
kill "$cable_PID"
rm "$WINEPREFIX/dosdevices/com1" "$WINEPREFIX/dosdevices/com2"

TORVANE_EXE=$windows/torvane.exe TORVANE_WINDOW_EXE=$windows/torvane-window.exe \
  TORVANE_CLIENT_EXE=$windows/torvane-client.exe TORVANE_PROBE_EXE=$windows/tests/winwindow/torvane-window-probe.exe \
  timeout 600 "$linux/tests/torvane-wine-tests"
