# Shared steps of the end-to-end runs: a private Xvfb display, the real game
# started in a scratch directory holding the shipped assets, and waits on log
# lines and windows instead of fixed sleeps.
set -euo pipefail

E2E_BIN=$1
E2E_ROOT=$(pwd)
E2E_DIR=$(mktemp -d /tmp/vh-e2e.XXXXXX)
E2E_XVFB_PID=""
E2E_GAME_PID=""
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
export SDL_AUDIODRIVER=dummy

# A game built with AddressSanitizer keeps Mesa's software GL driver loaded
# until it exits. The driver keeps two small records that only its own
# globals point to; once SDL_Quit has unloaded it, LeakSanitizer finds them
# unreferenced and cannot even name their library. Preloaded (after the
# sanitizer's runtime, which must come first), the driver stays, and so do
# the pointers to its records.
E2E_PRELOAD=""
e2e_asan=$(ldd "$E2E_BIN" 2>/dev/null | awk '/libasan/ { p = $3 } END { print p }' || true)
e2e_driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
if [ -n "$e2e_asan" ] && [ -n "$e2e_driver" ]; then E2E_PRELOAD="$e2e_asan $e2e_driver"; fi

# exec_game [args]: replaces the calling subshell with the game.
exec_game() {
  if [ -n "$E2E_PRELOAD" ]; then export LD_PRELOAD="$E2E_PRELOAD"; fi
  exec "$E2E_BIN" "$@"
}

e2e_cleanup() {
  [ -n "$E2E_GAME_PID" ] && kill -9 "$E2E_GAME_PID" 2>/dev/null || true
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$E2E_DIR/stderr.log" ]; then echo "--- game log:" >&2; cat "$E2E_DIR/stderr.log" >&2; fi
  exit 1
}

# A display of this run's own, from :90 up (low numbers are a desktop's).
# Two runs may start an Xvfb on the same number at once: the one whose lock
# file does not hold its own number (pid) lost, and the run tries the next.
start_xvfb() {
  local n i lock
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    export DISPLAY=":$n"
    for i in $(seq 1 100); do
      kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
      lock=$( { tr -d ' \n' < "/tmp/.X$n-lock"; } 2>/dev/null || true)
      if [ "$lock" = "$E2E_XVFB_PID" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
      sleep 0.1
    done
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
  done
  fail "no Xvfb display could be started"
}

# start_game [config.ini text]: runs the game in a directory with the shipped
# assets and the given configuration (none when the argument is absent).
start_game() { start_game_on "$E2E_ROOT/assets" "$@"; }

# start_game_on ASSETS [config.ini text]: the same with another assets tree.
start_game_on() {
  rm -rf "$E2E_DIR/run"
  mkdir -p "$E2E_DIR/run"
  ln -s "$1" "$E2E_DIR/run/assets"
  if [ $# -gt 1 ]; then printf '%s\n' "$2" > "$E2E_DIR/run/config.ini"; fi
  # Every start saves into its own fresh folder, never the user's: a save
  # left by another run would put Continue on the title and move its rows.
  # A configuration that names its own folder keeps it.
  local saves=""
  case "${2:-}" in *saveDirectory*) ;; *) saves="$E2E_DIR/run/save" ;; esac
  (cd "$E2E_DIR/run" && { [ -z "$saves" ] || export VARNHOLDE_SAVE_DIR="$saves"; } &&
    exec_game 2> "$E2E_DIR/stderr.log") &
  E2E_GAME_PID=$!
}

