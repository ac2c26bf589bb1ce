#!/usr/bin/env bash
# What the real program plays, as SDL's disk audio driver writes it: 16-bit
# mono samples at 22050 Hz, written as the mixer makes them, so the file's
# size says when. The menu is silent until the hand moves, and then the
# move is heard; muteSounds silences it; in a game the village's music
# plays, and walking into the cave fades it into the cave's.
source "$(dirname "$0")/lib.sh"
start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_DIR/audio.raw"
RATE=22050

# peak FROM SECONDS: the loudest sample in SECONDS of the output from byte FROM.
peak() {
  local from=$1 bytes
  bytes=$(awk -v s="$2" -v r=$RATE 'BEGIN { printf "%d", s * r * 2 }')
  od -An -v -t d2 -j "$from" -N "$bytes" "$SDL_DISKAUDIOFILE" |
    awk 'BEGIN { m = 0 } { for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m }'
}
written() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# wait_written BYTES: until the output holds that many bytes.
holds() { [ "$(written)" -ge "$1" ]; }
wait_written() { wait_until 10 holds "$1" || fail "the audio output stopped growing at $(written) bytes"; }
ago() { awk -v s="$1" -v r=$RATE -v n="$(written)" 'BEGIN { b = n - int(s * r) * 2; print b < 0 ? 0 : b }'; }

# cursor_peaks CONFIG: the menu's cursor moves once; $before and $after are
# the peaks of the half second of output before the key and after it.
cursor_peaks() {
  rm -f "$SDL_DISKAUDIOFILE"
  start_game "$1"
  wait_log 'Varnholde dev'
  id=$(game_window)
  xdotool mousemove --window "$id" 10 10
  wait_menu "$id"
  sleep 0.6
  local from at
  from=$(ago 0.5)
  at=$(written)
  press Down
  wait_written $((at + 2 * RATE))
  before=$(peak "$from" 0.45)
  after=$(peak "$at" 0.5)
  stop_game
}

quiet=$'[Debug]\nshowPerf = no\n[Audio]\nmusicVolume = 0'
cursor_peaks "$quiet"
[ "$before" -le 16 ] || fail "the menu is not silent before the key (peak $before)"
[ "$after" -ge 2000 ] || fail "the cursor's move is not heard (peak $after)"
expect_clean_log
echo "ok: the cursor's move is heard ($after) after silence ($before)"

cursor_peaks "$quiet"$'\nmuteSounds = yes'
[ "$after" -le 16 ] || fail "muteSounds still lets the cursor be heard (peak $after)"
expect_clean_log
echo "ok: muteSounds silences it ($after)"

# The music of a game, sounds muted: the hero walks through walls (noclip)
# from the plaza east and then south into the cave.
rm -f "$SDL_DISKAUDIOFILE"
start_game $'[Debug]\nshowPerf = no\nlogLevel = debug\n[Audio]\nmuteSounds = yes'
enter_game
wait_log 'Music: village'
sleep 2
village=$(peak "$(ago 1.5)" 1.4)
[ "$village" -ge 1500 ] || fail "no music in the village (peak $village)"
press grave
xdotool type --delay 60 'noclip on'
press Return
xdotool type --delay 60 'god on'
press Return
press Escape
xdotool keydown Right
sleep 9
xdotool keyup Right
xdotool keydown Down
wait_log 'Music: cave' 15
xdotool keyup Down
change=$(written)
wait_written $((change + 3 * 2 * RATE))
# Through the fade and after it the music goes on, with no gap.
for second in 0 0.5 1 1.5 2 2.5; do
  from=$(awk -v c="$change" -v s="$second" -v r=$RATE 'BEGIN { printf "%d", c + int(s * r) * 2 }')
  level=$(peak "$from" 0.5)
  [ "$level" -ge 300 ] || fail "the music falls silent $second s after entering the cave (peak $level)"
done
grep -q 'Music: village' "$E2E_DIR/stderr.log" || fail "the village's music never played"
stop_game
expect_clean_log 'noclip on|god on'
echo "ok: the village's music fades into the cave's"
