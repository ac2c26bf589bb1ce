#!/usr/bin/env bash
# Checks that a save outlives the page (a finished tools/web/build.sh):
# Chromium, with a profile folder of its own for the run, opens the game;
# the title offers Play alone; a game is started and saved (opening and
# closing the bag saves); Chromium is closed and opened again on the same
# profile, and the title now offers Continue. Exits 1 on a failure, with
# the page's log.
#
#   tools/web/saves_check.sh
#
# The title's first button is highlighted: at canvas y 124 when it is Play,
# at y 90 when Continue stands above it.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
trap web_cleanup EXIT

fail() {
    echo "--- page log:" >&2
    web_console >&2
    web_fail "$*"
}

highlight=3b5dc9
playFirst() { [ "$(web_pixel 60 124)" = "$highlight" ]; }
continueFirst() { [ "$(web_pixel 60 90)" = "$highlight" ]; }
title() { web_until 60 bash -c "grep -q 'Main menu shown' '$web_log'" && web_until 10 "$@"; }

web_need index.html varnholde.js varnholde.wasm varnholde.data
web_start

web_open index.html
title playFirst || fail "a new profile's title does not offer Play first"
continueFirst && fail "a new profile's title offers Continue"
# Play, then skip the opening words; the world takes a moment.
web_key z
sleep 1.5
web_key z
sleep 3
# The bag opened and closed: the game saves, the page keeps the save.
web_key c
sleep 1
web_key c
web_until 20 bash -c "grep -q 'The save is kept by the browser' '$web_log'" ||
    fail "the page never said it kept a save"
web_console | grep -E '^(warn|error):|Uncaught|Aborted' && fail "the page logged a warning or an error"

web_open index.html
title continueFirst || fail "after a save and a new start the title does not offer Continue"
web_console | grep -E '^(warn|error):|Uncaught|Aborted' && fail "the page logged a warning or an error"
echo "ok: the save made in one browser session is offered as Continue in the next"
