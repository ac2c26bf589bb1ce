#!/usr/bin/env bash
# Builds the fuzz harnesses in build-fuzz and shares a time budget (seconds,
# default 40) between them, two at a time on the two cores:
#   ini      the INI reader and every value converter
#   tiled    the map reader
#   assets   the whole data, loaded in its order, then 300 frames of a game
#   image    BMP images through the sprite and font loaders
#   console  lines typed into the debug console of a fresh game
#   config   config.ini, then a few frames with what it switched on
#   region   the region's own INI file, then a new game and 40 frames
#   save     a save file, loaded, played 30 frames, saved and loaded again
#   reload   data files written under a running game, reloaded as F5 does,
#            played, then the shipped files reloaded back
# Seeds come from the shipped data (and fuzz/seeds, tests/fixtures/tiled/
# seeds), dictionaries from fuzz/dicts. Quick inputs are chosen more often
# than slow ones (a region file that includes itself over and over reads
# megabytes). The corpora grow in build-fuzz/corpus
# from one run to the next. Prints one line per harness: runs, executions a
# second, coverage, corpus and crashes. A crash leaves its input in
# build-fuzz/artifacts/ and makes this script fail. VH_FUZZ_ONLY="ini tiled"
# runs only those.
set -euo pipefail

seconds=${1:-40}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
all="ini tiled assets image console config region save reload"
only=${VH_FUZZ_ONLY:-$all}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVH_FUZZ=ON -DVH_TESTS=OFF -DVH_CORE_UNITY=ON >/dev/null
targets=""
for h in $only; do targets="$targets ${h}_fuzz"; done
cmake --build build-fuzz -j2 --target $targets >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
art="$root/build-fuzz/artifacts"
mkdir -p "$art"
touch "$work/start"
# The harnesses that play the game build their data tree here.
export VH_SCRATCH="$work/scratch"
mkdir -p "$VH_SCRATCH"

# A fresh copy of the seeds, so that the fuzzer never writes into the
# repository: seed NAME FILE... copies files, seed_text NAME TEXT writes one.
seed() {
  local name=$1 f n
  shift
  mkdir -p "$work/seeds/$name"
  n=$(ls "$work/seeds/$name" | wc -l)
  for f in "$@"; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    cp "$f" "$work/seeds/$name/$n-$(basename "$f")"
  done
}
seed_text() {
  mkdir -p "$work/seeds/$1"
  printf '%s' "$2" > "$work/seeds/$1/$(printf '%s' "$2" | md5sum | cut -c1-12)"
}

shopt -s globstar nullglob
seed ini assets/**/*.ini config.ini fuzz/seeds/*
seed tiled assets/regions/*.json tests/fixtures/tiled/seeds/*
for f in assets/**/*.ini; do seed_text assets "=== ${f#assets/}"$'\n'"$(cat "$f")"$'\n'; done
for f in assets/**/*.ini; do seed_text reload "=== ${f#assets/}"$'\n'"$(cat "$f")"$'\n'; done
seed image assets/images/*.bmp tests/fixtures/**/*.bmp
seed_text console $'help\ngod on\ngive Bread 3\nsethp 5\nstatusfx strength'
seed_text console $'quest main_slimes\nset a b c\nget a\ndel a\nnoclip\nsethp -2147483648\nreload'
seed config config.ini
seed_text config $'[Debug]\nshowCollision = yes\nshowNavGrid = yes\nshowPerf = yes\nlogLevel = debug\n[Input]\ndeadzoneX = 0.9\n'
seed region assets/regions/*.ini
seed_text region $'mode = 1\n'
seed_text region $'mode = 2\n@include region02.ini\n'
seed save fuzz/seeds/save/*

dict() {
  case $1 in
    ini | assets | config | region | reload) echo "-dict=$root/fuzz/dicts/ini.dict" ;;
    tiled) echo "-dict=$root/fuzz/dicts/json.dict" ;;
    image) echo "-dict=$root/fuzz/dicts/bmp.dict" ;;
    console) echo "-dict=$root/fuzz/dicts/console.dict" ;;
  esac
}
maxlen() {
  case $1 in
    ini | config | region | save) echo 8192 ;;
    console) echo 1024 ;;
    *) echo 65536 ;;
  esac
}

count=$(echo $only | wc -w)
share=$(( seconds * 2 / count ))
[ "$share" -ge 1 ] || share=1

# run NAME: one harness for its share of the time, its log kept aside.
run() {
  local name=$1 corpus="$root/build-fuzz/corpus/$1"
  mkdir -p "$corpus"
  local status=0
  timeout $((share + 120)) "$root/build-fuzz/fuzz/${name}_fuzz" -max_total_time="$share" -timeout=10 \
    -rss_limit_mb=2560 -max_len="$(maxlen "$name")" -entropic_scale_per_exec_time=1 -reload=0 -print_final_stats=1 \
    -close_fd_mask=3 $(dict "$name") \
    -artifact_prefix="$art/$name-" "$corpus" "$work/seeds/$name" > "$work/$name.log" 2>&1 || status=$?
  echo "$status" > "$work/$name.status"
}

# Two lanes, one harness after the other in each.
lane() { for name in "$@"; do run "$name"; done; }
set -- $only
lane_a="" lane_b=""
i=0
for name in "$@"; do
  if [ $((i % 2)) -eq 0 ]; then lane_a="$lane_a $name"; else lane_b="$lane_b $name"; fi
  i=$((i + 1))
done
echo "fuzzing $count harnesses for ${share}s each, two at a time"
lane $lane_a &
pid_a=$!
lane $lane_b &
pid_b=$!
wait "$pid_a" "$pid_b"

failed=0
for name in "$@"; do
  log="$work/$name.log"
  stat() { grep -m1 "stat::$1:" "$log" | awk '{print $2}'; }
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | awk '{print $2}')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | awk '{print $2}')
  corp=$(echo "$last" | grep -o 'corp: [0-9]*' | awk '{print $2}')
  crashes=$(find "$art" -name "$name-*" -newer "$work/start" | wc -l)
  status=$(cat "$work/$name.status")
  printf '%-8s %10s runs %7s exec/s   cov %-6s ft %-6s corpus %-5s crashes %s\n' "$name" \
    "$(stat number_of_executed_units)" "$(stat average_exec_per_sec)" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$crashes"
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    echo "--- $name ended with status $status; the end of its log:"
    grep -v -E '^#[0-9]+' "$log" | tail -n 40
  fi
done
exit "$failed"
