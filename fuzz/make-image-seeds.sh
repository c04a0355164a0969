#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the seed corpus of the disk image target (fuzz/corpus/disk_image)
# from small images that cc1541 and cbmconvert make: each seed is the
# image's kind (its index among the families' sizes: D64 35 and 40 tracks,
# each without and with error bytes, then D71 and D81 likewise), then
# every sector that is not blank, as its track, its sector and its bytes.
set -euo pipefail
out=$(realpath "${1:-fuzz/corpus/disk_image}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 300 /dev/urandom >small
head -c 1000 /dev/urandom >medium
head -c 6000 /dev/urandom >large

# seed NAME KIND IMAGE
seed() {
  python3 - "$2" "$3" "$out/$1" <<'PY'
import sys
kind, image, seed = int(sys.argv[1]), open(sys.argv[2], 'rb').read(), sys.argv[3]
zones = lambda t: 21 if t <= 17 else 19 if t <= 24 else 18 if t <= 30 else 17
spt = (lambda t: 40) if kind >= 6 else (lambda t: zones(t - 35 if t > 35 else t))
tracks = {0: 35, 1: 35, 2: 40, 3: 40, 4: 70, 5: 70, 6: 80, 7: 80}[kind]
records, at = bytearray([kind]), 0
for track in range(1, tracks + 1):
    for sector in range(spt(track)):
        data = image[at:at + 256]
        at += 256
        if any(data):
            records += bytes([track, sector]) + data
open(seed, 'wb').write(records)
PY
}

mkdir -p "$out"
cc1541 -q -n "seed disk" -f first -w small -P -f locked -w medium -O -f open -w small \
  -T SEQ -f "name#a0x" -w large -T REL -f records -w small -T DEL -f gone -w small d64.d64 >/dev/null
seed d64 0 d64.d64
seed d64-error-bytes 1 d64.d64
args=()
for i in $(seq 20); do args+=(-f "file$i" -w small); done
cc1541 -q -m -n "three sectors" "${args[@]}" directory.d64 >/dev/null
seed d64-directory-of-three-sectors 0 directory.d64
cc1541 -q -4 -r 36 -f far -w medium forty.d64 >/dev/null
seed d64-forty-tracks 2 forty.d64
cc1541 -q -f front -w small -r 40 -f back -w medium d71.d71 >/dev/null
seed d71-cc1541 4 d71.d71
cp small small.prg && cp medium medium.prg
cbmconvert -v0 -D7 cbmconvert.d71 -n small.prg medium.prg
seed d71-cbmconvert 5 cbmconvert.d71
cc1541 -q -n "eighty" -f first -w small -f second -w large d81.d81 >/dev/null
seed d81 6 d81.d81
cbmconvert -v0 -D8 cbmconvert.d81 -n small.prg medium.prg
seed d81-cbmconvert 7 cbmconvert.d81
