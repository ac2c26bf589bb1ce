#!/usr/bin/env bash
# Checks that the browser draws the same game as the desktop: the recorded
# demo is played in Chromium (web/replay.html, from a finished
# tools/web/build.sh) and by the desktop's varnholde_replay, both saving the
# game's 426 x 240 picture after the same frames, and the pictures are
# compared pixel for pixel (ImageMagick's compare -metric AE): every one
# must match exactly. The page sends its pictures back to the local server
# (tools/web/serve.py), byte for byte as the game in the browser saved them.
#
#   tools/web/pictures_check.sh [DESKTOP-VARNHOLDE_REPLAY]
#
# The desktop replay defaults to build/tools/replay/varnholde_replay.
# Environment: VH_SHOT_FRAMES (the frames, default "600 3000 9000"),
# VH_PICTURES_OUT (a folder to keep both sides' pictures in as PNG, with a
# picture of the differing pixels where some differ).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
trap web_cleanup EXIT

desktop=${1:-$web_root/build/tools/replay/varnholde_replay}
frames=${VH_SHOT_FRAMES:-600 3000 9000}
keep=${VH_PICTURES_OUT:-}
compare=/usr/bin/compare convert=/usr/bin/convert
[ -x "$desktop" ] || web_fail "no desktop replay $desktop: build the target varnholde_replay"
[ -x "$compare" ] && [ -x "$convert" ] || web_fail "no ImageMagick ($compare, $convert)"
for f in $frames; do [[ $f =~ ^[0-9]+$ ]] || web_fail "not a frame: $f"; done
recorded=$(sed -n 's/^end .* hash=\([0-9a-f]\{16\}\).*/\1/p' "$web_root/tools/replay/demo.rec")
[ -n "$recorded" ] || web_fail "no hash in tools/replay/demo.rec"
web_need replay.html varnholde_replay.js varnholde_replay.wasm varnholde_replay.data

# The desktop's pictures.
mkdir -p "$web_work/desktop" "$web_work/browser"
args=()
for f in $frames; do args+=(--shot "$f" "$web_work/desktop/shot$f.bmp"); done
(cd "$web_root" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$desktop" play tools/replay/demo.rec "${args[@]}") \
    > "$web_work/desktop.log" 2>&1 || {
    tail -20 "$web_work/desktop.log" >&2
    web_fail "the desktop replay failed"
}
grep -qE "^ *hash $recorded\$" "$web_work/desktop.log" || web_fail "the desktop replay does not end with hash $recorded"

# The browser's, sent back by the page.
count=$(wc -w <<< "$frames")
web_received=$web_work/browser
web_start
web_open "replay.html?shots=$(tr -s ' ' ',' <<< "$frames" | sed 's/^,//; s/,$//')&send"
start=$SECONDS
name=""
ended() {
    name=$(xdotool search --name '^Varnholde replay' getwindowname 2> /dev/null | head -1) || true
    name=${name% - Chromium}
    [[ $name == *pictures* || $name == *stopped* || $name == *"status "[1-9]* ]]
}
web_until "${VH_REPLAY_SECONDS:-240}" ended || {
    web_console >&2
    web_fail "the replay did not end in the page (title: \"$name\")"
}
name=${name#Varnholde replay: }
echo "browser: $name (after $((SECONDS - start)) s)"
[ "$name" = "hash $recorded, status 0, pictures sent $count" ] || {
    web_console >&2
    web_fail "the page says \"$name\", expected \"hash $recorded, status 0, pictures sent $count\""
}

# Pixel for pixel. The game's pictures are opaque: alpha is left out.
bad=0
[ -n "$keep" ] && mkdir -p "$keep"
for f in $frames; do
    d=$web_work/desktop/shot$f.bmp b=$web_work/browser/shot$f.bmp
    [ -s "$d" ] || web_fail "the desktop saved no picture after frame $f"
    [ -s "$b" ] || web_fail "the browser sent no picture after frame $f"
    size=$(identify -format '%wx%h' "$b" 2> /dev/null) || web_fail "the browser's picture after frame $f is not a picture"
    [ "$size" = 426x240 ] || web_fail "the browser's picture after frame $f is $size, not 426x240"
    differ=$("$compare" -metric AE "$d" -alpha off "$b" -alpha off null: 2>&1) || true
    [[ $differ =~ ^[0-9]+$ ]] || web_fail "compare could not read the pictures after frame $f: $differ"
    if [ -n "$keep" ]; then
        "$convert" "$d" -alpha off "$keep/desktop-$f.png"
        "$convert" "$b" -alpha off "$keep/browser-$f.png"
    fi
    if [ "$differ" = 0 ]; then
        echo "frame $f: 0 pixels differ$(cmp -s "$d" "$b" && echo ' (the same file, byte for byte)')"
    else
        # Where: the box around every differing pixel.
        box=$("$convert" "$d" "$b" -alpha off -compose difference -composite -threshold 0 -format '%@' info:)
        echo "frame $f: $differ of $((426 * 240)) pixels differ, within ${box} (w x h + x + y)"
        [ -n "$keep" ] && "$compare" "$d" -alpha off "$b" -alpha off "$keep/differ-$f.png" 2> /dev/null || true
        bad=$((bad + 1))
    fi
done
[ -n "$keep" ] && echo "pictures kept in $keep"
[ "$bad" = 0 ] || web_fail "$bad of $count pictures differ between the browser and the desktop"
echo "ok: the browser draws the same $count pictures as the desktop, pixel for pixel"
