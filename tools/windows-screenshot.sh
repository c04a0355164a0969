#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make windows-screenshot: the README's picture of the Windows window, as
# torvane-window.exe draws it under Wine on Xvfb, serving and waiting for
# the C64. Arguments: the Windows build folder and the picture to write.
set -euo pipefail
windows=$(realpath "$1")
picture=$(realpath -m "$2")

if [ -z "${TORVANE_UNDER_XVFB:-}" ]; then
  TORVANE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

export WINEPREFIX=$windows/screenshot-prefix WINEDEBUG=-all
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1
# Every window in a desktop that Wine draws, frames and all, as Windows
# would; it counts from the next start of the prefix.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wineserver -k
wineserver -p >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/C64"

wine "$windows/torvane-window.exe" --start --dir 'C:\C64' --device COM1=listen:25232 &
if ! wine "$windows/tests/winwindow/torvane-window-probe.exe" wait "Waiting for command from C64..."; then
  echo "The window did not come up" >&2
  exit 1
fi
sleep 1 # the last paint
# The window's frame where the layout puts it (src/serverwindow/WindowLayout.h).
import -window root -crop 425x368+331+284 +repage "$picture"
wine "$windows/tests/winwindow/torvane-window-probe.exe" quit
wait
echo "Wrote $picture"
