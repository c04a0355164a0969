#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built tree into a scratch folder and
# checks it as a user meets it: its files, description and dependencies,
# the programs run from an unpacked copy, the man pages and the README,
# the completion, the service unit, apt's view of installing it, and
# lintian.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

version=$(cached CMAKE_PROJECT_VERSION)
window=$(cached TORVANE_WINDOW)

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(echo "$work"/out/*.deb)
echo "Built $(basename "$deb")"

# Files: exactly these, nothing from the build or the tests.
expected=(
  usr/bin/torvane usr/bin/torvane-client
  usr/lib/systemd/system/torvane@.service
  usr/share/bash-completion/completions/torvane usr/share/bash-completion/completions/torvane-client
  usr/share/doc/torvane/changelog.gz usr/share/doc/torvane/copyright usr/share/doc/torvane/README.md.gz
  usr/share/doc/torvane/examples/torvane.conf
  usr/share/man/man1/torvane.1.gz usr/share/man/man1/torvane-client.1.gz
)
if [ "$window" != OFF ]; then
  expected+=(usr/libexec/torvane/torvane-window usr/share/applications/torvane.desktop
             usr/share/icons/hicolor/32x32/apps/torvane.png usr/share/icons/hicolor/64x64/apps/torvane.png)
fi
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' | grep -v '/$' | sort >"$work/files"
diff -u <(printf '%s\n' "${expected[@]}" | sort) "$work/files" || fail "the package's files differ from the list above"

# Control fields: the build's version; dependencies computed from the binaries.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6)
[ "$window" != OFF ] && needed+=(libqt6widgets6)
for library in "${needed[@]}"; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
echo "Depends: $depends"
[ "$(dpkg-deb -f "$deb" Suggests)" = bash-completion ] || fail "Suggests is not bash-completion"
description=$(dpkg-deb -f "$deb" Description)
for part in "cable or the network" "serial or parallel cable" "VICE" "over a serial device or the network"; do
  [[ $description == *"$part"* ]] || fail "the description does not say '$part': $description"
done

# The programs as installed.
dpkg -x "$deb" "$work/root"
for program in torvane torvane-client; do
  answer=$("$work/root/usr/bin/$program" --version)
  [ "$answer" = "$program $version" ] || fail "$program --version says '$answer'"
done

# torvane finds the installed window program: without a display, that
# program's answer comes back.
if [ "$window" != OFF ]; then
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/torvane" --dir / 2>&1) && status=0 || status=$?
  [ "$status" = 2 ] && [[ $answer == "torvane: no display: "* ]] ||
    fail "the installed torvane does not reach its window program (status $status): $answer"
fi

# Man pages: they render without a warning, and say what an installed
# user needs of the network, emulators and the service.
man_pages=$work/root/usr/share/man/man1
for page in "$man_pages"/*.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
rendered() { LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$man_pages/$1.1.gz" 2>/dev/null | col -b; }
expect_in_page() {
  local page=$1 text
  text=$(rendered "$page")
  shift
  for part in "$@"; do
    grep -qF -- "$part" <<<"$text" || fail "man $page does not say '$part'"
  done
}
example=$work/root/usr/share/doc/torvane/examples/torvane.conf
mapfile -t settings < <(grep -v '^#' "$example")
expect_in_page torvane "COM1=listen:PORT" "COM1=connect:HOST:PORT" "listen:ADDRESS:PORT" "tcp:HOST:PORT" ",ip232" \
  "OVER THE NETWORK" "VICE" "torvane --headless --device COM1=listen:25232" "RsDevice1" "README.md.gz" "${settings[@]}"
expect_in_page torvane-client "--device DEVICE" "connect:HOST:PORT" "tcp:HOST:PORT" ",ip232" "VICE" \
  "torvane-client --device connect:127.0.0.1:25232 ping" "README.md.gz"

# The README, installed: its example settings are the example file's.
readme=$(zcat "$work/root/usr/share/doc/torvane/README.md.gz")
shown=$(awk '/examples\/torvane.conf`:$/ { found = 1; next } found && /^```$/ { if (inside) exit; inside = 1; next } inside' <<<"$readme")
[ "$shown" = "$(cat "$example")" ] || fail "the README's example settings differ from $(basename "$example"):
$shown"

# Completion: a port name and a verb, as bash splits the line.
complete_line() {
  local line=$1
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$2"
  echo "${COMPREPLY[*]}"
}
completions=$work/root/usr/share/bash-completion/completions
answer=$(bash -c "source '$completions/torvane'; $(declare -f complete_line); complete_line 'torvane --port c' _torvane")
[ "$answer" = "COM1 COM2 COM3 COM4" ] || fail "completion of --port gives '$answer'"
answer=$(bash -c "source '$completions/torvane-client'; $(declare -f complete_line);
                  complete_line 'torvane-client --device /dev/null l' _torvane_client")
[ "$answer" = "load" ] || fail "completion of a verb gives '$answer'"
# The client's network forms, where no file's name competes.
mkdir "$work/empty"
answer=$(cd "$work/empty" && bash -c "source '$completions/torvane-client'; $(declare -f complete_line);
                                      complete_line 'torvane-client --device ' _torvane_client" 2>/dev/null)
[[ " $answer " == *" connect: "* && " $answer " == *" tcp: "* ]] ||
  fail "completion of the client's --device does not offer connect: and tcp:: '$answer'"
answer=$(cd "$work/empty" && bash -c "source '$completions/torvane'; $(declare -f complete_line);
                                      complete_line 'torvane --device COM1=l' _torvane" 2>/dev/null)
[ "$answer" = "listen:" ] || fail "completion of the server's --device COM1= gives '$answer'"

# The service unit, its command pointed at the unpacked program.
sed "s|^ExecStart=torvane |ExecStart=$work/root/usr/bin/torvane |" \
  "$work/root/usr/lib/systemd/system/torvane@.service" >"$work/torvane@pi.service"
systemd-analyze verify --man=no "$work/torvane@pi.service" || fail "systemd-analyze finds fault with the unit"

# apt resolves what installing it takes, without installing.
apt-get install -s "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install it"; }

lintian --fail-on error "$deb" || fail "lintian reports errors"
echo "check-package: $(basename "$deb") is sound"
