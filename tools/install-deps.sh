#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a build needs, only those that are missing,
# as root or through sudo. Give the parts the build has:
#   core     the compiler, CMake and what the headless server needs (its
#            web page's HTTP library too)
#   window   Qt and the fonts of the window
#   tests    GoogleTest, the benchmark library, the tools the checks of
#            the package and of the build without Qt use, cc1541 and
#            cbmconvert, which make and read the disk images of the tests, and
#            chromium with Node.js and npm for the web page's browser tests
#   package  what `make deb` needs to compute the dependencies
#   fuzz     clang and libFuzzer, for `make fuzz`
#   windows  the mingw-w64 cross-compiler, GoogleTest's sources, Python
#            (for the icon) and Wine, for `make windows` and `make test-windows`
#   screenshot  Xvfb, Wine's fonts and ImageMagick, for `make windows-screenshot`
# Without arguments: all but fuzz and windows.
set -euo pipefail

declare -A parts=(
  [core]="cmake ninja-build g++ pkg-config libcli11-dev libcpp-httplib-dev"
  [window]="qt6-base-dev libgl-dev fonts-arkpandora fonts-dejavu-core"
  [tests]="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dpkg-dev file lintian man-db systemd cc1541 cbmconvert chromium nodejs npm"
  [package]="dpkg-dev file"
  [fuzz]="clang libclang-rt-14-dev"
  [windows]="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest python3 wine wine64"
  [screenshot]="xvfb xauth fonts-wine imagemagick"
)

chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=(core window tests package)
packages=()
for part in "${chosen[@]}"; do
  if [ -z "${parts[$part]+set}" ]; then
    echo "install-deps.sh: unknown part '$part' (use: ${!parts[*]})" >&2
    exit 2
  fi
  read -ra more <<<"${parts[$part]}"
  packages+=("${more[@]}")
done

# A package counts as there when it is installed, or when one installed
# provides it (a Node.js package that brings its own npm does).
provided=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null | awk '/^ii/ { $1 = ""; print }' |
  tr ',' '\n' | awk '{ print $1 }' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || [[ $provided == *" $p "* ]] ||
    missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
