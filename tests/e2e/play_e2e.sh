#!/usr/bin/env bash
# Playing the real program: Play starts a game on the shipped map, an arrow
# key walks the hero and the view follows, walls stop him, Escape pauses and
# the pause menu's Quit returns to the main menu.
source "$(dirname "$0")/lib.sh"
start_xvfb

config=$'[Debug]\nshowPerf = no'

# crop FILE: the top-left part of the game window, away from the hero in the
# middle and the play time at the bottom.
crop() { import -window "$id" -crop 320x160+0+0 "$1"; }

hold() {  # hold KEY SECONDS
  xdotool keydown "$1"
  sleep "$2"
}

start_game "$config"
enter_game
sleep 1
crop "$E2E_DIR/a.png"
hold Right 1.0
xdotool keyup Right
sleep 0.3
crop "$E2E_DIR/b.png"
same "$E2E_DIR/a.png" "$E2E_DIR/b.png" && fail "the view did not follow the hero"
echo "ok: walking moves the view"

before=$(canvas_pixel "$id" 180 100)
press Escape
sleep 0.3
paused=$(canvas_pixel "$id" 180 100)
[ "$paused" != "$before" ] || fail "Escape showed no pause menu"
press Escape
sleep 0.3
[ "$(canvas_pixel "$id" 180 100)" = "$before" ] || fail "Escape did not close the pause menu"
press Escape
sleep 0.3
press Down
press Return
wait_menu "$id"  # Quit leads back to the main menu
stop_game
expect_clean_log
echo "ok: pause, resume and quit to the menu"

# A small walled room instead of the shipped map: walking left ends at the
# wall, so the view stops.
room 24 12 513 4 521 "$(room_object 1 player 200 100)"
start_game_on "$E2E_DIR/room/assets" "$config"
enter_game
sleep 0.8
crop "$E2E_DIR/start.png"
hold Left 3.5
crop "$E2E_DIR/c.png"
sleep 0.5
crop "$E2E_DIR/d.png"
xdotool keyup Left
same "$E2E_DIR/start.png" "$E2E_DIR/c.png" && fail "the hero did not walk"
same "$E2E_DIR/c.png" "$E2E_DIR/d.png" || fail "the wall did not stop the hero"
stop_game
expect_clean_log
echo "play_e2e passed"
