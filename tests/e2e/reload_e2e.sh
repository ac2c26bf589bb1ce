#!/usr/bin/env bash
# A modder's live loop in the real program, on a copy of the shipped data:
# each edit below is saved while the game runs, the game reloads it within a
# second by itself, and the change shows (in the game's own account of what
# the reload changed, or on screen) while the hero keeps his place and his
# bag (as the game's next save writes them). The map is saved by Tiled
# itself, as a modder's editor would. Last, an edit the game cannot use (a
# picture that is not there) opens the problems panel; the game goes on
# with the data it had once the panel is closed.
source "$(dirname "$0")/lib.sh"
start_xvfb

data="$E2E_DIR/data"
cp -r "$E2E_ROOT/assets" "$data"
save="$E2E_DIR/run/save/save.txt"
start_game_on "$data" $'[Debug]\nshowPerf = no'
enter_game
sleep 1

reloads() { grep -c 'Data reloaded' "$E2E_DIR/stderr.log" || true; }
# wait_reload N: the N-th reload is in the log; its line goes into $said.
wait_reload() {
  wait_until 5 eval "[ \"\$(reloads)\" -ge $1 ]" || fail "no reload $1 within a second or so of the save"
  said=$(grep 'Data reloaded' "$E2E_DIR/stderr.log" | sed -n "$1p")
  echo "   $said"
}
# The hero's place and the bag, as the save after closing the bag writes
# them (the game saves at most once a second).
kept() {
  local before
  sleep 1.1
  before=$(stat -c %Y.%s "$save" 2>/dev/null || echo none)
  press c
  sleep 0.3
  canvas_crop 0 0 426 240 "$E2E_DIR/bag.png"
  press c
  wait_until 5 eval '[ "$(stat -c %Y.%s "$save" 2>/dev/null || echo none)" != "$before" ]' || true
  awk '/^\[hero\]/ {on = 1; next} /^\[/ {on = 0} on && /^place / {print} /^\[inventory\]/ {inv = 1; next} /^\[/ {inv = 0} inv {print}' "$save"
}
press c
sleep 0.3
canvas_crop 0 0 426 240 "$E2E_DIR/bag0.png"
press c
start=$(kept)
[ -n "$start" ] || fail "the game wrote no save with the hero's place and bag"
expect_kept() { [ "$(kept)" = "$start" ] || fail "after $1 the hero's place or bag changed: $(kept) / $start"; }

# 1. A prefab's speed.
sed -i '/^\[player\]/,/^\[/ s/^moveSpeed = .*/moveSpeed = 40/' "$data/prefabs.ini"
wait_reload 1
case "$said" in *"prefab player"*) ;; *) fail "the reload did not take the hero's new speed: $said" ;; esac
expect_kept "the speed"
echo "ok: a prefab's speed"

# 2. A conversation line.
sed -i '/^\[elder_wait\]/,/^\[/ s/^message = .*/message = Back so soon? The cave will not clear itself./' \
  "$data/dlgconvos.ini"
wait_reload 2
case "$said" in *"conversation line elder_wait"*) ;; *) fail "the reload did not take the line: $said" ;; esac
expect_kept "the line"
echo "ok: a conversation line"

# 3. An item's icon: the wooden sword in the bag shows as a cheese.
sed -i '/^\[WoodSword\]/,/^\[/ s/^icon = .*/icon = item\/Cheese/' "$data/items.ini"
wait_reload 3
case "$said" in *"item WoodSword"*) ;; *) fail "the reload did not take the icon: $said" ;; esac
expect_kept "the icon"
same "$E2E_DIR/bag0.png" "$E2E_DIR/bag.png" && fail "the bag looks as it did before the icon changed"
echo "ok: an item's icon"

# 4. A tile of the map, two tiles left of the hero, saved by Tiled. The
# edited map waits in a folder beside the data with the tilesets and
# pictures Tiled needs to keep the tile numbers (as in assets/regions), and
# Tiled writes it over the map the game reads.
canvas_crop 150 80 100 60 "$E2E_DIR/tile0.png"
mirror="$E2E_DIR/mirror"
mkdir -p "$mirror/regions"
ln -s "$data/images" "$mirror/images"
cp "$data"/regions/*.tsx "$data"/regions/*.bmp "$mirror/regions/"
python3 - "$data/regions/region02.json" "$mirror/regions/edited.json" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
for layer in m["layers"]:
    if layer["name"] == "bg":
        layer["data"][31 * m["width"] + 20] = 524
json.dump(m, open(sys.argv[2], "w"))
PY
QT_QPA_PLATFORM=offscreen tiled --export-map json "$mirror/regions/edited.json" "$data/regions/region02.json" \
  2>/dev/null || fail "Tiled could not save the map"
wait_reload 4
case "$said" in *"the map placed again"*) ;; *) fail "the reload did not place the map again: $said" ;; esac
canvas_crop 150 80 100 60 "$E2E_DIR/tile1.png"
same "$E2E_DIR/tile0.png" "$E2E_DIR/tile1.png" && fail "the tile looks as it did"
[ -n "${E2E_SHOTS:-}" ] && screenshot "$E2E_SHOTS/reload_tile.png"
expect_kept "the map"
echo "ok: a tile of the map, saved by Tiled"

# 5. A picture that is not there: the panel, and the game goes on.
sed -i '0,/^image = items.bmp/ s//image = nowhere.bmp/' "$data/sprites_items.ini"
wait_until 5 eval 'grep -q "so the data before stays" "$E2E_DIR/stderr.log"' || fail "the broken edit was not refused"
# The panel's navy face over most of the canvas.
wait_until 3 eval '[ "$(canvas_count 20 40 380 150 29366f)" -gt 40000 ]' || fail "no problems panel"
[ -n "${E2E_SHOTS:-}" ] && screenshot "$E2E_SHOTS/reload_panel.png"
press Return
wait_until 3 eval '[ "$(canvas_count 20 40 380 150 29366f)" -lt 40000 ]' || fail "Return did not close the panel"
sleep 1.1
xdotool keydown Left; sleep 0.4; xdotool keyup Left
[ "$(kept)" != "$start" ] || fail "the hero did not walk on after the broken edit"
echo "ok: a broken edit shows the panel and the game goes on"

stop_game
expect_clean_log 'nowhere.bmp|the data before stays|assets/sprites_items.ini'
echo "reload_e2e passed"
