#!/usr/bin/env bash
# Runs the web page's tests in Debian's chromium, driven by playwright-core
# from npm at the version tests/browser/package-lock.json pins. The package
# is installed into, and cached in, the build folder: once it is there,
# later runs need no network.
# Usage: browser-tests.sh SOURCE_DIR BUILD_DIR TORVANE CLIENT
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath "$2")/browser-tests
export TORVANE_BIN=$(realpath "$3") TORVANE_CLIENT_BIN=$(realpath "$4")

for tool in node npm /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "browser-tests: $tool is missing (tools/install-deps.sh tests)" >&2; exit 1; }
done

mkdir -p "$work"
# The tests run from the build folder, where their package is.
cp "$source_dir"/tests/browser/{package.json,package-lock.json,*.mjs,*.png} "$work"/
if ! cmp -s "$work/package-lock.json" "$work/node_modules/.installed-lock" 2>/dev/null; then
  (cd "$work" && npm ci --cache "$work/npm-cache" --prefer-offline --no-audit --no-fund --loglevel=error)
  cp "$work/package-lock.json" "$work/node_modules/.installed-lock"
fi
cd "$work"
exec node --test --test-concurrency=1 ./*.test.mjs
