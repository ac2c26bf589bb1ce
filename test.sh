#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and headless
# game tests under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# harnesses for a bounded time, then the whole suite of the plain build
# including the end-to-end runs of the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh

jobs=2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== plain build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVH_TESTS=ON > /dev/null
cmake --build build -j"$jobs"

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVH_SANITIZE=ON -DVH_TESTS=ON -DVH_E2E=OFF > /dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure --no-tests=error

if [ -f fuzz/run.sh ]; then
  echo "== fuzzing"
  bash fuzz/run.sh "${VH_FUZZ_SECONDS:-40}"
fi

echo "== all tests of the plain build"
ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error
