#!/usr/bin/env bash
# Holds the game's presenting against the least a program can do to present
# the same canvas: under a private Xvfb, each run starts the minimal program
# and then the real game walking on the shipped map, samples each one's
# processor time (user + system, from /proc) over the same span, and reads
# from their logs how long each took from its start to its first frame (the
# game: its first main menu frame). Prints every run, then the median and the
# spread of the ratios.
#
#   bench/present/compare.sh [BUILD_DIR] [RUNS] [SECONDS]
#
# BUILD_DIR holds varnholde and varnholde_present_min (default build), and
# the data checker the game starts beside it, as a full build does. Both
# programs present through the same functions, so extra environment reaches
# both alike: SDL_RENDER_DRIVER=opengl compares the OpenGL path instead. The
# programs run one after the other, the X server's share of each span is
# printed beside theirs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
seconds=${3:-10}
game="$build/varnholde"
minimal="$build/varnholde_present_min"
[ -x "$game" ] && [ -x "$minimal" ] || { echo "build varnholde and varnholde_present_min in $build first" >&2; exit 1; }

work=$(mktemp -d /tmp/vh-present.XXXXXX)
xvfb_pid=""
prog_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill -9 "$prog_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break 2
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "no Xvfb display could be started" >&2; exit 1; }

# cpu_ticks PID: user + system time so far, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# wait_line FILE PATTERN: waits (up to 30 s) for a line in a log.
wait_line() {
  for _ in $(seq 1 300); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    kill -0 "$prog_pid" 2>/dev/null || { echo "the program ended; its log:" >&2; cat "$1" >&2; exit 1; }
    sleep 0.1
  done
  echo "no '$2' in $1" >&2
  exit 1
}

# sample: processor share (percent of one core) of $prog_pid and of the X
# server over $seconds, into $share and $xshare.
sample() {
  local a x0 b x1
  a=$(cpu_ticks "$prog_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  b=$(cpu_ticks "$prog_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  share=$(awk -v t=$((b - a)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
  xshare=$(awk -v t=$((x1 - x0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
}

# stop: SIGTERM is the programs' quit request.
stop() {
  kill -TERM "$prog_pid" 2>/dev/null || true
  wait "$prog_pid" 2>/dev/null || true
  prog_pid=""
}

# walk: holds the arrow keys in turn, the hero walking back and forth.
walk() {
  local end=$((SECONDS + $1 + 1)) key=Right
  while [ "$SECONDS" -lt "$end" ]; do
    xdotool keydown "$key"
    sleep 1.5
    xdotool keyup "$key"
    [ "$key" = Right ] && key=Left || key=Right
  done
}

mkdir -p "$work/run"
ln -s "$root/assets" "$work/run/assets"
printf '[Display]\ndisplayMode = 1\n[Debug]\nshowPerf = no\n[Save]\nsaveDirectory = %s\n' "$work/run/save" \
  > "$work/run/config.ini"

printf '%-4s %10s %10s %7s %10s %10s %7s %9s %9s\n' run min_cpu% game_cpu% ratio min_ms game_ms ratio min_X% game_X%
ratios_cpu=()
ratios_start=()
for run in $(seq 1 "$runs"); do
  "$minimal" 1 > "$work/min.log" 2>&1 &
  prog_pid=$!
  wait_line "$work/min.log" 'First frame shown'
  min_ms=$(sed -n 's/.*First frame shown \([0-9.]*\) ms.*/\1/p' "$work/min.log")
  sleep 1
  sample
  min_cpu=$share
  min_x=$xshare
  stop

  rm -rf "$work/run/save"
  (cd "$work/run" && exec "$game" > "$work/game.log" 2>&1) &
  prog_pid=$!
  wait_line "$work/game.log" 'Main menu shown'
  game_ms=$(sed -n 's/.*Main menu shown \([0-9.]*\) ms.*/\1/p' "$work/game.log")
  id=$(xdotool search --onlyvisible --name '^Varnholde$' | head -n 1)
  xdotool mousemove --window "$id" 10 10
  sleep 0.5
  xdotool keydown Return; sleep 0.1; xdotool keyup Return
  sleep 1.5
  walk "$seconds" &
  walker=$!
  sample
  wait "$walker"
  game_cpu=$share
  game_x=$xshare
  stop

  rc=$(awk -v g="$game_cpu" -v m="$min_cpu" 'BEGIN { printf "%.2f", (m > 0 ? g / m : 0) }')
  rs=$(awk -v g="$game_ms" -v m="$min_ms" 'BEGIN { printf "%.2f", g / m }')
  ratios_cpu+=("$rc")
  ratios_start+=("$rs")
  printf '%-4s %10s %10s %7s %10s %10s %7s %9s %9s\n' "$run" "$min_cpu" "$game_cpu" "$rc" "$min_ms" "$game_ms" "$rs" "$min_x" "$game_x"
done
grep -h 'frames,' "$work/min.log" | sed 's/^/minimal, last run: /' || true

summary() {  # summary NAME VALUES...: median, lowest and highest
  local name=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v name="$name" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s: median %.2f, from %.2f to %.2f over %d runs\n", name, m, v[1], v[NR], NR }'
}
summary "processor, game / minimal" "${ratios_cpu[@]}"
summary "start to first frame, game / minimal" "${ratios_start[@]}"
