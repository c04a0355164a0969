#!/usr/bin/env bash
# Opens the window when there is a display, otherwise serves headless;
# says which, and on which device.
set -euo pipefail
build=$1
shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the Torvane window: $build/torvane $*"
  exec "$build/torvane" "$@"
fi

# The port and device the headless server will wait on, as its options say.
port=COM1
declare -A devices=([COM1]=/dev/ttyS0 [COM2]=/dev/ttyS1 [COM3]=/dev/ttyS2 [COM4]=/dev/ttyS3
                    [LPT1]=/dev/parport0 [LPT2]=/dev/parport1)
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --port) port=${args[i + 1]:-$port} ;;
    --port=*) port=${args[i]#--port=} ;;
    --device) assignment=${args[i + 1]:-} ;&
    --device=*) assignment=${assignment:-${args[i]#--device=}}
                name=${assignment%%=*}; devices[${name^^}]=${assignment#*=}; assignment= ;;
  esac
done
port=${port^^}
echo "No display: serving headless on $port (${devices[$port]:-unknown device}): $build/torvane --headless $*"
echo "Change the device with ARGS=\"--device $port=/dev/ttyUSB0\"; Ctrl+C stops."
exec "$build/torvane" --headless "$@"
