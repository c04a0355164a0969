#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and libFuzzer in their own build folder
# and runs each one for FUZZ_SECONDS (default 600), starting from the seed
# corpus in fuzz/corpus. What a run learns stays in BUILD/corpus for the
# next run; an input that fails is kept in BUILD/findings and ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-600}
# Every input of the server's target gets a fresh folder: in memory, that
# costs a twentieth of what it costs on a disk.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTORVANE_FUZZ=ON >/dev/null
cmake --build "$build"
mkdir -p "$build/findings"
for target in packet_receiver server_requests disk_image; do
  mkdir -p "$build/corpus/$target"
  echo "== fuzz_$target for $seconds s"
  "$build/fuzz/fuzz_$target" "$build/corpus/$target" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-"
done
