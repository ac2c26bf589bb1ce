#!/usr/bin/env bash
# Checks a finished browser build (tools/web/build.sh) in Chromium: the page
# reaches the title screen with no warning or error in the game's log, and
# starting a game puts the world on the screen in its place. Exits 1 on a
# failure, with the page's log.
#
#   tools/web/smoke.sh [SECONDS]   # time given to load, default 8
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- page log:" >&2
    cat "$work"/*.log >&2
    exit 1
}

"$here/screenshot.sh" "$work/title.png" "$seconds" > /dev/null 2> "$work/title.log"
grep -q 'Main menu shown' "$work/title.log" || fail "the title screen was never shown"
# Z chooses Play on the title, and again skips the opening words.
"$here/screenshot.sh" "$work/play.png" "$seconds" z z > /dev/null 2> "$work/play.log"
if grep -E '^(warn|error):|Uncaught|Aborted' "$work"/*.log > /dev/null; then
    fail "the page logged a warning or an error"
fi
# Share of the picture that is not black (the page's background).
drawn() { /usr/bin/convert "$1" -fill white +opaque black -format '%[fx:mean]' info:; }
over() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
title=$(drawn "$work/title.png")
play=$(drawn "$work/play.png")
over "$title" 0.9 || fail "the title screen is $title drawn: the game did not draw"
over "$play" 0.9 || fail "the game screen is $play drawn: the game did not draw"
# The world replaces the title's background almost everywhere.
changed=$(compare -metric AE "$work/title.png" "$work/play.png" null: 2>&1 || true)
pixels=$((852 * 480))
over "$changed" $((pixels / 2)) || fail "starting a game changed $changed of $pixels pixels"
echo "ok: the title screen, then the world ($changed of $pixels pixels changed)"
