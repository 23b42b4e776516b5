#!/usr/bin/env python3
"""Serves the page's folder (build/web/site) for scripts/web: its files only,
each with the headers its _headers file gives (the Content-Security-Policy
and the other security headers), with the types a browser insists on under
nosniff. Directories are never listed, nothing outside the folder is
reached, and files whose name starts with "_" or "." stay unserved.

  web_server.py SITE [--port N] [--bind ADDRESS]
Prints "serving SITE on http://ADDRESS:PORT/" once it listens (port 0: any
free port) and serves until stopped.
"""
import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
    ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
    ".ttf": "font/ttf", ".ttc": "font/collection",
}


def read_headers(path):
    """The rules of a _headers file: (pattern, [(name, value)]) in file order."""
    rules = []
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError:
        return rules
    for line in lines:
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if not line[0].isspace():
            rules.append((line.strip(), []))
        elif rules and ":" in line:
            name, value = line.strip().split(":", 1)
            rules[-1][1].append((name.strip(), value.strip()))
    return rules


def matches(pattern, url):
    if pattern.endswith("*"):
        return url.startswith(pattern[:-1])
    return url == pattern


def headers_for(rules, url):
    found = {}
    for pattern, headers in rules:
        if matches(pattern, url):
            for name, value in headers:
                found[name] = value
    return found


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = "."
    rules = []
    server_version = "facefold"
    sys_version = ""

    def file_for(self, url):
        parts = [p for p in posixpath.normpath(url).split("/") if p]
        if any(p.startswith((".", "_")) for p in parts):
            return None
        path = os.path.join(self.site, *parts)
        if url.endswith("/") or not parts:
            path = os.path.join(path, "index.html")
        real = os.path.realpath(path)
        if not real.startswith(self.site + os.sep) or not os.path.isfile(real):
            return None
        return real

    def answer(self, with_body):
        url = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        path = self.file_for(url)
        headers = headers_for(self.rules, url)
        if path is None:
            self.send_response(404)
            for name, value in headers.items():
                if name.lower() != "cache-control":
                    self.send_header(name, value)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", "10")
            self.end_headers()
            if with_body:
                self.wfile.write(b"not found\n")
            return
        stat = os.stat(path)
        tag = '"%x-%x"' % (stat.st_mtime_ns, stat.st_size)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        fresh = self.headers.get("If-None-Match") == tag
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        headers.setdefault("Cache-Control", "max-age=3600")
        for name, value in headers.items():
            self.send_header(name, value)
        if fresh:
            self.end_headers()
            return
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if with_body:
            with open(path, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def log_message(self, format, *args):
        sys.stderr.write("web_server: %s %s\n" % (self.address_string(), format % args))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    SiteHandler.site = os.path.realpath(args.site)
    SiteHandler.rules = read_headers(os.path.join(SiteHandler.site, "_headers"))
    if not os.path.isfile(os.path.join(SiteHandler.site, "index.html")):
        sys.exit("web_server: %s holds no index.html: build the page first (scripts/web --build)" % args.site)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), SiteHandler)
    print("serving %s on http://%s:%d/" % (args.site, args.bind, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
