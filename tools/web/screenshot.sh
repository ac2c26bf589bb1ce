#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1, opens it in Chromium on a private
# Xvfb display, lets the game run for some seconds (pressing the keys given,
# if any) and takes a picture of the page:
#
#   tools/web/screenshot.sh [OUT.png] [SECONDS] [KEY...]
#   tools/web/screenshot.sh /tmp/menu.png 8
#   tools/web/screenshot.sh /tmp/play.png 8 Return   # Enter on the title
#
# The page's console lines (the game's log) go to standard error. Needs a
# finished tools/web/build.sh, chromium, Xvfb, xdotool and ImageMagick.
#
# Not headless Chromium's --screenshot: it takes the picture when the page
# has loaded, before the game has drawn, and its virtual time stands still
# while the game waits out a frame by the clock.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
site=${VH_WEB_OUT:-$root/build-web}
shot=$(realpath -m "${1:-$site/screenshot.png}")
seconds=${2:-8}
shift $(($# > 2 ? 2 : $#))
port=${VH_WEB_PORT:-8765}

for f in index.html varnholde.js varnholde.wasm varnholde.data; do
    [ -f "$site/$f" ] || { echo "no $site/$f: run tools/web/build.sh first" >&2; exit 1; }
done
for tool in chromium Xvfb xdotool import; do
    command -v "$tool" > /dev/null || { echo "no $tool" >&2; exit 1; }
done

work=$(mktemp -d)
server="" xvfb="" browser=""
cleanup() {
    local p
    for p in $browser $server $xvfb; do kill "$p" 2> /dev/null || true; done
    for p in $browser $server $xvfb; do wait "$p" 2> /dev/null || true; done
    # Chromium's helpers may still be writing its profile for a moment.
    rm -rf "$work" 2> /dev/null || { sleep 1; rm -rf "$work"; }
}
trap cleanup EXIT

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" > /dev/null 2>&1 &
server=$!

# A display of its own, from :150 up (the end-to-end runs take :90 to :140).
for n in $(seq 150 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 852x480x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        xdpyinfo > /dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo > /dev/null 2>&1 && break
    kill "$xvfb" 2> /dev/null || true
    xvfb=""
done
[ -n "$xvfb" ] || { echo "no Xvfb display could be started" >&2; exit 1; }

for _ in $(seq 50); do
    python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$port/')" 2> /dev/null && break
    sleep 0.1
done

# The whole display is the page: twice the game's canvas.
chromium --no-sandbox --user-data-dir="$work/profile" --no-first-run \
    --disable-gpu --kiosk --window-position=0,0 --window-size=852,480 \
    --autoplay-policy=no-user-gesture-required --enable-logging=stderr --v=0 \
    "http://127.0.0.1:$port/" > "$work/chromium.log" 2>&1 &
browser=$!

sleep "$seconds"
for key in "$@"; do
    # The game reads a key that is held for a few frames.
    xdotool keydown "$key"
    sleep 0.1
    xdotool keyup "$key"
    sleep 1.5
done
import -display "$DISPLAY" -window root "$shot"
grep -E 'CONSOLE' "$work/chromium.log" | sed 's/^.*CONSOLE[^"]*"//; s/", source.*$//' >&2 || true
echo "$shot"
