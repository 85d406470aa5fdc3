#!/usr/bin/env python3
"""Serves build-web/site on 127.0.0.1 as a phone should get it: the brotli or gzip copy when the
browser takes it (with Content-Encoding and Vary), files named by their content hash cached for
a year, everything else (the page, its file list) revalidated every time, and the security
headers a host must send (SECURITY below).
  web/serve.py SITE [PORT]      (PORT 0 picks a free one; the address is printed)
"""
import html
import http.server
import os
import re
import sys

# The page's own policy (its meta tag) cannot forbid framing; the header can, so it is the
# page's policy plus frame-ancestors. Read from the built page, so the two never drift.
FALLBACK_POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
                   "media-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; "
                   "object-src 'none'; base-uri 'none'; form-action 'none'")


def page_policy(site):
    try:
        with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
            page = f.read()
    except OSError:
        return FALLBACK_POLICY
    m = re.search(r'<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"', page, re.I)
    return html.unescape(m.group(1)).strip().rstrip(";") if m else FALLBACK_POLICY


def security_headers(site):
    return [
        ("Content-Security-Policy", page_policy(site) + "; frame-ancestors 'none'"),
        ("X-Frame-Options", "DENY"),  # frame-ancestors for browsers that predate it
        ("X-Content-Type-Options", "nosniff"),
        ("Referrer-Policy", "no-referrer"),
        ("Cross-Origin-Opener-Policy", "same-origin"),
        ("Cross-Origin-Resource-Policy", "same-origin"),
        ("Permissions-Policy", "camera=(), microphone=(), geolocation=(), payment=(), usb=()"),
    ]

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".json": "application/json", ".css": "text/css",
         ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".ttf": "font/ttf"}


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    security = []

    def end_headers(self):
        # Every answer, errors included: a 404 page is a page too.
        for name, value in self.security:
            self.send_header(name, value)
        super().end_headers()

    def do_GET(self):
        self.send(body=True)

    def do_HEAD(self):
        self.send(body=False)

    def send(self, body):
        name = self.path.split("?", 1)[0].lstrip("/") or "index.html"
        path = os.path.realpath(os.path.join(self.site, name))
        if not path.startswith(os.path.realpath(self.site) + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in accepted and os.path.isfile(path + ext):
                encoding, path = enc, path + ext
                break
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        immutable = re.search(r"\.[0-9a-f]{12}\.", name) is not None
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)


if __name__ == "__main__":
    Handler.site = sys.argv[1]
    Handler.security = security_headers(Handler.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2]) if len(sys.argv) > 2 else 0), Handler)
    print(f"web: serving at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    server.serve_forever()
