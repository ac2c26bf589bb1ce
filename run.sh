#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository
# root (it reads config.ini and assets/ from there).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh --run-only
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVH_TESTS=OFF > /dev/null
cmake --build build -j2 --target varnholde
exec ./build/varnholde "$@"
