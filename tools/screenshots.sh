#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb, driven by
# xdotool: the village at the start, a conversation with the elder, and the
# fight at the altar (the same data with the hero starting at the cave's
# mouth), and a modder's live loop in three steps on a copy of the data (the
# game running; a big slime added to prefabs.ini and the map, there a
# moment after the save; a slip in the new section, listed in the problems
# panel). Writes docs/screenshots/{village,dialog,fight,live1,live2,live3}.png
# at the window's size (twice the canvas).
#
#     tools/screenshots.sh [path/to/varnholde]    (default build/varnholde)
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screenshots
mkdir -p "$out"
bin=$(realpath "${1:-build/varnholde}")
source tests/e2e/lib.sh "$bin"
start_xvfb
config=$'[Debug]\nshowPerf = no'

shot() { import -window "$id" "$out/$1.png"; echo "wrote $out/$1.png"; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.1; }
panel() { [ "$(canvas_count "$@" 29366f)" -gt 200 ]; }

# The village: a few steps onto the plaza, the elder's mark in view.
start_game "$config"
enter_game
sleep 1.5
hold Right 0.25
sleep 1
shot village

# The elder: up and to the right of the start; the hero slips past his
# side, so a step left turns him to face the elder (tinted red: the one Z
# talks to); then Z, and X to finish the line's typing.
hold Right 0.45
hold Up 0.75
hold Left 0.1
sleep 0.3
press z
wait_until 5 panel 10 150 406 80 || fail "the elder did not talk"
sleep 1.2
shot dialog
stop_game

# The altar: a copy of the data whose hero starts at the mouth of the cave.
mkdir -p "$E2E_DIR/cave"
cp -r "$E2E_ROOT/assets" "$E2E_DIR/cave/assets"
python3 - "$E2E_DIR/cave/assets/regions/region02.json" <<'EOF'
import json, sys
path = sys.argv[1]
m = json.load(open(path))
for layer in m["layers"]:
    for o in layer.get("objects", []):
        if o.get("type") == "player":
            o["x"], o["y"] = 66 * 16 + 8, 47 * 16 + 12
json.dump(m, open(path, "w"))
EOF
start_game_on "$E2E_DIR/cave/assets" "$config"
enter_game
sleep 1
# Close enough to wake it; round its left side to the tentacles it raises
# below it, and swing.
hold Down 0.3
sleep 2.2
hold Left 0.5
hold Down 0.9
hold Right 0.25
for i in 1 2; do press x; sleep 0.15; done
press x
sleep 0.05
shot fight
stop_game

# The live loop: the game keeps running while its data is edited.
live="$E2E_DIR/live/assets"
mkdir -p "$E2E_DIR/live"
cp -r "$E2E_ROOT/assets" "$live"
start_game_on "$live" "$config"
enter_game
sleep 1.5
shot live1
cat >> "$live/prefabs.ini" <<'EOF'

; A big slime: slower, and it takes more to bring it down.
[slime_big]
@extend slime
hp = 12
moveSpeed = 7
EOF
python3 - "$live/regions/region02.json" <<'EOF'
import json, sys
path = sys.argv[1]
m = json.load(open(path))
for layer in m["layers"]:
    if layer["name"] == "objects":
        slime = next(o for o in layer["objects"] if o.get("type") == "slime")
        big = dict(slime, id=m["nextobjectid"], type="slime_big", x=27 * 16, y=29 * 16)
        m["nextobjectid"] += 1
        layer["objects"].append(big)
json.dump(m, open(path, "w"))
EOF
wait_log 'the map placed again'
sleep 0.6
shot live2
sed -i 's/^moveSpeed = 7$/movespeed = 7/' "$live/prefabs.ini"
wait_until 10 panel 20 40 380 150 || fail "no problems panel after the slip"
sleep 0.5
shot live3
stop_game
