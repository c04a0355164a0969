#!/usr/bin/env bash
# make test-windows: the Windows build's unit tests under Wine, then the
# Windows programs under Wine against the Linux ones, over pseudo-terminals
# wired to Wine's COM ports and over loopback TCP (tests/wine). Arguments:
# the Linux and the Windows build folders. Each part is given ten minutes;
# both take well under one.
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")

# A fresh prefix for every run, kept quiet. Its wineserver stays up for the
# whole run: a wineserver that starts anew has Wine link the COM ports to
# /dev/ttyS* again, over the links that the tests make to their cables.
export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
echo "Making a fresh Wine prefix in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p >"$windows/wineserver.log" 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1

timeout 600 wine "$windows/tests/win32/torvane-unit-tests.exe"

TORVANE_EXE=$windows/torvane.exe TORVANE_CLIENT_EXE=$windows/torvane-client.exe \
  timeout 600 "$linux/tests/torvane-wine-tests"