# room W H FLOOR VARIANTS WALL OBJECTS: writes $E2E_DIR/room/assets, the
# shipped data with region 2 replaced by a room of W x H tiles walled with
# art tile WALL, its floor the art tiles FLOOR .. FLOOR + VARIANTS - 1 in
# diagonal stripes, holding OBJECTS (entries of the objects layer, see
# room_object). Tile numbers are the map's cell values (art tile + 512).
room() {
  local w=$1 h=$2 floor=$3 variants=$4 wall=$5 objects=$6 x y ground="" bg="" f
  rm -rf "$E2E_DIR/room"
  mkdir -p "$E2E_DIR/room/assets/regions"
  for f in "$E2E_ROOT"/assets/*; do
    [ "$(basename "$f")" = regions ] || ln -s "$f" "$E2E_DIR/room/assets/"
  done
  printf 'mode = 3\n' > "$E2E_DIR/room/assets/regions/region02.ini"
  for y in $(seq 0 $((h - 1))); do
    for x in $(seq 0 $((w - 1))); do
      if [ "$x" -eq 0 ] || [ "$y" -eq 0 ] || [ "$x" -eq $((w - 1)) ] || [ "$y" -eq $((h - 1)) ]; then
        ground+="1,"; bg+="$wall,"
      else
        ground+="17,"; bg+="$((floor + (x + y) % variants)),"
      fi
    done
  done
  cat > "$E2E_DIR/room/assets/regions/region02.json" <<JSON
{"width": $w, "height": $h, "tilewidth": 16, "tileheight": 16, "orientation": "orthogonal",
 "layers": [
  {"name": "ground", "type": "tilelayer", "width": $w, "height": $h, "data": [${ground%,}]},
  {"name": "bg", "type": "tilelayer", "width": $w, "height": $h, "data": [${bg%,}]},
  {"name": "objects", "type": "objectgroup", "objects": [$objects]}
 ]}
JSON
}

# room_object ID PREFAB X Y [PROPERTIES]: one entry of a room's objects
# layer, placed at (X, Y) in pixels; PROPERTIES is the inside of its
# "properties" array.
room_object() {
  printf '{"id": %d, "gid": 769, "type": "%s", "x": %d, "y": %d, "width": 16, "height": 16, "properties": [%s]}' \
    "$1" "$2" "$3" "$4" "${5:-}"
}

# wait_log PATTERN [seconds]: waits until the game's log has a matching line.
wait_log() {
  local pattern=$1 limit=${2:-20} i
  for i in $(seq 1 $((limit * 10))); do
    grep -q -- "$pattern" "$E2E_DIR/stderr.log" 2>/dev/null && return 0
    kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "game ended while waiting for '$pattern'"
    sleep 0.1
  done
  fail "no log line '$pattern' after $limit s"
}

# game_window: the id of the visible window titled exactly Varnholde.
game_window() {
  local i id
  for i in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name '^Varnholde$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window titled Varnholde"
}

# window_size ID: prints WIDTHxHEIGHT.
window_size() {
  local info
  info=$(xwininfo -id "$1")
  echo "$(echo "$info" | awk '/Width:/ {print $2}')x$(echo "$info" | awk '/Height:/ {print $2}')"
}

# stop_game: SIGTERM arrives as the platform's quit request; status must be 0.
stop_game() {
  kill -TERM "$E2E_GAME_PID"
  local status=0
  wait "$E2E_GAME_PID" || status=$?
  E2E_GAME_PID=""
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
}

# expect_clean_log [allowed-pattern]: no warning and no error in the log but
# lines matching the allowed pattern.
expect_clean_log() {
  local allowed=${1:-'^$'} bad
  bad=$(grep -E 'warn:|error:' "$E2E_DIR/stderr.log" | grep -v -E -- "$allowed" || true)
  [ -z "$bad" ] || fail "unexpected warnings or errors: $bad"
}

# screenshot FILE: the whole virtual screen as PNG.
screenshot() { import -window root "$1"; }

# press KEY [seconds]: holds a key long enough for a few frames to see it.
press() {
  xdotool keydown "$1"
  sleep "${2:-0.12}"
  xdotool keyup "$1"
  sleep 0.12
}

# canvas_pixel ID X Y: the colour (rrggbb) of canvas pixel (X, Y) in the
# window ID, whatever the window's scale.
canvas_pixel() {
  local id=$1 x=$2 y=$3 w h
  read -r w h < <(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  local sx=$((x * w / 426 + w / 852)) sy=$((y * h / 240 + h / 480))
  import -window "$id" -crop "1x1+$sx+$sy" -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1 | tr -d '#' | tr 'A-F' 'a-f'
}

# wait_exit [seconds]: waits for the game to end by itself; its status goes
# into $E2E_STATUS. (Only this shell can collect it: a command substitution's
# subshell is not the game's parent.)
E2E_STATUS=""
wait_exit() {
  local limit=${1:-10} i
  for i in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
      E2E_STATUS=0
      wait "$E2E_GAME_PID" || E2E_STATUS=$?
      E2E_GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within $limit s"
}

# enter_game: waits for the started game's banner, its window (its id goes
# into $id) and the main menu, then chooses Play.
enter_game() {
  wait_log 'Varnholde dev'
  id=$(game_window)
  xdotool mousemove --window "$id" 10 10
  wait_menu "$id"
  press Return
}

# canvas_count X Y W H RRGGBB: pixels of that colour in a rectangle of the
# canvas of window $id, which shows the canvas at twice its size.
# The colour is counted by painting every other pixel black and it white, and
# reading the mean: listing a large rectangle pixel by pixel as text took
# seconds. Black itself is counted as what is left after painting the rest
# white.
canvas_count() {
  local ops=(-fill black +opaque "#$5" -fill white -opaque "#$5") count='round(mean*w*h)'
  if [ "$5" = 000000 ]; then
    ops=(-fill white +opaque "#$5")
    count='round((1-mean)*w*h)'
  fi
  import -window "$id" -crop "$(($3 * 2))x$(($4 * 2))+$(($1 * 2))+$(($2 * 2))" -depth 8 miff:- 2>/dev/null |
    /usr/bin/convert - -alpha off "${ops[@]}" -format "%[fx:$count]" info: 2>/dev/null || echo 0
}

# canvas_crop X Y W H FILE: that rectangle of the canvas as an image.
canvas_crop() { import -window "$id" -crop "$(($3 * 2))x$(($4 * 2))+$(($1 * 2))+$(($2 * 2))" "$5"; }

# same A B: the two images are identical.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

# wait_until SECONDS COMMAND...: runs the command every tenth of a second
# until it succeeds; false when the time runs out. Slow frames on a busy
# machine then cost time, not the run.
wait_until() {
  local limit=$1 i
  shift
  for i in $(seq 1 $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# wait_menu ID: waits until the main menu shows with its first button
# highlighted: Play, or Continue above it (and the title) when there is a save.
wait_menu() {
  local i
  for i in $(seq 1 100); do
    [ "$(canvas_pixel "$1" 60 124)" = "3b5dc9" ] && return 0
    [ "$(canvas_pixel "$1" 60 90)" = "3b5dc9" ] && return 0
    sleep 0.1
  done
  fail "the main menu did not show"
}
