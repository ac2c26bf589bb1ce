#!/usr/bin/env bash
# The real program opens its window for each display mode, logs its banner,
# loads the shipped data without a warning and exits 0 on SIGTERM.
source "$(dirname "$0")/lib.sh"
start_xvfb

check_mode() {
  local config=$1 want=$2
  if [ "$config" = "<none>" ]; then start_game; else start_game "$config"; fi
  wait_log 'info: Varnholde dev 50.0 on SDL 2\.[0-9]*\.[0-9]*'
  local id size
  id=$(game_window)
  size=$(window_size "$id")
  [ "$size" = "$want" ] || fail "config '$config': window $size, want $want"
  # The loading steps have run once the menu shows; give them a few frames.
  sleep 0.5
  stop_game
  if [ "$config" = "<none>" ]; then
    expect_clean_log 'Failed to open file "config.ini"!'
    grep -q 'error: Failed to open file "config.ini"!' "$E2E_DIR/stderr.log" ||
      fail "a missing config.ini is not reported"
  else
    expect_clean_log
  fi
  echo "ok: $config -> $size"
}

check_mode "<none>" 852x480
check_mode $'[Display]\ndisplayMode = 0' 426x240
check_mode $'[Display]\ndisplayMode = 2' 1278x720
check_mode $'[Display]\ndisplayMode = 3' 1704x960
check_mode $'[Display]\ndisplayMode = 7' 852x480
check_mode $'[Display]\ndisplayMode = 2abc' 1278x720
check_mode $'[Display]\ndisplayMode = abc' 426x240
check_mode $'[Display]\ndisplayMode = -1' 852x480
# Mode 4 fills the display. Mode 5 (desktop full screen) needs a window
# manager to be sized, which the bare virtual display has not.
check_mode $'[Display]\ndisplayMode = 4' 1920x1080


# With the debug level the entity store's start-up self-check shows its trace.
start_game $'[Debug]\nlogLevel = debug'
wait_log 'debug: e1 = [0-9a-f]\{8\}'
wait_log 'debug: q0\[0\] (ent [0-9a-f]\{8\}) { [0-9-]*, [0-9-]* }'
stop_game
expect_clean_log
echo "self-check trace ok"
echo "window_e2e passed"
