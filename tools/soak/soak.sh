#!/usr/bin/env bash
# The long soak: a million frames (or as many as the first argument says) of
# seeded random input through the real game loop on the shipped data,
# headless, with the world's invariants checked after every frame. The
# second argument is the seed (default: a new one from the clock); a failure
# prints the seed and frame that replay it. Memory may not grow by more than
# 16 MB between the start and the end.
#
#   tools/soak/soak.sh [frames] [seed]
#
# Builds the soak into the plain build directory ($VH_SOAK_BUILD, default
# build/, like ./run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
frames=${1:-1000000}
seed=${2:-$(date +%s)}
build=${VH_SOAK_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target varnholde_soak >/dev/null
echo "soaking $frames frames with seed $seed"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "./$build/tools/soak/varnholde_soak" --frames "$frames" --seed "$seed" --max-growth-mb 16 --quiet
