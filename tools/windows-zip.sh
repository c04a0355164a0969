#!/usr/bin/env bash
# make windows-zip: the two Windows programs with the README and the
# licence, in one zip file in the Windows build folder.
set -euo pipefail
build=$1
version=$(sed -n 's/^project(torvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=torvane-$version-windows
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/torvane.exe" "$build/torvane.exe"
x86_64-w64-mingw32-strip -o "$stage/torvane-client.exe" "$build/torvane-client.exe"
cp README.md "$stage/"
licence=$(ls LICENSE* COPYING* LICENCE* 2>/dev/null || true)
if [ -z "$licence" ]; then
  echo "No licence file at the top of the source tree: the zip needs one" >&2
  exit 1
fi
cp $licence "$stage/"
(cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "Packed $build/$name.zip:"
(cd "$build" && cmake -E tar tf "$name.zip")
