#!/usr/bin/env python3
"""Serves the browser build's site as a static host should (see the README):

    python3 tools/serve_web.py SITE_DIR [--port N] [--bind ADDRESS]

A file with a .br (or .gz) copy beside it is sent as that copy with `Content-Encoding:
br` (or `gzip`) when the browser accepts it, with the file's own type and `Vary:
Accept-Encoding`; the versioned game files (asked for with `?v=`) may be cached for a
year, the page and the service worker are checked on every visit. Standard library only.
"""
import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if os.environ.get("SERVE_WEB_LOG"):
            super().log_message(format, *args)

    def send_head(self):
        url = urllib.parse.urlsplit(self.path)
        path = self.translate_path(url.path)
        if os.path.isdir(path):
            if not url.path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", url.path + "/" + ("?" + url.query if url.query else ""))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        if path.endswith((".br", ".gz")) or not os.path.isfile(path):
            self.send_error(404, "Not found")
            return None
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        sent, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        f = open(sent, "rb")
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            versioned = "v=" in url.query
            self.send_header("Cache-Control", "public, max-age=31536000, immutable" if versioned else "no-cache")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise


def main(argv):
    parser = argparse.ArgumentParser(description="Serves the browser build's site with its compressed copies.")
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args(argv)
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print(f"serve_web: {args.site} has no index.html: run scripts/web --no-serve", file=sys.stderr)
        return 2
    handler = lambda *a, **k: SiteHandler(*a, directory=args.site, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    print(f"serve_web: serving {args.site} on http://{args.bind}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
