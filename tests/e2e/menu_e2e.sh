#!/usr/bin/env bash
# The main menu of the real program: the hand moves with Up and Down over
# Play, Options, Credits and Quit, Return on Play leaves the menu for the
# game, Credits and Escape come back, and Quit
# ends the program with status 0; Escape on the main screen only points at Quit.
source "$(dirname "$0")/lib.sh"
start_xvfb

ACTIVE=3b5dc9  # the highlighted button's face
# Each start saves into its own scratch folder: a save from before would put
# Continue on the title screen.
config=$'[Debug]\nshowPerf = no\n[Save]\nsaveDirectory = '"$E2E_DIR/run/save"

button() { canvas_pixel "$id" 60 $((124 + 29 * $1)); }

# expect_active N: button N is the highlighted one (waits a little for it).
expect_active() {
  local i b
  for i in $(seq 1 50); do
    local ok=1
    for b in 0 1 2 3; do
      if [ "$b" -eq "$1" ]; then [ "$(button "$b")" = "$ACTIVE" ] || ok=0
      else [ "$(button "$b")" != "$ACTIVE" ] || ok=0; fi
    done
    [ "$ok" -eq 1 ] && return 0
    sleep 0.1
  done
  fail "button $1 is not the highlighted one ($(button 0) $(button 1) $(button 2) $(button 3))"
}

start_game "$config"
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
expect_active 0
press Down; expect_active 1
press Down; expect_active 2
press Down; expect_active 3
press Down; expect_active 3  # stops at Quit
press Up; expect_active 2
press Return                 # Credits
sleep 0.3
[ "$(button 2)" != "$ACTIVE" ] && [ "$(button 0)" != "$ACTIVE" ] || fail "the credits still show the buttons"
press Escape                 # back, with Play highlighted again
expect_active 0
press Return                 # Play
sleep 0.4
[ "$(button 0)" != "$ACTIVE" ] || fail "Play did not leave the menu"
stop_game
expect_clean_log
echo "ok: moving, credits and back, play"

start_game "$config"
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
expect_active 0
press Down; press Down; press Down; expect_active 3
press Return
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "Quit ended with status $E2E_STATUS"
expect_clean_log
echo "ok: quit"

start_game "$config"
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
expect_active 0
press Escape                 # points at Quit, and the game goes on
press Escape
sleep 0.5
kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "Escape on the title ended the program"
press Return
wait_exit 10
[ "$E2E_STATUS" -eq 0 ] || fail "Quit after Escape ended with status $E2E_STATUS"
expect_clean_log
echo "menu_e2e passed"
