#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and headless
# game tests under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# harnesses for a bounded time, then the replays, the soak and the checks of
# the shipped data in the plain build, the end-to-end runs of the real
# program under Xvfb, two at a time, and last the browser build, checked in
# Chromium.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh

jobs=2
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Each stage says how long it took, and the end sums them up.
stages=""
stage_start=$SECONDS
stage() {
  local now=$SECONDS
  if [ -n "${stage_name:-}" ]; then stages="$stages$(printf '%6ss  %s' $((now - stage_start)) "$stage_name")\n"; fi
  stage_name=$1
  stage_start=$now
  [ -n "$1" ] && echo "== $1"
  return 0
}

# The plain build is the optimized program: the game, its tools and the
# benchmarks. The GoogleTest suites are built and run in the sanitizer build.
stage "plain build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVH_TESTS=ON -DVH_UNIT_TESTS=OFF > /dev/null
cmake --build build -j"$jobs"

stage "sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVH_SANITIZE=ON -DVH_TESTS=ON -DVH_E2E=OFF \
  -DVH_PCH=ON -DVH_TEST_UNITY=ON -DVH_CORE_UNITY=ON -DVH_TEST_SHARDS=4 > /dev/null
cmake --build build-asan -j"$jobs"

stage "sanitizer tests"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure --no-tests=error

if [ -f fuzz/run.sh ]; then
  stage "fuzzing"
  bash fuzz/run.sh "${VH_FUZZ_SECONDS:-40}"
fi

stage "tests of the plain build"
ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error -LE e2e

stage "end-to-end runs of the real program"
ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error -L e2e

# The same game in a browser: built with Debian's emscripten (its SDL2 and
# SDL_mixer built once from Debian's sources and kept in build-web/deps/),
# then played in headless Chromium: the title, keys, sound, canvas and a
# gamepad, a save that outlives the page, the recorded demo's hash and its
# pictures, as on the desktop.
stage "browser build and checks"
bash tools/deps.sh --web
bash web.sh
/usr/bin/python3 tools/web/check.py all build/tools/replay/varnholde_replay

stage ""
printf '\nStages:\n%b%6ss  in all\n' "$stages" "$SECONDS"
