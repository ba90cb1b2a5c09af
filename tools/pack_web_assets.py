#!/usr/bin/env python3
"""Copies what the game reads of the assets for the browser build's game.data:

    python3 tools/pack_web_assets.py ASSETS_DIR OUT_DIR

Left out: the content generators (*.py), which only the source tree needs. JSON is
written without the layout whitespace (the same values, keys in the same order), and
PNGs are recompressed by zopflipng, lossless (the same pixels, transparent ones too).
Only what changed since the last run is redone; files gone from the assets go from
OUT_DIR too.
"""
import json
import os
import shutil
import subprocess
import sys

LEFT_OUT = (".py", ".pyc")


def pack(src, dst):
    if src.endswith(".json"):
        with open(src, encoding="utf-8") as f:
            try:
                value = json.load(f)
            except ValueError as e:
                raise SystemExit(f"pack_web_assets: {src}: {e}")
        with open(dst, "w", encoding="utf-8") as f:
            json.dump(value, f, ensure_ascii=False, separators=(",", ":"))
    elif src.endswith(".png") and shutil.which("zopflipng"):
        done = subprocess.run(["zopflipng", "-q", "-y", src, dst], capture_output=True, text=True)
        if done.returncode != 0 or not os.path.isfile(dst):
            raise SystemExit(f"pack_web_assets: zopflipng failed on {src}: {done.stdout}{done.stderr}")
        if os.path.getsize(dst) >= os.path.getsize(src):
            shutil.copyfile(src, dst)
    else:
        shutil.copyfile(src, dst)
    shutil.copystat(src, dst)


def main(argv):
    if len(argv) != 2:
        print("usage: pack_web_assets.py ASSETS_DIR OUT_DIR", file=sys.stderr)
        return 2
    assets, out = (os.path.abspath(a) for a in argv)
    wanted = set()
    for root, dirs, files in os.walk(assets):
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        for name in files:
            if name.endswith(LEFT_OUT):
                continue
            rel = os.path.relpath(os.path.join(root, name), assets)
            wanted.add(rel)
            src, dst = os.path.join(assets, rel), os.path.join(out, rel)
            if os.path.isfile(dst) and os.path.getmtime(dst) == os.path.getmtime(src):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            pack(src, dst)
    for root, _, files in os.walk(out, topdown=False):
        for name in files:
            if os.path.relpath(os.path.join(root, name), out) not in wanted:
                os.remove(os.path.join(root, name))
        if root != out and not os.listdir(root):
            os.rmdir(root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
