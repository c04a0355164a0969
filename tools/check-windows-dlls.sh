#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows programs must run from a folder of their own: every DLL they
# import has to be one that Windows itself has.
set -euo pipefail
system='^(KERNEL32|msvcrt|ADVAPI32|USER32|GDI32|COMCTL32|WS2_32)\.dll$'
status=0
for exe in "$@"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  echo "$(basename "$exe") imports: $(echo $dlls)"
  for dll in $dlls; do
    if ! [[ $dll =~ $system ]]; then
      echo "$exe needs $dll, which Windows does not have: link it statically" >&2
      status=1
    fi
  done
done
exit $status
