#!/usr/bin/env bash
# A fight that pays, in the real program: in a small stone room the hero
# picks up an iron sword lying at his feet, opens the inventory with C and
# puts it on, kills a slime whose crowns fly to him, and breaks a crate
# after its three hits.
source "$(dirname "$0")/lib.sh"
start_xvfb

config=$'[Debug]\nshowPerf = no'

tap() { press "$1" 0.07; }
# The inventory window shows: the purse's panel, which play does not draw.
inventory_shows() {
  [ "$(canvas_count 346 4 72 16 29366f)" -gt 1000 ] && [ "$(canvas_count 346 4 72 16 f4f4f4)" -gt 10 ]
}
# open_inventory WHEN: C opens it. A press that lands in a hit stop's frames
# is not seen, so it gets one more try.
open_inventory() {
  press c
  sleep 0.4
  inventory_shows && return 0
  press c
  sleep 0.4
  inventory_shows || fail "the inventory did not open ($1)"
}

# The room: dirt inside a stone wall, the hero with the sword at his feet,
# a crate just above him and a slime out of sight to the right.
room 30 16 518 1 524 "$(room_object 1 player 200 130), $(room_object 2 iron_sword 200 134),
  $(room_object 3 slime 330 130), $(room_object 4 crate 200 112)"
# A slime of two hit points, so one blow of the iron sword kills it.
rm "$E2E_DIR/room/assets/prefabs.ini"
sed '/^\[slime\]/,/^\[/ s/^hp = .*/hp = 2/' "$E2E_ROOT/assets/prefabs.ini" > "$E2E_DIR/room/assets/prefabs.ini"
grep -A6 '^\[slime\]' "$E2E_DIR/room/assets/prefabs.ini" | grep -q '^hp = 2' || fail "the room's slime was not weakened"
start_game_on "$E2E_DIR/room/assets" "$config"
enter_game
sleep 1.5  # the sword flies in

# The inventory: C opens it over the frozen room; the sword picked up lies
# in the third row. Down twice and X put it on, which takes the wooden
# sword off: the first row's "Equipped" becomes a count.
open_inventory first
canvas_crop 93 62 131 22 "$E2E_DIR/row0_before.png"
canvas_crop 93 108 131 22 "$E2E_DIR/row2_before.png"
[ "$(canvas_count 93 108 131 22 94b0c2)" -gt 20 ] || fail "the picked-up sword is not in the third row"
press Down
press Down
press x
sleep 0.3
canvas_crop 93 62 131 22 "$E2E_DIR/row0_after.png"
canvas_crop 93 108 131 22 "$E2E_DIR/row2_after.png"
same "$E2E_DIR/row0_before.png" "$E2E_DIR/row0_after.png" && fail "the wooden sword is still worn"
same "$E2E_DIR/row2_before.png" "$E2E_DIR/row2_after.png" && fail "the iron sword was not put on"
press c
sleep 0.3
echo "ok: the inventory puts on the second weapon"

# The crate just above him: face it and strike three times. It shakes
# twice and breaks on the third; what falls out flies to him.
crate() { canvas_count 180 70 66 45 4a2f2a; }
[ "$(crate)" -gt 0 ] || fail "no crate in sight"
tap Up
press x
sleep 0.6
press x
sleep 0.6
[ "$(crate)" -gt 0 ] || fail "the crate broke before its third hit"
press x
sleep 1.5
[ "$(crate)" -eq 0 ] || fail "the crate did not break on its third hit"
echo "ok: the crate broke on its third hit"

# The slime further right: walk towards it until it comes, then swing
# until it is gone. Its crowns fly to the hero and the purse grows.
open_inventory second
canvas_crop 346 4 72 16 "$E2E_DIR/crowns_before.png"
press c
sleep 0.3
slime() { canvas_count 0 30 426 190 38b764; }
xdotool keydown Right; sleep 1.0; xdotool keyup Right
[ "$(slime)" -gt 0 ] || fail "no slime in sight"
# A hurt slime flashes white, so it is gone only when two looks agree.
gone() { [ "$(slime)" -eq 0 ] && sleep 0.3 && [ "$(slime)" -eq 0 ]; }
# Looking takes a while, so the hero swings a few times between looks.
for i in $(seq 1 12); do
  press x
  press x
  press x
  gone && break
done
gone || fail "the slime did not die"
xdotool keydown Right; sleep 0.25; xdotool keyup Right
sleep 1.5
open_inventory third
canvas_crop 346 4 72 16 "$E2E_DIR/crowns_after.png"
press c
same "$E2E_DIR/crowns_before.png" "$E2E_DIR/crowns_after.png" && fail "no crowns reached the purse"
echo "ok: the slime died and its crowns flew to the hero"

stop_game
expect_clean_log
echo "loot_e2e passed"
