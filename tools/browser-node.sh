#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs node on the web page's browser scripts in tests/browser (the tests,
# or the README's screenshots), against the programs of a build, with
# playwright-core from npm at the version tests/browser/package-lock.json
# pins, driving Debian's chromium. The package is installed into, and
# cached in, the build folder: once it is there, later runs need no network.
# Usage: browser-node.sh SOURCE_DIR BUILD_DIR TORVANE CLIENT NODE_ARGUMENTS...
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath "$2")/browser-tests
export TORVANE_BIN=$(realpath "$3") TORVANE_CLIENT_BIN=$(realpath "$4")
export TORVANE_CABLE_SIM_BIN=$(realpath "$2")/torvane-cable-sim
shift 4

for tool in node npm /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "browser-node: $tool is missing (tools/install-deps.sh tests)" >&2; exit 1; }
done

mkdir -p "$work"
# The scripts run from the build folder, where their package is.
cp "$source_dir"/tests/browser/{package.json,package-lock.json,*.mjs,*.png} "$work"/
if ! cmp -s "$work/package-lock.json" "$work/node_modules/.installed-lock" 2>/dev/null; then
  (cd "$work" && npm ci --cache "$work/npm-cache" --prefer-offline --no-audit --no-fund --loglevel=error)
  cp "$work/package-lock.json" "$work/node_modules/.installed-lock"
fi
cd "$work"
exec node "$@"
