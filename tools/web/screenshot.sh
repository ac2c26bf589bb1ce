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
. "$(dirname "$0")/lib.sh"
trap web_cleanup EXIT

shot=$(realpath -m "${1:-$web_site/screenshot.png}")
seconds=${2:-8}
shift $(($# > 2 ? 2 : $#))

web_need index.html varnholde.js varnholde.wasm varnholde.data
web_start
# The whole display is the page: twice the game's canvas.
web_open ""
sleep "$seconds"
for key in "$@"; do
    web_key "$key"
    sleep 1.5
done
import -display "$DISPLAY" -window root "$shot"
web_console >&2
echo "$shot"
