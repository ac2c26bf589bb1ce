#!/usr/bin/env bash
# Every figure of the README's performance tables, measured again: each
# benchmark runs RUNS times (3 unless given), and each figure is printed as
# the median of the runs with the lowest and highest beside it, as the
# table's rows. Ratios are taken within one run (a frame and its floor, the
# fast and the plain twin, timed in turns), then summed up over the runs.
#
#   bench/figures.sh [RUNS]        from the repository root, after
#   cmake --build build --target varnholde_bench varnholde_replay
#
# Takes about four minutes with three runs. Times are processor times of the
# thread that does the work unless the row says wall.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${VH_BUILD:-build}
bench=$build/bench/varnholde_bench
replay=$build/tools/replay/varnholde_replay
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
[ -x "$bench" ] && [ -x "$replay" ] || { echo "build $bench and $replay first" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME FILTER: RUNS runs of the benchmarks the filter selects, as CSV.
# One filter at a time: the CSV has one header, the first benchmark's.
run() {
  local i
  for i in $(seq 1 "$runs"); do
    "$bench" --benchmark_filter="$2" --benchmark_format=csv 2>/dev/null > "$out/last"
    [ -f "$out/$1.head" ] || head -1 "$out/last" > "$out/$1.head"
    sed 1d "$out/last" >> "$out/$1.csv"
  done
}

# row LABEL FILE BENCHMARK COLUMN [SCALE] [UNIT]: the median, lowest and
# highest of COLUMN (a counter's name, or real_time / cpu_time) over the runs
# of BENCHMARK (its name up to the first "/" of its arguments that follow
# is matched whole).
row() {
  local label=$1 file=$2 name=$3 column=$4 scale=${5:-1} unit=${6:-}
  awk -F, -v name="\"$name\"" -v column="$column" -v scale="$scale" -v unit="$unit" -v label="$label" '
    FNR == 1 && FILENAME ~ /head$/ {
      for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == column) c = i }
      next
    }
    $1 == name && c { v[n++] = $c * scale }
    END {
      if (!n) { printf "| %s | (not measured) | | |\n", label; exit }
      for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      printf "| %s | %.3g%s | %.3g%s | %.3g%s |\n", label, v[int(n / 2)], unit, v[0], unit, v[n - 1], unit
    }' "$out/$file.head" "$out/$file.csv"
}

echo "Measuring, $runs runs of each..." >&2
run floor 'BM_FrameVsFloor/slimes:(-1|255)/cache:1'
run frame 'BM_Frame/slimes:(-1|255)/'
run headless 'BM_Headless/slimes:(-1|255)/'
run clear 'BM_CanvasClear'
run queue 'BM_DrawQueueOrder/entries:2048'
run path 'BM_FindPath/near0_anywhere1_never2:2'
# In one process, as the README measured them: what a reload costs depends
# on what the allocator kept from the loads before it.
run load 'BM_LoadShippedDataAndMap|BM_ReloadShippedDataAndMap'
for i in $(seq 1 "$runs"); do
  "$replay" play tools/replay/demo.rec --picture |
    sed -n 's/.*median \([0-9.]*\) ms, p99 \([0-9.]*\) ms, worst \([0-9.]*\) ms.*/"demo",\1,\2,\3/p' >> "$out/demo.csv"
done
echo 'name,median,p99,worst' > "$out/demo.head"

echo "| Figure | Median of $runs runs | Lowest | Highest |"
echo "|---|---|---|---|"
row "shipped scene: frame / floor" floor "BM_FrameVsFloor/slimes:-1/cache:1/iterations:1" ratio 1 x
row "255 slimes: frame / floor" floor "BM_FrameVsFloor/slimes:255/cache:1/iterations:1" ratio 1 x
row "shipped scene: frame" frame "BM_Frame/slimes:-1/iterations:1" fast_cpu_median_us 0.001 " ms"
row "255 slimes: frame" frame "BM_Frame/slimes:255/iterations:1" fast_cpu_median_us 0.001 " ms"
row "255 slimes: worst frame" frame "BM_Frame/slimes:255/iterations:1" fast_cpu_worst_us 0.001 " ms"
row "255 slimes: plain / fast frame" frame "BM_Frame/slimes:255/iterations:1" plain/fast_median 1 x
row "heap allocations in a steady frame" frame "BM_Frame/slimes:255/iterations:1" allocs_per_frame
row "shipped scene: headless steps a second" headless "BM_Headless/slimes:-1/iterations:1" fast_cpu_steps_per_s
row "255 slimes: headless steps a second" headless "BM_Headless/slimes:255/iterations:1" fast_cpu_steps_per_s
row "canvas clear" clear "BM_CanvasClear" cpu_time 1 " µs"
row "draw queue of 2,048: fast" queue "BM_DrawQueueOrder/entries:2048/manual_time" fast_us 0.001 " ms"
# fast_us is the time of all 100 trips.
row "unreachable path goal, one search" path "BM_FindPath/near0_anywhere1_never2:2/manual_time" fast_us 0.01 " µs"
row "first load of all data and the map" load "BM_LoadShippedDataAndMap" cpu_time 1 " ms"
row "first load, wall" load "BM_LoadShippedDataAndMap" real_time 1 " ms"
row "reload, files unchanged" load "BM_ReloadShippedDataAndMap" cpu_time 1 " ms"
row "reload, wall" load "BM_ReloadShippedDataAndMap" real_time 1 " ms"
row "the demo: median frame of play" demo demo median 1 " ms"
row "the demo: worst frame of play" demo demo worst 1 " ms"
