#!/usr/bin/env bash
# Playing the real program: Play starts a game on the shipped map, an arrow
# key walks the hero and the view follows, walls stop him, Escape pauses and
# the pause menu's Quit returns to the main menu.
source "$(dirname "$0")/lib.sh"
start_xvfb

# Each start saves into its own scratch folder: a save from before would put
# Continue on the title screen.
config=$'[Debug]\nshowPerf = no\n[Save]\nsaveDirectory = '"$E2E_DIR/run/save"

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
press Down
press Return
wait_menu "$id"  # Save and quit (below Options) leads back to the main menu
stop_game
expect_clean_log
echo "ok: pause, resume and quit to the menu"

# A small walled room instead of the shipped map: smaller than the canvas,
# it sits in the middle of the view, black around it. Walking left the hero
# leaves his place, and the wall keeps him in: the black margin left of the
# room stays black.
room 24 12 513 4 521 "$(room_object 1 player 200 100)"
start_game_on "$E2E_DIR/room/assets" "$config"
enter_game
sleep 0.8
hero_spot() { canvas_crop 205 100 40 40 "$1"; }  # where the hero starts
hero_spot "$E2E_DIR/start.png"
hold Left 3.5
hero_spot "$E2E_DIR/c.png"
margin=$(canvas_count 0 30 20 180 000000)
xdotool keyup Left
same "$E2E_DIR/start.png" "$E2E_DIR/c.png" && fail "the hero did not walk"
[ "$margin" -eq $((40 * 360)) ] || fail "the wall did not stop the hero ($margin black pixels of $((40 * 360)))"
stop_game
expect_clean_log
echo "play_e2e passed"
