#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the server without the window in a folder of its own and checks
# that it links no Qt or X library, refuses the window with status 2, and
# serves a load end to end.
# Usage: check-headless-build.sh SOURCE_DIR LOAD_CHECK
#   LOAD_CHECK: the test program that runs one load against TORVANE_OTHER_SERVER
set -euo pipefail
source_dir=$(realpath "$1")
load_check=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-headless-build: $*" >&2
  exit 1
}

cmake -S "$source_dir" -B "$work/build" -G Ninja -DTORVANE_WINDOW=OFF -DTORVANE_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure failed"; }
cmake --build "$work/build" --target torvane >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build failed"; }
server=$work/build/torvane

libraries=$(ldd "$server")
if grep -Ei 'libQt|libX11|libxcb|libGL' <<<"$libraries"; then
  fail "the server without the window links the libraries above"
fi
echo "Links only: $(awk '{ print $1 }' <<<"$libraries" | tr '\n' ' ')"

status=0
errors=$("$server" --port COM2 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "asked for the window it exits $status"
[ "$errors" = "torvane: this build has no window: run torvane --headless --port COM2
Try 'torvane --help' for more information." ] || fail "asked for the window it says: $errors"
help=$("$server" --help)
grep -q "This build has no window" <<<"$help" || fail "--help does not say that the build has no window"
! grep -q -- --start <<<"$help" || fail "--help offers --start, which a build without the window has nothing for"

TORVANE_OTHER_SERVER=$server "$load_check"
echo "check-headless-build: the server builds without Qt and serves"
