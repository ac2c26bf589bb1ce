#!/usr/bin/env bash
# Trading in the real program: in a small room the hero empties a chest, buys
# bread at the stall and makes a berry loaf at the cooking pot, and the
# inventory changes after each.
source "$(dirname "$0")/lib.sh"
start_xvfb

config=$'[Debug]\nshowPerf = no'

# A list window's navy panel at its top-left corner.
window_open() { [ "$(canvas_count 40 40 60 20 29366f)" -gt 200 ]; }
# The inventory's rows, seen through C and closed again.
bag() {
  press c
  sleep 0.4
  canvas_crop 93 62 131 154 "$1"
  press c
  sleep 0.3
}
walk() {  # walk KEY SECONDS
  xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.2
}

# The pot and the stall stand on the row the hero reaches when the chest
# stops him, so walking left or right runs straight into them.
chest='{"name": "invitems", "type": "string", "value": "Berry, Log"},
       {"name": "invqty", "type": "string", "value": "3, 1"}'
room 26 14 518 1 524 "$(room_object 1 player 200 120), $(room_object 2 chest 200 104 "$chest"),
  $(room_object 3 stall 280 116), $(room_object 4 cookpot 120 116)"
start_game_on "$E2E_DIR/room/assets" "$config"
enter_game
sleep 1
bag "$E2E_DIR/bag0.png"

# The chest just above: Z opens it, X takes the berries, then the log, and
# the window closes with the last row.
walk Up 0.1
press z
sleep 0.3
window_open || fail "Z did not open the chest"
press x
sleep 0.2
window_open || fail "the chest closed while a row was left"
press x
sleep 0.3
window_open && fail "the emptied chest stayed open"
bag "$E2E_DIR/bag1.png"
same "$E2E_DIR/bag0.png" "$E2E_DIR/bag1.png" && fail "the chest's items did not reach the inventory"
echo "ok: the chest was emptied into the inventory"

# The cooking pot on the left: three berries and a log make a loaf.
walk Left 3  # until the pot stops him
press z
sleep 0.3
window_open || fail "Z did not open the cooking pot"
# The pot lists the guard and luck tonics, then the loaf.
press Down
press Down
press x
sleep 0.2
press Escape
sleep 0.3
bag "$E2E_DIR/bag2.png"
same "$E2E_DIR/bag1.png" "$E2E_DIR/bag2.png" && fail "the loaf was not made"
echo "ok: a berry loaf made at the pot"

# The stall on the right: bread for crowns.
walk Right 5  # until the stall stops him
press z
sleep 0.3
window_open || fail "Z did not open the stall"
canvas_crop 346 4 72 16 "$E2E_DIR/purse0.png"
press Down
press x
sleep 0.2
canvas_crop 346 4 72 16 "$E2E_DIR/purse1.png"
same "$E2E_DIR/purse0.png" "$E2E_DIR/purse1.png" && fail "buying took no crowns"
press Escape
sleep 0.3
bag "$E2E_DIR/bag3.png"
same "$E2E_DIR/bag2.png" "$E2E_DIR/bag3.png" && fail "the bread did not reach the inventory"
echo "ok: bought bread at the stall"
stop_game
expect_clean_log
echo "trade_e2e passed"
