#!/usr/bin/env bash
# Plays the recorded demo in Chromium (web/replay.html, from a finished
# tools/web/build.sh) and checks that it ends as on the desktop: status 0,
# and the hash recorded in tools/replay/demo.rec, which the desktop's
# varnholde_replay prints too. Given a desktop varnholde_replay, the check
# runs it as well and compares the two hashes directly.
#
#   tools/web/replay_check.sh [DESKTOP-VARNHOLDE_REPLAY]
#
# The page names itself "Varnholde replay: hash H, status S" when the replay
# ends; the window's name (the title and " - Chromium") is read with xdotool.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
trap web_cleanup EXIT

desktop=${1:-}
recorded=$(sed -n 's/^end .* hash=\([0-9a-f]\{16\}\).*/\1/p' "$web_root/tools/replay/demo.rec")
[ -n "$recorded" ] || web_fail "no hash in tools/replay/demo.rec"
expected="hash $recorded, status 0"
if [ -n "$desktop" ]; then
    line=$(cd "$web_root" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" play tools/replay/demo.rec |
        grep -E '^ *hash [0-9a-f]{16}$' | tr -d ' ') || true
    [ "$line" = "hash$recorded" ] || web_fail "the desktop replay prints \"$line\", the recording says $recorded"
    echo "desktop: hash $recorded"
fi

web_need replay.html varnholde_replay.js varnholde_replay.wasm varnholde_replay.data
web_start
web_open replay.html
start=$SECONDS
name=""
ended() {
    name=$(xdotool search --name '^Varnholde replay' getwindowname 2> /dev/null | head -1) || true
    name=${name% - Chromium}
    [[ $name == *status* || $name == *stopped* ]]
}
web_until "${VH_REPLAY_SECONDS:-180}" ended || {
    web_console >&2
    web_fail "the replay did not end in the page (title: \"$name\")"
}
echo "browser: ${name#Varnholde replay: } (after $((SECONDS - start)) s)"
[ "${name#Varnholde replay: }" = "$expected" ] || {
    web_console >&2
    web_fail "the page says \"${name#Varnholde replay: }\", expected \"$expected\""
}
echo "ok: the demo replayed in the browser ends with hash $recorded, as on the desktop"
