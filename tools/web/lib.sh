# Shared by the browser checks (saves_check.sh, replay_check.sh,
# pictures_check.sh): a local HTTP server for the browser build, a private
# Xvfb display, and Chromium in kiosk mode on it. Source it, then call
# web_cleanup when done (the scripts trap EXIT): it stops everything it
# started, by process id.
#
# Chromium's console lines go to $web_work/chromium-N.log, N counting the
# browsers opened.

web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
web_site=${VH_WEB_OUT:-$web_root/build-web}
web_port=${VH_WEB_PORT:-8765}
web_work=$(mktemp -d)
web_server="" web_xvfb="" web_browser="" web_opened=0

web_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

web_need() {
    local f tool
    for f in "$@"; do
        [ -f "$web_site/$f" ] || web_fail "no $web_site/$f: run tools/web/build.sh first"
    done
    for tool in chromium Xvfb xdotool import python3; do
        command -v "$tool" > /dev/null || web_fail "no $tool"
    done
}

web_close_browser() {
    [ -n "$web_browser" ] || return 0
    kill "$web_browser" 2> /dev/null || true
    wait "$web_browser" 2> /dev/null || true
    web_browser=""
    # Chromium's helpers let go of the profile a moment after it ends.
    local i
    for i in $(seq 50); do
        [ -e "$web_work/profile/SingletonLock" ] || break
        sleep 0.1
    done
}

web_cleanup() {
    web_close_browser
    local p
    for p in $web_server $web_xvfb; do kill "$p" 2> /dev/null || true; done
    for p in $web_server $web_xvfb; do wait "$p" 2> /dev/null || true; done
    if [ -n "${VH_WEB_KEEP:-}" ]; then
        echo "kept: $web_work" >&2
    else
        rm -rf "$web_work" 2> /dev/null || { sleep 1; rm -rf "$web_work"; }
    fi
}

# web_start: the server, on 127.0.0.1, and a display of its own, from :150
# up (the end-to-end runs take :90 to :140). With web_received set to a
# folder, the server is tools/web/serve.py, which also takes the pictures
# the replay page sends back (PUT /shots/NAME.bmp) into that folder.
web_start() {
    if [ -n "${web_received:-}" ]; then
        python3 "$web_root/tools/web/serve.py" "$web_port" "$web_site" "$web_received" > /dev/null 2>&1 &
    else
        python3 -m http.server "$web_port" --bind 127.0.0.1 --directory "$web_site" > /dev/null 2>&1 &
    fi
    web_server=$!
    local n
    for n in $(seq 150 190); do
        { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
        Xvfb ":$n" -screen 0 852x480x24 -nolisten tcp > /dev/null 2>&1 &
        web_xvfb=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            xdpyinfo > /dev/null 2>&1 && break
            sleep 0.1
        done
        xdpyinfo > /dev/null 2>&1 && break
        kill "$web_xvfb" 2> /dev/null || true
        wait "$web_xvfb" 2> /dev/null || true
        web_xvfb=""
    done
    [ -n "$web_xvfb" ] || web_fail "no Xvfb display could be started"
    for _ in $(seq 50); do
        python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$web_port/')" 2> /dev/null && return 0
        sleep 0.1
    done
    web_fail "the HTTP server on port $web_port did not answer"
}

# web_open PAGE: opens http://127.0.0.1:PORT/PAGE in Chromium, the whole
# display its window, with the profile $web_work/profile (kept from one
# browser to the next, as a player's is).
web_open() {
    web_close_browser
    web_opened=$((web_opened + 1))
    web_log=$web_work/chromium-$web_opened.log
    chromium --no-sandbox --user-data-dir="$web_work/profile" --no-first-run \
        --disable-gpu --kiosk --window-position=0,0 --window-size=852,480 \
        --autoplay-policy=no-user-gesture-required --enable-logging=stderr --v=0 \
        --password-store=basic --disable-session-crashed-bubble --hide-crash-restore-bubble \
        "http://127.0.0.1:$web_port/$1" > "$web_log" 2>&1 &
    web_browser=$!
}

# web_console: the page's console lines so far, of the browser open last.
web_console() {
    grep -E 'CONSOLE' "$web_log" | sed 's/^.*CONSOLE[^"]*"//; s/", source.*$//' || true
}

# web_until SECONDS COMMAND...: runs the command every tenth of a second
# until it succeeds; false when the time runs out.
web_until() {
    local limit=$1 i
    shift
    for i in $(seq 1 $((limit * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# web_key KEY: a press the game sees (it reads keys held for some frames).
web_key() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

# web_pixel X Y: the colour (rrggbb) of the game's canvas pixel X Y; the
# page shows the 426 x 240 canvas at twice its size on the whole display.
web_pixel() {
    import -display "$DISPLAY" -window root -crop "1x1+$(($1 * 2))+$(($2 * 2))" -depth 8 txt:- 2> /dev/null |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}
