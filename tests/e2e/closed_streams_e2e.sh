#!/usr/bin/env bash
# The real program started with standard output and standard error closed:
# it still reaches the main menu, writes its log lines into nothing (not into
# the display connection that would otherwise take their numbers), and
# SIGTERM still ends it at once with status 0.
source "$(dirname "$0")/lib.sh"
start_xvfb

rm -rf "$E2E_DIR/run"
mkdir -p "$E2E_DIR/run"
ln -s "$E2E_ROOT/assets" "$E2E_DIR/run/assets"
printf '[Debug]\nshowPerf = no\nlogLevel = debug\n' > "$E2E_DIR/run/config.ini"
(cd "$E2E_DIR/run" && exec_game >&- 2>&-) &
E2E_GAME_PID=$!

id=$(game_window)
xdotool mousemove --window "$id" 10 10
wait_menu "$id"
# The two stream numbers lead nowhere but /dev/null.
for fd in 1 2; do
  target=$(readlink "/proc/$E2E_GAME_PID/fd/$fd" || true)
  [ "$target" = /dev/null ] || fail "descriptor $fd of the game is '$target'"
done
# Into the game, where a debug log line comes every few frames, and out.
press Return
sleep 1
kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended by itself"
kill -TERM "$E2E_GAME_PID"
for i in $(seq 1 50); do
  kill -0 "$E2E_GAME_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$E2E_GAME_PID" 2>/dev/null && fail "the game ignored SIGTERM for 5 s"
status=0
wait "$E2E_GAME_PID" || status=$?
E2E_GAME_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "closed streams: menu, game and SIGTERM fine"
