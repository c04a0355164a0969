#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the window when there is a display and the build has one, otherwise
# serves headless; torvane's first line then names the folder, port and device.
set -euo pipefail
build=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && ! grep -qx 'TORVANE_WINDOW:BOOL=OFF' "$build/CMakeCache.txt"; then
  echo "Opening the Torvane window: $build/torvane $*"
  exec "$build/torvane" "$@"
fi
echo "Serving headless: $build/torvane --headless $*"
echo "Change the device with ARGS=\"--device COM1=/dev/ttyUSB0\"; Ctrl+C stops."
exec "$build/torvane" --headless "$@"
