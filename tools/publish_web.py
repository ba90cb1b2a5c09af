#!/usr/bin/env python3
"""Makes the browser build's site: everything a static host serves, and nothing else.

    python3 tools/publish_web.py GAME_DIR SITE_DIR

GAME_DIR holds what emscripten linked (game.js, game.wasm, game.data); the page (with its
loader inside), the service worker, the web app manifest and the icons come from web/. SITE_DIR
is emptied and filled anew. The game's files are fetched with their version (a hash of
their bytes) in the query, so a host may cache them for good and the service worker
knows which copy belongs to which page; the page is told each file's size, as a
compressed answer's length is not the size of what it unpacks to. Every file but the
images gets a brotli (.br) and a gzip (.gz) copy beside it, for a host that sends those
(tools/serve_web.py does; see the README).
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web")
GAME_FILES = ["game.js", "game.wasm", "game.data"]
SHELL_FILES = ["index.html", "sw.js", "manifest.webmanifest"]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg")


def fill(text, values):
    for key, value in values.items():
        marker = "%" + key + "%"
        if marker not in text:
            raise SystemExit(f"publish_web: {marker} is missing from a shell file")
        text = text.replace(marker, value)
    return text


def compress(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path + ".gz", "wb") as f:
        # mtime 0: the same bytes give the same copy.
        f.write(gzip.compress(data, 9, mtime=0))
    subprocess.run(["brotli", "--force", "--best", "--keep", "--output=" + path + ".br", path], check=True)


def main(argv):
    if len(argv) != 2:
        print("usage: publish_web.py GAME_DIR SITE_DIR", file=sys.stderr)
        return 2
    game, site = argv
    for name in GAME_FILES:
        if not os.path.isfile(os.path.join(game, name)):
            print(f"publish_web: {os.path.join(game, name)} is missing", file=sys.stderr)
            return 2
    if shutil.which("brotli") is None:
        print("publish_web: the brotli program is missing: run scripts/bootstrap --web", file=sys.stderr)
        return 2

    with open(os.path.join(WEB, "loader.js"), encoding="utf-8") as f:
        loader = f.read()
    digest = hashlib.sha256(loader.encode())
    for name in GAME_FILES:
        with open(os.path.join(game, name), "rb") as f:
            digest.update(f.read())
    for name in SHELL_FILES:
        with open(os.path.join(WEB, name), "rb") as f:
            digest.update(f.read())
    version = digest.hexdigest()[:12]

    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(os.path.join(site, "icons"))
    for name in GAME_FILES:
        shutil.copyfile(os.path.join(game, name), os.path.join(site, name))
    icons = sorted(n for n in os.listdir(os.path.join(WEB, "icons")) if n.endswith(".png"))
    for name in icons:
        src, dst = os.path.join(WEB, "icons", name), os.path.join(site, "icons", name)
        # Recompressed losslessly, as the game's own images are.
        if shutil.which("zopflipng") is None or subprocess.run(["zopflipng", "-q", "-y", src, dst],
                                                              capture_output=True).returncode != 0:
            shutil.copyfile(src, dst)

    files = {name: {"url": f"{name}?v={version}", "size": os.path.getsize(os.path.join(site, name))}
             for name in GAME_FILES}
    # What a second visit needs with the network off; the page itself is kept by the
    # address it was opened at.
    precache = ["./", "manifest.webmanifest"] + \
        [f["url"] for f in files.values()] + ["icons/" + n for n in icons]
    values = {
        # The loader goes into the page, without its comment lines: one request fewer
        # before the downloads start.
        "index.html": {"GAME_FILES": json.dumps(files, separators=(",", ":")),
                       "LOADER_JS": "\n".join(line for line in loader.strip().splitlines()
                                              if not line.strip().startswith("//"))},
        "sw.js": {"VERSION": version, "PRECACHE": json.dumps(precache)},
        "manifest.webmanifest": {},
    }
    for name in SHELL_FILES:
        with open(os.path.join(WEB, name), encoding="utf-8") as f:
            text = fill(f.read(), values[name])
        if name.endswith((".html", ".js")):
            # Comments and indentation are for who reads the source, not for the phone that
            # downloads it (no text of the page spans lines, so none of it is changed).
            text = re.sub(r"<style>.*?</style>", lambda m: re.sub(r"/\*.*?\*/", "", m.group(0), flags=re.S), text,
                          flags=re.S)
            lines = (line.strip() for line in text.splitlines())
            text = "\n".join(line for line in lines if line and not line.startswith("//")) + "\n"
        with open(os.path.join(site, name), "w", encoding="utf-8") as f:
            f.write(text)

    total_br = 0
    for root, _, names in os.walk(site):
        for name in names:
            path = os.path.join(root, name)
            if name.endswith(COMPRESSED):
                compress(path)
                total_br += os.path.getsize(path + ".br")
            elif not name.endswith((".br", ".gz")):
                total_br += os.path.getsize(path)
    sizes = ", ".join(f"{n} {files[n]['size'] // 1024} KiB" for n in GAME_FILES)
    print(f"publish_web: {site}: version {version}; {sizes}; the whole site {total_br // 1024} KiB with brotli")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
