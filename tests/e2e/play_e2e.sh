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
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

hold() {  # hold KEY SECONDS
  xdotool keydown "$1"
  sleep "$2"
}

start_game "$config"
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
wait_menu "$id"
press Return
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
rm -rf "$E2E_DIR/room"
mkdir -p "$E2E_DIR/room/assets/regions"
for f in "$E2E_ROOT"/assets/*; do
  [ "$(basename "$f")" = regions ] || ln -s "$f" "$E2E_DIR/room/assets/"
done
printf 'mode = 3\n' > "$E2E_DIR/room/assets/regions/region02.ini"
w=24; h=12
ground=""; bg=""
for y in $(seq 0 $((h - 1))); do
  for x in $(seq 0 $((w - 1))); do
    if [ "$x" -eq 0 ] || [ "$y" -eq 0 ] || [ "$x" -eq $((w - 1)) ] || [ "$y" -eq $((h - 1)) ]; then
      ground+="1,"; bg+="$((513 + 8)),"
    else
      ground+="17,"; bg+="$((513 + (x + y) % 4)),"
    fi
  done
done
cat > "$E2E_DIR/room/assets/regions/region02.json" <<JSON
{"width": $w, "height": $h, "tilewidth": 16, "tileheight": 16, "orientation": "orthogonal",
 "layers": [
  {"name": "ground", "type": "tilelayer", "width": $w, "height": $h, "data": [${ground%,}]},
  {"name": "bg", "type": "tilelayer", "width": $w, "height": $h, "data": [${bg%,}]},
  {"name": "objects", "type": "objectgroup", "objects": [
    {"id": 1, "gid": 769, "type": "player", "x": 200, "y": 100, "width": 16, "height": 16}]}
 ]}
JSON
rm -rf "$E2E_DIR/run"
mkdir -p "$E2E_DIR/run"
ln -s "$E2E_DIR/room/assets" "$E2E_DIR/run/assets"
printf '%s\n' "$config" > "$E2E_DIR/run/config.ini"
(cd "$E2E_DIR/run" && exec "$E2E_BIN" 2> "$E2E_DIR/stderr.log") &
E2E_GAME_PID=$!
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
wait_menu "$id"
press Return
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
