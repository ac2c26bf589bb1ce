#!/usr/bin/env bash
# Saving survives a killed program: the real game saves while the bag opens
# and closes (every window closing saves, at most once a second) and is
# killed with SIGKILL at an unforeseen moment, again and again. After every
# kill the folder holds a whole save, and the next start continues from it.
source "$(dirname "$0")/lib.sh"
start_xvfb

saves="$E2E_DIR/saves"
config=$'[Debug]\nshowPerf = no\n[Save]\nsaveDirectory = '"$saves"

whole() {  # whole FILE: a save from its version line to its end line
  [ "$(head -n 1 "$1")" = "varnholde save 1" ] && [ "$(tail -n 1 "$1")" = "end" ]
}

start_game "$config"
enter_game  # Play: there is no save yet
sleep 1
for round in 1 2 3 4 5 6; do
  # The bag opened and closed for a while, then the program killed.
  stop_at=$((SECONDS + 2))
  while [ $SECONDS -lt $stop_at ]; do
    xdotool keydown c; sleep 0.07; xdotool keyup c; sleep 0.07
  done
  sleep "0.$((RANDOM % 10))"
  kill -9 "$E2E_GAME_PID"
  wait "$E2E_GAME_PID" 2>/dev/null || true
  E2E_GAME_PID=""
  [ -f "$saves/save.txt" ] || fail "round $round: no save after the kill"
  whole "$saves/save.txt" || fail "round $round: the save was left cut short"
  [ ! -f "$saves/save.bak" ] || whole "$saves/save.bak" || fail "round $round: the backup was left cut short"
  ls "$saves"/save.broken-* >/dev/null 2>&1 && fail "round $round: a save was found broken"
  # The next start offers Continue, and Continue loads it.
  start_game "$config"
  enter_game
  sleep 1
  grep -q "could not be read\|cannot be loaded\|Cannot continue" "$E2E_DIR/stderr.log" &&
    fail "round $round: the save did not load"
  echo "ok: round $round"
done
stop_game
expect_clean_log
echo "save_kill_e2e passed"
