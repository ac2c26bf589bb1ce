#!/usr/bin/python3
"""The browser build's checks, in headless Chromium driven over its DevTools
protocol (tools/web/browser.py), against the page served on 127.0.0.1.
Needs a finished tools/web/build.sh (build-web/, or VH_WEB_OUT), chromium,
Debian's python3-websocket and ImageMagick; `bash tools/deps.sh --web`
installs them. Each check prints "ok: ..." lines, or "FAIL: ..." with the
page's console and exits 1.

    tools/web/check.py page       # title, keys, sound, canvas, a game, a gamepad
    tools/web/check.py reload     # broken data at F5 is told, the game goes on
    tools/web/check.py saves      # a save outlives a reload and the browser
    tools/web/check.py replay   [DESKTOP-REPLAY]  # the demo's hash, as on the desktop
    tools/web/check.py pictures [DESKTOP-REPLAY]  # its pictures, pixel for pixel
    tools/web/check.py all      [DESKTOP-REPLAY]  # the five, in that order
    tools/web/check.py shot OUT.png [SECONDS] [KEY...]  # a picture of the page

DESKTOP-REPLAY is the desktop's varnholde_replay (default
build/tools/replay/varnholde_replay). Environment: VH_SHOT_FRAMES (frames
the pictures are compared after, default "600 3000 9000"), VH_PICTURES_OUT
(a folder to keep both sides' pictures in), VH_WEB_KEEP (keep the work
folder: profiles, Chromium's own log).
"""
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.stdout.reconfigure(line_buffering=True)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import serve  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SITE = os.environ.get("VH_WEB_OUT") or os.path.join(ROOT, "build-web")
CONVERT, COMPARE = "/usr/bin/convert", "/usr/bin/compare"
W, H = 426, 240  # the game's canvas


class Failed(Exception):
    pass


