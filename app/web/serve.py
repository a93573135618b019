#!/usr/bin/env python3
"""Serves the browser build's folder with Python's built-in HTTP server, sending
the precompressed copy (FILE.gz beside FILE) to browsers that accept gzip, with
the types browsers insist on (application/wasm) and cross-origin isolation.
Every answer carries an ETag (of the bytes sent), so that a browser revalidates
with If-None-Match and an unchanged file costs a 304. Files are "no-cache"
(always revalidated), except a build file asked for by its current content hash
(NAME?v=HASH, as the page does): that one cannot change, and is kept for good.
--log prints a line per answer (method, path, status, body bytes) on stdout;
--throttle and --latency make a slow link of it, for figures.
Prints the address it listens on; port 0 takes a free one."""
import argparse
import email.utils
import hashlib
import http.server
import os
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}

# (path, size, mtime) -> the first 16 hex digits of the file's SHA-256.
_digests = {}
_digests_lock = threading.Lock()


def digest(path):
    st = os.stat(path)
    key = (path, st.st_size, st.st_mtime_ns)
    with _digests_lock:
        if key in _digests:
            return _digests[key]
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    value = h.hexdigest()[:16]
    with _digests_lock:
        _digests[key] = value
    return value


class Link:
    """One slow link that every answer shares: bytes go out at `rate` a second."""

    def __init__(self, rate):
        self.rate = rate
        self.lock = threading.Lock()
        self.free_at = 0.0

    def send(self, out, data):
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + len(data) / self.rate
            wait = self.free_at - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        out.write(data)


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers revalidate by ETag only what came over HTTP/1.1.
    protocol_version = "HTTP/1.1"

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # 404
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        sent = gz if accepts and os.path.isfile(gz) else path
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        etag = '"' + digest(sent) + ('-gz"' if sent == gz else '"')
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        self.immutable = query.get("v") == [digest(path)]
        if self.unchanged(etag, st.st_mtime):
            f.close()
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if sent == gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.end_headers()
        self.body_bytes = st.st_size
        return f

    def unchanged(self, etag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            return etag in [t.strip() for t in match.split(",")]
        since = self.headers.get("If-Modified-Since")
        try:
            return since is not None and int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False

    def do_GET(self):
        self.immutable = False
        self.body_bytes = 0
        if self.server.latency:
            time.sleep(self.server.latency)
        super().do_GET()
        if self.server.log:
            print(f"{self.command} {self.path} {self.status} {self.body_bytes}", flush=True)

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def copyfile(self, source, outputfile):
        if not self.server.link:
            return super().copyfile(source, outputfile)
        for block in iter(lambda: source.read(16384), b""):
            self.server.link.send(outputfile, block)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def end_headers(self):
        immutable = getattr(self, "immutable", False)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        # Cross-origin isolation: the page's clock (performance.now) then runs at
        # microseconds, not a tenth of a millisecond, for the frame report.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.quiet or self.server.log:
            return
        super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the build's site folder (build/web/app/web)")
    parser.add_argument("--host", default="127.0.0.1", help="the address to listen on (0.0.0.0: every network)")
    parser.add_argument("--port", type=int, default=8080, help="0 takes a free port")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--log", action="store_true", help="a line per answer on stdout: method, path, status, bytes")
    parser.add_argument("--throttle", type=float, default=0, help="bytes a second over all answers (0: no limit)")
    parser.add_argument("--latency", type=float, default=0, help="seconds before each answer")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.folder}: build the web preset first")
    handler = lambda *a, **k: Handler(*a, directory=args.folder, **k)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    server.quiet = args.quiet
    server.log = args.log
    server.link = Link(args.throttle) if args.throttle > 0 else None
    server.latency = args.latency
    host, port = server.server_address[:2]
    print(f"serving http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
