"""Headless Chromium, driven over its DevTools protocol, for the browser
checks (tools/web/check.py). The system's chromium is started with a
profile folder of its own and a debugging port on 127.0.0.1 that it picks
itself; one page is driven through a WebSocket (Debian's python3-websocket).

    with Chromium(profile) as page:
        page.open("http://127.0.0.1:8765/")
        page.until("document.title == 'Varnholde'", 10)
        page.key("z")
        page.shot("title.png")
        print(page.console)

Keys go in as the real keyboard's do (Input.dispatchKeyEvent): the page
sees trusted events, so they also count as the user's gesture that lets a
page start its sound.
"""
import base64
import json
import os
import shutil
import subprocess
import time
import urllib.request

import websocket

# The keys the checks press: DOM key, DOM code, Windows key code, text.
KEYS = {
    "Return": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "F5": ("F5", "F5", 116, ""),
}
for _c in "abcdefghijklmnopqrstuvwxyz":
    KEYS[_c] = (_c, "Key" + _c.upper(), ord(_c.upper()), _c)


class BrowserError(Exception):
    pass


class Chromium:
    """One headless Chromium and its first page. WIDTH x HEIGHT is the
    page's viewport; FLAGS are added to Chromium's command line."""

    def __init__(self, profile, width=852, height=480, flags=(), log=None):
        self.profile = profile
        self.console = []  # the page's console lines and uncaught errors
        self._events = []
        self._next = 0
        self._ws = None
        self._log = open(log or os.devnull, "ab")
        os.makedirs(profile, exist_ok=True)
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise BrowserError("no chromium")
        self._proc = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--no-first-run",
             "--user-data-dir=" + profile, "--remote-debugging-port=0",
             "--remote-debugging-address=127.0.0.1", "--remote-allow-origins=http://127.0.0.1",
             "--password-store=basic", "--use-mock-keychain", "--mute-audio",
             "--enable-unsafe-swiftshader", "--window-size=%d,%d" % (width, height),
             *flags, "about:blank"],
            stdout=self._log, stderr=self._log, stdin=subprocess.DEVNULL)
        try:
            port = self._wait_port(port_file)
            url = self._page_socket(port)
            self._ws = websocket.create_connection(
                url, timeout=30, origin="http://127.0.0.1", enable_multithread=False)
            for domain in ("Page", "Runtime"):
                self.call(domain + ".enable")
            # The page exactly WIDTH x HEIGHT, one pixel per pixel.
            self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=1, mobile=False)
        except BaseException:
            self.close()
            raise

    def _wait_port(self, port_file):
        for _ in range(300):
            if self._proc.poll() is not None:
                raise BrowserError("chromium ended at its start (status %d)" % self._proc.returncode)
            try:
                with open(port_file) as f:
                    port = f.readline().strip()
                if port:
                    return int(port)
            except (OSError, ValueError):
                pass
            time.sleep(0.1)
        raise BrowserError("chromium opened no debugging port")

    @staticmethod
    def _page_socket(port):
        for _ in range(100):
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=5) as r:
                    targets = json.load(r)
                for t in targets:
                    if t.get("type") == "page":
                        return t["webSocketDebuggerUrl"]
            except OSError:
                pass
            time.sleep(0.1)
        raise BrowserError("chromium shows no page to drive")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # The protocol: a call waits for its own answer; events met on the way
    # are kept, and the console's are turned into lines.
    def call(self, method, **params):
        self._next += 1
        ident = self._next
        self._ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            msg = self._receive()
            if msg.get("id") == ident:
                if "error" in msg:
                    raise BrowserError("%s: %s" % (method, msg["error"].get("message")))
                return msg.get("result", {})

    def _receive(self):
        try:
            msg = json.loads(self._ws.recv())
        except websocket.WebSocketTimeoutException:
            raise BrowserError("chromium stopped answering") from None
        except websocket.WebSocketConnectionClosedException:
            raise BrowserError("chromium closed the page") from None
        method = msg.get("method")
        if method == "Runtime.consoleAPICalled":
            args = msg["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif method == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            self.console.append("Uncaught " + (d.get("exception", {}).get("description") or d.get("text", "")))
        return msg

    def open(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    def before_load(self, script):
        """Runs SCRIPT in every page opened from now on, before its own."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=script)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise BrowserError("%s: %s" % (expression, r["exceptionDetails"].get("text")))
        return r.get("result", {}).get("value")

    def until(self, expression, seconds):
        """True once EXPRESSION is true in the page, asked every tenth of a
        second; False when SECONDS have passed."""
        end = time.monotonic() + seconds
        while True:
            if self.eval("!!(%s)" % expression):
                return True
            if time.monotonic() > end:
                return False
            time.sleep(0.1)

    def wait(self, seconds):
        """Lets SECONDS pass, reading the console meanwhile."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.eval("0")
            time.sleep(min(0.1, max(0, end - time.monotonic())))

    def key_down(self, name):
        key, code, vk, text = KEYS[name]
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown",
                  key=key, code=code, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk,
                  text=text, unmodifiedText=text)

    def key_up(self, name):
        key, code, vk, _ = KEYS[name]
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def key(self, name, hold=0.1):
        """A press the game sees: it reads the keys once a frame."""
        self.key_down(name)
        self.wait(hold)
        self.key_up(name)

    def shot(self, path):
        """The page's picture as PNG."""
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def close(self):
        if self._ws is not None:
            try:
                self.call("Browser.close")
            except Exception:
                pass
            try:
                self._ws.close()
            except Exception:
                pass
            self._ws = None
        if self._proc.poll() is None:
            try:
                self._proc.wait(10)
            except subprocess.TimeoutExpired:
                self._proc.kill()
                self._proc.wait()
        self._log.close()