class Run:
    """A check's surroundings: a work folder, the site served on a free
    port of 127.0.0.1, and the browsers opened, closed at the end."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="vh-web-")
        self.received = os.path.join(self.work, "received")
        os.makedirs(self.received)
        serve.Handler.received = self.received
        handler = functools.partial(serve.Handler, directory=SITE)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.page = None
        self.opened = 0

    def browser(self, profile="profile", **kw):
        """A new Chromium on the named profile (kept from one browser to the
        next, as a player's is); the one before is closed."""
        self.close_browser()
        self.opened += 1
        self.page = browser.Chromium(os.path.join(self.work, profile),
                                     log=os.path.join(self.work, "chromium-%d.log" % self.opened), **kw)
        return self.page

    def close_browser(self):
        if self.page:
            self.page.close()
            self.page = None

    def fail(self, why):
        raise Failed(why)

    def close(self):
        self.close_browser()
        self.server.shutdown()
        self.server.server_close()
        if os.environ.get("VH_WEB_KEEP"):
            print("kept: " + self.work, file=sys.stderr)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


def need(*files):
    for f in files:
        if not os.path.isfile(os.path.join(SITE, f)):
            raise Failed("no %s: run tools/web/build.sh first" % os.path.join(SITE, f))


def problems(page):
    """The console's warnings and errors: the game's and the page's."""
    return [l for l in page.console if re.match(r"^(warn|error):|Uncaught|Aborted", l)]


def clean_log(run, when):
    bad = problems(run.page)
    if bad:
        run.fail("the page logged a warning or an error %s: %s" % (when, bad[0]))


def logged(page, text, seconds):
    end = time.monotonic() + seconds
    while not any(text in l for l in page.console):
        if time.monotonic() > end:
            return False
        page.wait(0.1)
    return True


def pixel(png, x, y):
    """The colour (rrggbb) of the picture's pixel X Y."""
    out = subprocess.run([CONVERT, png, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                         capture_output=True, text=True).stdout
    m = re.search(r"#([0-9A-Fa-f]{6})", out)
    return m.group(1).lower() if m else ""


def differ(a, b):
    """How many pixels differ between two pictures of one size."""
    out = subprocess.run([COMPARE, "-metric", "AE", a, "-alpha", "off", b, "-alpha", "off", "null:"],
                         capture_output=True, text=True).stderr.strip()
    if not re.fullmatch(r"\d+", out):
        raise Failed("compare could not read %s and %s: %s" % (a, b, out))
    return int(out)


def drawn(png):
    """The share of the picture that is not black (the page's background)."""
    out = subprocess.run([CONVERT, png, "-fill", "white", "+opaque", "black", "-format", "%[fx:mean]",
                          "info:"], capture_output=True, text=True).stdout
    return float(out or 0)


def start_game(page, play_key):
    """Chooses Play on the title with PLAY_KEY and passes the opening words."""
    page.key(play_key)
    page.wait(1.5)
    page.key("z")
    page.wait(3)


def walk(run, key, seconds, name):
    """Pictures of the page before and after the hero walks with KEY held
    for SECONDS."""
    before = run.page.shot(os.path.join(run.work, name + "-before.png"))
    run.page.key_down(key)
    run.page.wait(seconds)
    run.page.key_up(key)
    run.page.wait(0.3)
    return before, run.page.shot(os.path.join(run.work, name + "-after.png"))


def to_title(run, seconds=60):
    if not logged(run.page, "Main menu shown", seconds):
        run.fail("the title screen was never shown")
    line = next(l for l in run.page.console if "Main menu shown" in l)
    return line


# A standard-layout gamepad the page's navigator offers before the game
# starts, as a pad plugged in before the visit; window.testPad presses its
# buttons (0 is A, 12 to 15 the pad's cross) and moves its sticks.
FAKE_PAD = """
(function () {
  var pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true,
              mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0], buttons: [] };
  for (var i = 0; i < 17; i++) pad.buttons.push({ pressed: false, touched: false, value: 0 });
  navigator.getGamepads = function () { return [pad]; };
  window.testPad = {
    button: function (i, down) {
      pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    },
    axis: function (i, value) { pad.axes[i] = value; pad.timestamp += 1; }
  };
})();
"""


def check_page(run):
    need("index.html", "varnholde.js", "varnholde.wasm", "varnholde.data")
    page = run.browser()
    page.open(run.base)
    line = to_title(run)
    m = re.search(r"shown (\d+) ms", line)
    print("ok: the title screen is shown with a clean log (%s ms after the page began to load)"
          % (m.group(1) if m else "?"))
    clean_log(run, "while loading")

    # The canvas: a whole number of screen pixels to a game pixel where
    # one fits, centred; shrunk to a small window.
    rect = "(function () { var r = Module.canvas.getBoundingClientRect();" \
           " return [r.left, r.top, r.width, r.height].map(Math.round).join(' '); })()"
    for (w, h), want in [((852, 480), "0 0 852 480"), ((1000, 600), "74 60 852 480"),
                         ((1300, 740), "11 10 1278 720"), ((400, 300), "0 37 400 225")]:
        page.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=1, mobile=False)
        page.wait(0.2)
        got = page.eval(rect)
        if got != want:
            run.fail("in a %d x %d window the canvas is at %s (left top width height), not %s" % (w, h, got, want))
    page.call("Emulation.setDeviceMetricsOverride", width=852, height=480, deviceScaleFactor=1, mobile=False)
    page.wait(0.2)
    smooth = page.eval("getComputedStyle(Module.canvas).imageRendering")
    if smooth != "pixelated":
        run.fail("the canvas is drawn %s, not pixelated" % smooth)
    print("ok: the canvas scales by whole numbers where they fit, centred, with sharp pixels")

    # Sound: the browser holds it back until the player presses a key.
    state = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
    before = page.eval(state)
    if before != "suspended":
        run.fail("before any key the page's sound is %s, not suspended" % before)
    title = page.shot(os.path.join(run.work, "title.png"))
    if drawn(title) < 0.9:
        run.fail("the title screen is %.2f drawn: the game did not draw" % drawn(title))
    page.key("Return")  # Play
    if not page.until(state + " == 'running'", 5):
        run.fail("after the first key the page's sound is %s, not running" % page.eval(state))
    print("ok: the sound starts with the first key")
    page.wait(1.5)
    page.key("z")  # past the opening words
    page.wait(3)
    world = page.shot(os.path.join(run.work, "world.png"))
    changed = differ(title, world)
    if changed < W * H * 4 // 2:
        run.fail("starting a game changed %d of %d pixels" % (changed, W * H * 4))
    # The hero walks: holding Right moves the view with him, far more than
    # the world's own motion changes it while he stands.
    page.wait(1)
    still, walked = walk(run, "Right", 1, "right")
    idle, moved = differ(world, still), differ(still, walked)
    if moved < W * H * 4 // 3 or moved < 4 * idle:
        run.fail("walking changed %d pixels, standing %d" % (moved, idle))
    clean_log(run, "in the game")
    print("ok: Return starts a game, Z passes the opening, and Right walks the hero "
          "(%d pixels changed walking, %d standing)" % (moved, idle))

    # A gamepad, in a new browser: A chooses Play and passes the opening,
    # the pad's cross walks.
    page = run.browser("pad-profile")
    page.before_load(FAKE_PAD)
    page.open(run.base)
    to_title(run)
    if not logged(page, "Controller connected", 5):
        run.fail("the game did not see the gamepad")

    def pad(button, hold=0.15):
        page.eval("testPad.button(%d, true)" % button)
        page.wait(hold)
        page.eval("testPad.button(%d, false)" % button)

    padtitle = page.shot(os.path.join(run.work, "pad-title.png"))
    pad(0)
    page.wait(1.5)
    pad(0)
    page.wait(3)
    padworld = page.shot(os.path.join(run.work, "pad-world.png"))
    if differ(padtitle, padworld) < W * H * 4 // 2:
        run.fail("A on the gamepad did not start a game")
    page.eval("testPad.axis(0, 1)")  # the left stick, right
    page.wait(1)
    page.eval("testPad.axis(0, 0)")
    page.wait(0.3)
    padwalked = page.shot(os.path.join(run.work, "pad-walked.png"))
    if differ(padworld, padwalked) < W * H * 4 // 3:
        run.fail("the gamepad's stick did not walk the hero")
    clean_log(run, "played with a gamepad")
    print("ok: a gamepad's A starts a game and its stick walks the hero")

    # Options, Display: the browser's full screen and back; the canvas
    # keeps its pixels, and the page scales it.
    page = run.browser("quit-profile")
    page.open(run.base)
    to_title(run)
    page.wait(0.5)
    page.key("Down")  # Options
    page.wait(0.2)
    page.key("z")
    page.wait(0.5)
    buffer = "Module.canvas.width + 'x' + Module.canvas.height"
    for want in (True, False):
        page.key("Right")
        if not page.until("!!document.fullscreenElement == %s" % ("true" if want else "false"), 5):
            run.fail("Right on Display did not %s the browser's full screen" % ("enter" if want else "leave"))
        if page.eval(buffer) != "852x480":
            run.fail("in %s the canvas is %s pixels, not 852x480"
                     % ("full screen" if want else "the page", page.eval(buffer)))
        page.wait(0.5)  # the page settles in its new size
    page.key("Escape")
    page.wait(0.5)
    print("ok: Display in the options enters the browser's full screen and leaves it")

    # Quit on the title ends the game and says how to play again.
    for _ in range(2):
        page.key("Down")  # from Options: Credits, then Quit
        page.wait(0.2)
    page.key("Return")
    said = "document.getElementById('status').textContent"
    if not page.until(said + ".includes('Reload the page to play again')", 5):
        run.fail("after Quit the page says \"%s\"" % page.eval(said))
    clean_log(run, "after Quit")
    print("ok: Quit ends the game and the page says how to play again")


def panel_up(run, share, below=False, seconds=5):
    """Whether the panels' navy face covers more than SHARE of the page
    (less, with BELOW), within SECONDS."""
    end = time.monotonic() + seconds
    while True:
        png = run.page.shot(os.path.join(run.work, "panel.png"))
        out = subprocess.run([CONVERT, png, "-fill", "white", "-opaque", "#29366f", "-fill", "black",
                              "+opaque", "white", "-format", "%[fx:mean]", "info:"],
                             capture_output=True, text=True).stdout
        if (float(out or 0) < share) if below else (float(out or 0) > share):
            return True
        if time.monotonic() > end:
            return False
        run.page.wait(0.2)


def check_reload(run):
    """A modder's mistakes reach the browser too: the page's own copy of the
    data is broken while the game runs, F5 reloads it, and each mistake is
    told while the game goes on with what it had."""
    need("index.html", "varnholde.js", "varnholde.wasm", "varnholde.data")
    page = run.browser()
    page.open(run.base)
    to_title(run)
    start_game(page, "Return")
    replace = "Module.FS_unlink('{0}/{1}'); Module.FS_createDataFile('{0}', '{1}', '{2}', true, true)"
    cases = [
        ("an image the sprites name is gone", "Module.FS_unlink('/assets/images/enemies.bmp')",
         "so the data before stays"),
        ("the map is not JSON", replace.format("/assets/regions", "region02.json", "{ not json"),
         "the map cannot be read, so the one before stays"),
    ]
    for what, script, told in cases:
        page.eval("(function () { %s; })()" % script)
        page.key("F5")
        if not logged(page, told, 10):
            run.fail("%s: the reload did not say \"...%s\"" % (what, told))
        stopped = [l for l in page.console if re.search(r"Uncaught|Aborted", l)]
        if stopped:
            run.fail("%s: the page stopped: %s" % (what, stopped[0]))
        # The problems panel covers the view until Return closes it.
        if not panel_up(run, 0.5):
            run.fail("%s: no panel shows the problem" % what)
        page.key("Return")
        if not panel_up(run, 0.3, below=True):
            run.fail("%s: Return did not close the problems panel" % what)
        before, after = walk(run, "Down", 0.6, "down")
        if differ(before, after) < W * H * 4 // 10:
            run.fail("%s: the game did not go on (the hero does not walk)" % what)
        print("ok: %s: F5 shows it in the panel, and the game goes on with the data before" % what)


def check_saves(run):
    need("index.html", "varnholde.js", "varnholde.wasm", "varnholde.data")
    # The title's first button is highlighted: at canvas y 124 when it is
    # Play, at y 90 when Continue stands above it (twice that on the page).
    highlight = "3b5dc9"

    def first(run, y):
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if pixel(run.page.shot(os.path.join(run.work, "first.png")), 120, 2 * y) == highlight:
                return True
            run.page.wait(0.2)
        return False

    page = run.browser()
    page.open(run.base)
    to_title(run)
    if not first(run, 124):
        run.fail("a new profile's title does not offer Play first")
    start_game(page, "z")
    # The bag opened and closed: the game saves, the page keeps the save.
    page.key("c")
    page.wait(1)
    page.key("c")
    if not logged(page, "The save is kept by the browser", 20):
        run.fail("the page never said it kept a save")
    clean_log(run, "while saving")
    page.reload()
    page.console.clear()
    to_title(run)
    if not first(run, 90):
        run.fail("after a reload of the page the title does not offer Continue")
    print("ok: a save outlives a reload of the page")
    page = run.browser()  # the same profile: the browser closed and opened again
    page.open(run.base)
    to_title(run)
    if not first(run, 90):
        run.fail("after the browser was closed and opened again the title does not offer Continue")
    clean_log(run, "after the new start")
    print("ok: a save outlives closing the browser")

    # The settings too: the music's volume, turned down on the options
    # screen, is the same after a reload. Its value is read off the screen.
    def options_music():
        for _ in range(2):
            page.key("Down")  # Play, then Options
            page.wait(0.2)
        page.key("z")
        page.wait(0.5)
        page.key("Down")  # the music's row
        page.wait(0.3)

    def music_value(name):
        png = page.shot(os.path.join(run.work, name + ".png"))
        out = os.path.join(run.work, name + "-value.png")
        subprocess.run([CONVERT, png, "-crop", "134x26+466+108", "+repage", out], check=True)
        return out

    options_music()
    before = music_value("music-before")
    page.key("Left")
    page.wait(0.3)
    lowered = music_value("music-lowered")
    if differ(before, lowered) == 0:
        run.fail("Left on the music's row did not change its volume")
    page.console.clear()
    page.key("Escape")  # leaves the options, which writes the settings
    if not logged(page, "The save is kept by the browser", 10):
        run.fail("the page never said it kept the settings")
    page.reload()
    page.console.clear()
    to_title(run)
    page.wait(0.5)
    options_music()
    if differ(lowered, music_value("music-reloaded")) != 0:
        run.fail("after a reload the music's volume is not the one the player set")
    clean_log(run, "after the settings were kept")
    print("ok: the settings outlive a reload of the page")


def desktop_replay(run, desktop, shots=()):
    """Runs the desktop's replay of the demo; returns the hash it prints."""
    if not os.access(desktop, os.X_OK):
        run.fail("no desktop replay %s: build the target varnholde_replay" % desktop)
    args = [desktop, "play", "tools/replay/demo.rec"]
    for f in shots:
        args += ["--shot", str(f), os.path.join(run.work, "desktop-%d.bmp" % f)]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    p = subprocess.run(args, cwd=ROOT, env=env, capture_output=True, text=True)
    m = re.search(r"^\s*hash ([0-9a-f]{16})\s*$", p.stdout, re.M)
    if p.returncode != 0 or not m:
        run.fail("the desktop replay failed:\n" + (p.stdout + p.stderr)[-2000:])
    return m.group(1)


def recorded_hash():
    with open(os.path.join(ROOT, "tools", "replay", "demo.rec")) as f:
        m = re.search(r"^end .* hash=([0-9a-f]{16})", f.read(), re.M)
    if not m:
        raise Failed("no hash in tools/replay/demo.rec")
    return m.group(1)


def browser_replay(run, query, done, seconds):
    """Plays the demo in replay.html; the page names itself "Varnholde
    replay: hash H, status S[, pictures ...]" when it ends."""
    need("replay.html", "varnholde_replay.js", "varnholde_replay.wasm", "varnholde_replay.data")
    page = run.browser()
    start = time.monotonic()
    page.open(run.base + "replay.html" + query)
    title = "document.title.replace(/^Varnholde replay: /, '')"
    if not page.until("/%s|stopped|status [1-9]/.test(document.title)" % done, seconds):
        run.fail("the replay did not end in the page (title: \"%s\")" % page.eval(title))
    name = page.eval(title)
    print("browser: %s (after %.0f s)" % (name, time.monotonic() - start))
    return name


def check_replay(run, desktop):
    recorded = recorded_hash()
    if desktop:
        got = desktop_replay(run, desktop)
        if got != recorded:
            run.fail("the desktop replay ends with hash %s, the recording says %s" % (got, recorded))
        print("desktop: hash " + got)
    name = browser_replay(run, "", "status", int(os.environ.get("VH_REPLAY_SECONDS", 180)))
    if name != "hash %s, status 0" % recorded:
        run.fail("the page says \"%s\", expected \"hash %s, status 0\"" % (name, recorded))
    print("ok: the demo replayed in the browser ends with hash %s, as on the desktop" % recorded)


def check_pictures(run, desktop):
    frames = os.environ.get("VH_SHOT_FRAMES", "600 3000 9000").split()
    if not frames or not all(re.fullmatch(r"\d+", f) for f in frames):
        run.fail("not frames: %s" % frames)
    frames = [int(f) for f in frames]
    keep = os.environ.get("VH_PICTURES_OUT")
    recorded = recorded_hash()
    if desktop_replay(run, desktop, frames) != recorded:
        run.fail("the desktop replay does not end with hash " + recorded)
    query = "?shots=%s&send" % ",".join(map(str, frames))
    name = browser_replay(run, query, "pictures", int(os.environ.get("VH_REPLAY_SECONDS", 240)))
    if name != "hash %s, status 0, pictures sent %d" % (recorded, len(frames)):
        run.fail("the page says \"%s\", expected \"hash %s, status 0, pictures sent %d\""
                 % (name, recorded, len(frames)))
    if keep:
        os.makedirs(keep, exist_ok=True)
    bad = 0
    for f in frames:
        d = os.path.join(run.work, "desktop-%d.bmp" % f)
        b = os.path.join(run.received, "shot%d.bmp" % f)
        if not os.path.exists(d) or not os.path.getsize(d):
            run.fail("the desktop saved no picture after frame %d" % f)
        if not os.path.exists(b) or not os.path.getsize(b):
            run.fail("the browser sent no picture after frame %d" % f)
        size = subprocess.run(["identify", "-format", "%wx%h", b], capture_output=True, text=True).stdout
        if size != "%dx%d" % (W, H):
            run.fail("the browser's picture after frame %d is %s, not %dx%d" % (f, size or "unreadable", W, H))
        n = differ(d, b)
        if keep:
            subprocess.run([CONVERT, d, "-alpha", "off", os.path.join(keep, "desktop-%d.png" % f)])
            subprocess.run([CONVERT, b, "-alpha", "off", os.path.join(keep, "browser-%d.png" % f)])
        if n == 0:
            with open(d, "rb") as x, open(b, "rb") as y:
                same = x.read() == y.read()
            print("frame %d: 0 pixels differ%s" % (f, " (the same file, byte for byte)" if same else ""))
        else:
            # Where: the box around every differing pixel.
            box = subprocess.run([CONVERT, d, b, "-alpha", "off", "-compose", "difference", "-composite",
                                  "-threshold", "0", "-format", "%@", "info:"],
                                 capture_output=True, text=True).stdout
            print("frame %d: %d of %d pixels differ, within %s (w x h + x + y)" % (f, n, W * H, box))
            if keep:
                subprocess.run([COMPARE, d, "-alpha", "off", b, "-alpha", "off",
                                os.path.join(keep, "differ-%d.png" % f)], capture_output=True)
            bad += 1
    if keep:
        print("pictures kept in " + keep)
    if bad:
        run.fail("%d of %d pictures differ between the browser and the desktop" % (bad, len(frames)))
    print("ok: the browser draws the same %d pictures as the desktop, pixel for pixel" % len(frames))


def take_shot(run, out, seconds=8, *keys):
    need("index.html", "varnholde.js", "varnholde.wasm", "varnholde.data")
    page = run.browser()
    page.open(run.base)
    page.wait(float(seconds))
    for k in keys:
        page.key(k)
        page.wait(1.5)
    page.shot(os.path.abspath(out))
    print("\n".join(page.console), file=sys.stderr)
    print(os.path.abspath(out))


def main(argv):
    if not argv or argv[0] in ("-h", "--help"):
        print(__doc__)
        return 0 if argv else 2
    what, rest = argv[0], argv[1:]
    desktop = rest[0] if rest else os.path.join(ROOT, "build", "tools", "replay", "varnholde_replay")
    checks = {
        "page": lambda run: check_page(run),
        "reload": lambda run: check_reload(run),
        "saves": lambda run: check_saves(run),
        "replay": lambda run: check_replay(run, desktop),
        "pictures": lambda run: check_pictures(run, desktop),
        "shot": lambda run: take_shot(run, *rest),
    }
    order = ["page", "reload", "saves", "replay", "pictures"] if what == "all" else [what]
    if any(c not in checks for c in order) or (what == "shot" and not rest):
        print(__doc__, file=sys.stderr)
        return 2
    for name in order:
        start = time.monotonic()
        run = Run()
        try:
            checks[name](run)
        except (Failed, browser.BrowserError) as e:
            print("FAIL (%s): %s" % (name, e), file=sys.stderr)
            if run.page:
                print("--- page console:\n" + "\n".join(run.page.console), file=sys.stderr)
            run.close()
            return 1
        run.close()
        if what == "all":
            print("-- %s: %.0f s" % (name, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
