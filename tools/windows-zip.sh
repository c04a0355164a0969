#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make windows-zip: the Windows programs with the README and its picture
# and the licence, in one zip file in the Windows build folder.
set -euo pipefail
build=$1
version=$(sed -n 's/^project(torvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=torvane-$version-windows
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
for program in torvane torvane-window torvane-client; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/$program.exe"
done
cp README.md "$stage/"
mkdir -p "$stage/docs"
cp docs/windows-window.png "$stage/docs/"
licence=$(ls LICENSE* COPYING* LICENCE* 2>/dev/null || true)
if [ -z "$licence" ]; then
  echo "No licence file at the top of the source tree: the zip needs one" >&2
  exit 1
fi
cp $licence "$stage/"
(cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "Packed $build/$name.zip:"
(cd "$build" && cmake -E tar tf "$name.zip")
