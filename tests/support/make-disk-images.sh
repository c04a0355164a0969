#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the disk images the image tests serve, with Debian's cc1541 and
# cbmconvert, in the folder OUT given: each image, and in NAME.files/ the
# files that went into it. The files' contents are random; their sizes,
# names and types are what the tests expect. cc1541 reports every name's
# hash for a loader the tests do not use: its output is not shown.
set -euo pipefail
out=$1
work=$out.partial
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# content FILE SIZE
content() { head -c "$2" /dev/urandom >"$1"; }

# Every kind of entry a listing shows: each type, a name with 0xA0 inside,
# a name of 16 characters, a locked and an open file, and a type byte of
# no known type.
mkdir listing.d64.files
(
  cd listing.d64.files
  content hello 600
  content data 3000
  content sixteen 254
  content locked 255
  content open 508
  content user 1
  content records 300
  content gone 10
  content odd 20
)
f=listing.d64.files
cc1541 -q -n "test#a0disk" -i "ab 2a" \
  -f hello -w $f/hello \
  -T SEQ -f "data#a0x" -w $f/data \
  -f sixteen-chars-ab -w $f/sixteen \
  -P -f locked -w $f/locked \
  -O -f open -w $f/open \
  -T USR -f user -w $f/user \
  -T REL -f records -w $f/records \
  -T DEL -f gone -w $f/gone \
  -T 133 -f odd -w $f/odd \
  listing.d64 >/dev/null

# A directory of 144 entries, all a D64's directory track holds.
mkdir full-directory.d64.files
content full-directory.d64.files/one 1
args=()
for i in $(seq -w 0 143); do
  args+=(-f "file$i" -w full-directory.d64.files/one)
done
cc1541 -q -m -n "full directory" -i "fd 2a" "${args[@]}" full-directory.d64 >/dev/null

# 40 tracks with the Speed DOS BAM, a file beyond track 35.
mkdir forty-tracks.d64.files
content forty-tracks.d64.files/far 5000
cc1541 -q -4 -n "forty tracks" -r 36 -f far -w forty-tracks.d64.files/far forty-tracks.d64 >/dev/null

# A D71 whose second file lies on the second side: the first fills the
# first side and goes on there.
mkdir two-sides.d71.files
content two-sides.d71.files/huge.prg 180000
content two-sides.d71.files/small.prg 5000
(cd two-sides.d71.files && cbmconvert -v0 -D7 ../two-sides.d71 -n huge.prg small.prg)

# A D81 with a file of 200 blocks.
mkdir listing.d81.files
content listing.d81.files/first 1000
content listing.d81.files/blocks200 50800
cc1541 -q -n "eighty tracks" -i "81 3d" -f first -w listing.d81.files/first \
  -f blocks200 -w listing.d81.files/blocks200 listing.d81 >/dev/null

# A D81 directory of 296 entries, all its directory track holds.
mkdir full-directory.d81.files
content full-directory.d81.files/one 1
args=()
for i in $(seq -w 0 295); do
  args+=(-f "file$i" -w full-directory.d81.files/one)
done
cc1541 -q -m -n "full directory" -i "fd 3d" "${args[@]}" full-directory.d81 >/dev/null

cd ..
rm -rf "$out"
mv "$work" "$out"
