#!/usr/bin/env bash
# Talking in the real program: the hero walks up to Wen the herbalist, Z
# starts her conversation, X completes the typing, Down and Up move the
# choice mark, X chooses "Of course." and her errand appears in
# the quest tracker.
source "$(dirname "$0")/lib.sh"
start_xvfb

config=$'[Debug]\nshowPerf = no'

# count X Y W H RRGGBB: pixels of that colour in a rectangle of the canvas
# (the window shows it at twice its size).
count() {
  import -window "$id" -crop "$(($3 * 2))x$(($4 * 2))+$(($1 * 2))+$(($2 * 2))" -depth 8 txt:- 2>/dev/null |
    grep -ci "#$5" || true
}
crop() { import -window "$id" -crop "$(($3 * 2))x$(($4 * 2))+$(($1 * 2))+$(($2 * 2))" "$5"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
# The panels' navy face, in the dialog box, the choice box and the tracker.
panel() { [ "$(count "$@" 29366f)" -gt 200 ]; }

room 24 14 518 1 524 "$(room_object 1 player 150 120), \
  $(room_object 2 herbalist 200 120 '{"name": "npcName", "type": "string", "value": "herbalist"}')"
start_game_on "$E2E_DIR/room/assets" "$config"
wait_log 'Varnholde dev'
id=$(game_window)
xdotool mousemove --window "$id" 10 10
wait_menu "$id"
press Return
sleep 1
panel 16 36 100 20 && fail "a quest shows before any was given"

# Walk right up to her.
xdotool keydown Right; sleep 0.6; xdotool keyup Right
sleep 0.2
press z
sleep 0.3
panel 10 150 406 80 || fail "Z started no conversation"
crop 20 160 300 30 "$E2E_DIR/typing.png"
press x  # the whole line at once
sleep 0.2
crop 20 160 300 30 "$E2E_DIR/typed.png"
same "$E2E_DIR/typing.png" "$E2E_DIR/typed.png" && fail "the line was not typing out"
panel 316 100 100 40 || fail "no choices after the line was typed"
crop 316 100 100 40 "$E2E_DIR/choice0.png"
press Down
sleep 0.1
crop 316 100 100 40 "$E2E_DIR/choice1.png"
same "$E2E_DIR/choice0.png" "$E2E_DIR/choice1.png" && fail "Down did not move the choice mark"
press Up
sleep 0.1
press x  # "Of course."
sleep 0.3
panel 316 100 100 40 && fail "the answer line still offers choices"
panel 10 150 406 80 || fail "the conversation ended before her answer"
press x
sleep 0.1
press x
sleep 0.3
panel 10 150 406 80 && fail "the conversation did not end"
panel 16 36 100 20 || fail "the tracker does not show her errand"
echo "ok: a conversation with a choice begins a quest that the tracker shows"
stop_game
expect_clean_log
echo "talk_e2e passed"
