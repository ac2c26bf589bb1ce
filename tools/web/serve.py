#!/usr/bin/env python3
"""Serves the browser build, as python3 -m http.server does, and also takes
the pictures the replay page sends back: a PUT of /shots/NAME.bmp is written
to RECEIVED/NAME.bmp. Nothing else can be written, and only on 127.0.0.1.

    tools/web/serve.py PORT SITE RECEIVED

tools/web/check.py serves the site with its Handler, on a free port.
"""
import functools
import http.server
import os
import re
import sys

NAME = re.compile(r"^/shots/([A-Za-z0-9_-]{1,64}\.bmp)$")
LIMIT = 8 << 20  # a 426 x 240 picture is 400 KB


class Handler(http.server.SimpleHTTPRequestHandler):
    received = "."

    def do_PUT(self):
        m = NAME.match(self.path)
        size = int(self.headers.get("Content-Length") or -1)
        if not m or not 0 <= size <= LIMIT:
            self.send_error(403 if not m else 413)
            return
        body = self.rfile.read(size)
        with open(os.path.join(self.received, m.group(1)), "wb") as f:
            f.write(body)
        self.send_response(201)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def main():
    port, site, received = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    os.makedirs(received, exist_ok=True)
    Handler.received = received
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
