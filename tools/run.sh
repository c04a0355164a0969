#!/usr/bin/env bash
# Opens the window when there is a display, otherwise serves headless;
# says which, and on which device.
set -euo pipefail
build=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the Torvane window ($build/torvane $*)"
  exec "$build/torvane" "$@"
fi
echo "No display: serving headless ($build/torvane --headless $*)"
echo "Waiting on the device of the chosen port (default COM1 = /dev/ttyS0; change with --device COM1=PATH). Ctrl+C stops."
exec "$build/torvane" --headless "$@"
