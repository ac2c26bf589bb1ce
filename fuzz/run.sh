#!/usr/bin/env bash
# Builds the INI fuzzer in build-fuzz and runs it for a bounded time (seconds,
# default 45), seeded from the shipped data and fuzz/seeds. The corpus lives
# in a temporary directory; a crash leaves its input in build-fuzz/artifacts/
# and makes this script fail.
set -euo pipefail

seconds=${1:-45}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVH_FUZZ=ON -DVH_TESTS=OFF >/dev/null
cmake --build build-fuzz -j2 --target ini_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/seeds" build-fuzz/artifacts

# A fresh copy of the seeds, so the fuzzer never writes into the repository.
shopt -s globstar nullglob
n=0
for f in assets/**/*.ini config.ini fuzz/seeds/*; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  cp "$f" "$work/seeds/$n-$(basename "$f")"
done
echo "fuzzing for ${seconds}s from $n seed files"

./build-fuzz/fuzz/ini_fuzz -max_total_time="$seconds" -timeout=10 -max_len=8192 -close_fd_mask=3 \
  -artifact_prefix="$root/build-fuzz/artifacts/" "$work/corpus" "$work/seeds"
