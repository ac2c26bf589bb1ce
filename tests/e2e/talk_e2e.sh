#!/usr/bin/env bash
# Talking in the real program: the hero walks up to Wen the herbalist, Z
# starts her conversation, X completes the typing, Down and Up move the
# choice mark, X chooses "Of course." and her errand appears in
# the quest tracker.
source "$(dirname "$0")/lib.sh"
start_xvfb

config=$'[Debug]\nshowPerf = no'

# The panels' navy face, in the dialog box, the choice box and the tracker
# (in the top-right corner).
panel() { [ "$(canvas_count "$@" 29366f)" -gt 200 ]; }

room 24 14 518 1 524 "$(room_object 1 player 150 120), \
  $(room_object 2 herbalist 200 120 '{"name": "npcName", "type": "string", "value": "herbalist"}')"
start_game_on "$E2E_DIR/room/assets" "$config"
enter_game
sleep 1
panel 380 6 40 14 && fail "a quest shows before any was given"

# Walk right up to her; she stops him within reach.
xdotool keydown Right; sleep 1.5; xdotool keyup Right  # until she stops him
sleep 0.2
press z
wait_until 3 panel 10 150 406 80 || fail "Z started no conversation"
canvas_crop 20 160 300 30 "$E2E_DIR/typing.png"
# X completes her answer and X again ends the talk; a press lost on a busy
# machine is pressed again.
end_talk() {
  local i
  for i in 1 2 3 4; do
    press x
    wait_until 1 eval '! panel 10 150 406 80' && break
  done
  panel 10 150 406 80 && fail "the conversation did not end"
  wait_until 2 panel 380 6 40 14 || fail "the tracker does not show her errand"
}
# X shows the whole line at once. On a busy machine the screenshot can take
# as long as the typing (three seconds): when the choices are out already,
# X would answer, so it is not pressed.
answered=""
if panel 316 100 100 40; then
  echo "note: the line was typed out before X could be pressed"
else
  press x
  # The choices follow the finished line.
  if ! wait_until 6 panel 316 100 100 40; then
    # The line may have finished just as X went down: then X chose the
    # first answer, "Of course.", and her errand follows the talk.
    end_talk
    echo "note: the line was typed out as X was pressed, which chose the first answer"
    answered=yes
  else
    canvas_crop 20 160 300 30 "$E2E_DIR/typed.png"
    same "$E2E_DIR/typing.png" "$E2E_DIR/typed.png" && fail "the line was not typing out"
  fi
fi
if [ -z "$answered" ]; then
  canvas_crop 316 100 100 40 "$E2E_DIR/choice0.png"
  moved() { canvas_crop 316 100 100 40 "$E2E_DIR/choice1.png"; ! same "$E2E_DIR/choice0.png" "$E2E_DIR/choice1.png"; }
  press Down
  wait_until 2 moved || fail "Down did not move the choice mark"
  press Up
  wait_until 2 eval '! moved' || fail "Up did not bring the mark back"
  press x  # "Of course."
  wait_until 3 eval '! panel 316 100 100 40' || fail "the answer line still offers choices"
  panel 10 150 406 80 || fail "the conversation ended before her answer"
  end_talk
fi
echo "ok: a conversation with a choice begins a quest that the tracker shows"
stop_game
expect_clean_log
echo "talk_e2e passed"
