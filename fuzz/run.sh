#!/usr/bin/env bash
# Builds the fuzzers in build-fuzz and runs them one after the other for a
# bounded time in all (seconds, default 45, shared equally): the INI reader
# seeded from the shipped data and fuzz/seeds, the map reader from the shipped
# maps and tests/fixtures/tiled/seeds. The corpora live in a temporary
# directory; a crash leaves its input in build-fuzz/artifacts/ and makes this
# script fail.
set -euo pipefail

seconds=${1:-45}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVH_FUZZ=ON -DVH_TESTS=OFF >/dev/null
cmake --build build-fuzz -j2 --target ini_fuzz tiled_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/seeds" "$work/map-corpus" "$work/map-seeds" build-fuzz/artifacts
half=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))

# A fresh copy of the seeds, so the fuzzer never writes into the repository.
shopt -s globstar nullglob
n=0
for f in assets/**/*.ini config.ini fuzz/seeds/*; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  cp "$f" "$work/seeds/$n-$(basename "$f")"
done
echo "fuzzing the INI reader for ${half}s from $n seed files"

./build-fuzz/fuzz/ini_fuzz -max_total_time="$half" -timeout=10 -max_len=8192 -close_fd_mask=3 \
  -artifact_prefix="$root/build-fuzz/artifacts/" "$work/corpus" "$work/seeds"

n=0
for f in assets/regions/*.json tests/fixtures/tiled/seeds/*; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  cp "$f" "$work/map-seeds/$n-$(basename "$f")"
done
echo "fuzzing the map reader for ${half}s from $n seed files"

./build-fuzz/fuzz/tiled_fuzz -max_total_time="$half" -timeout=10 -max_len=16384 -close_fd_mask=3 \
  -artifact_prefix="$root/build-fuzz/artifacts/" "$work/map-corpus" "$work/map-seeds"
