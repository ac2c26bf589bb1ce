#!/usr/bin/env bash
# The options screen of the real program: from the title screen, Left on the
# display row makes the window the smallest one at once; walking right moves
# to D (Return on its row, then D); Escape leaves and writes config.ini,
# keeping the player's own lines. In the game D walks the hero and the view
# follows, while the arrow key does nothing any more; the next start keeps
# both settings.
source "$(dirname "$0")/lib.sh"
start_xvfb

# The game saves into the scratch folder, never the user's.
config=$'; my own note\n[Debug]\nshowPerf = no\n[Mine]\nkeep = me\n[Save]\nsaveDirectory = '"$E2E_DIR/run/save"

# crop FILE: the top-left part of the game window, away from the hero.
crop() { import -window "$id" -crop 320x160+0+0 "$1"; }

start_game "$config"
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
wait_menu "$id"
press Down
press Return                       # Options
sleep 0.3
[ -n "${E2E_SHOTS:-}" ] && screenshot "$E2E_SHOTS/options.png"
[ "$(window_size "$id")" = 852x480 ] || fail "the window is $(window_size "$id") before the change"
press Left                         # display mode 0
wait_until 3 eval '[ "$(window_size "$id")" = 426x240 ]' || fail "the window stayed $(window_size "$id")"
echo "ok: the display mode changes at once"

# Rows: display, music, sound, overlay, then the actions in their order;
# walking right is the fourteenth action.
for i in $(seq 1 17); do press Down; done
press Return
sleep 0.2
[ -n "${E2E_SHOTS:-}" ] && screenshot "$E2E_SHOTS/options_capture.png"
press d
sleep 0.2
[ -n "${E2E_SHOTS:-}" ] && screenshot "$E2E_SHOTS/options_bound.png"
press Escape                       # leaves and writes config.ini
sleep 0.3
grep -qx 'right = D' "$E2E_DIR/run/config.ini" || fail "config.ini holds no 'right = D': $(cat "$E2E_DIR/run/config.ini")"
grep -qx 'displayMode = 0' "$E2E_DIR/run/config.ini" || fail "config.ini holds no 'displayMode = 0'"
head -n 1 "$E2E_DIR/run/config.ini" | grep -qx '; my own note' || fail "the player's comment is gone"
grep -qx 'keep = me' "$E2E_DIR/run/config.ini" || fail "the player's own key is gone"
echo "ok: the binding and the mode are written into config.ini beside the player's lines"
stop_game
expect_clean_log

# The next start: the small window, and D walks.
(cd "$E2E_DIR/run" && exec_game 2> "$E2E_DIR/stderr.log") &
E2E_GAME_PID=$!
wait_log 'Varnholde dev'
id=$(game_window)
[ "$(window_size "$id")" = 426x240 ] || fail "the next start's window is $(window_size "$id")"
xdotool mousemove --window "$id" 10 10
stop_game

# Back to the usual window for the pictures, keeping the keys.
sed -i 's/^displayMode = 0$/displayMode = 1/' "$E2E_DIR/run/config.ini"
(cd "$E2E_DIR/run" && exec_game 2> "$E2E_DIR/stderr.log") &
E2E_GAME_PID=$!
enter_game
sleep 1
crop "$E2E_DIR/a.png"
xdotool keydown Right; sleep 1.0; xdotool keyup Right
sleep 0.3
crop "$E2E_DIR/b.png"
same "$E2E_DIR/a.png" "$E2E_DIR/b.png" || fail "the arrow key still walks the hero"
xdotool keydown d; sleep 1.0; xdotool keyup d
sleep 0.3
crop "$E2E_DIR/c.png"
[ -n "${E2E_SHOTS:-}" ] && screenshot "$E2E_SHOTS/walked.png"
same "$E2E_DIR/b.png" "$E2E_DIR/c.png" && fail "D did not walk the hero"
stop_game
expect_clean_log
echo "options_e2e passed"
