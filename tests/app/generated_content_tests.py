#!/usr/bin/env python3
"""The committed generated content is what its scripts produce today.

Every generator under assets/, tools/ and tests/ is run again into a scratch folder and
its output compared with the committed files: JSON byte for byte, PNG images pixel for
pixel (the compressed bytes may differ between zlib versions, the picture may not). A
file a script writes that differs, or a committed level that no script writes, fails.

    generated_content_tests.py PLUNGER SOURCE_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def png_pixels(path):
    """(width, height, colour type, raw scanlines) of a PNG, decompressed."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


def same(generated, committed):
    if not os.path.isfile(committed):
        return "is not committed"
    if generated.endswith(".png"):
        return None if png_pixels(generated) == png_pixels(committed) else "has different pixels"
    with open(generated, "rb") as a, open(committed, "rb") as b:
        return None if a.read() == b.read() else "differs"


def run(cmd, cwd=None):
    done = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("FAIL: %s exited %d\n%s" % (" ".join(cmd), done.returncode, done.stderr[-2000:]))


def main():
    plunger, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    assets = os.path.join(source, "assets")
    work = tempfile.mkdtemp(prefix="plunger-generated-")
    failures = []
    try:
        copy = os.path.join(work, "assets")
        shutil.copytree(assets, copy)
        # Scripts that write into the folder they are run from.
        jobs = []
        for folder, script in (("enemies", "make_enemies.py"), ("animators", "make_animators.py"),
                               ("textures", "make_faces.py")):
            out = os.path.join(work, folder)
            os.makedirs(out)
            jobs.append((out, os.path.join(assets, folder), [sys.executable, os.path.join(assets, folder, script)], out))
        ui = os.path.join(work, "sprites")
        jobs.append((ui, os.path.join(assets, "ui", "sprites"),
                     [sys.executable, os.path.join(source, "tools", "make_ui_sprites.py"), "--out", ui], None))
        icons = os.path.join(work, "icons")
        jobs.append((icons, os.path.join(source, "web", "icons"),
                     [sys.executable, os.path.join(source, "tools", "make_web_icons.py"), "--out", icons], None))
        smoke = os.path.join(work, "smoke")
        jobs.append((smoke, os.path.join(source, "tests", "data", "assets", "smoke", "ui"),
                     [sys.executable, os.path.join(source, "tests", "smoke", "make_sprites.py"), smoke], None))
        # The levels are built from scratch into the copy, then their combat placed again.
        levels = os.path.join(copy, "levels")
        for name in os.listdir(levels):
            if name.endswith(".json"):
                os.remove(os.path.join(levels, name))
        env_plunger = ["--plunger", plunger]
        jobs.append((levels, os.path.join(assets, "levels"),
                     [sys.executable, os.path.join(assets, "levels", "make_levels.py"), "--assets", copy] + env_plunger,
                     None))

        procs = [(out, committed, subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                                   text=True), cmd) for out, committed, cmd, cwd in jobs]
        for out, committed, proc, cmd in procs:
            _, err = proc.communicate()
            if proc.returncode != 0:
                failures.append("%s exited %d: %s" % (" ".join(cmd), proc.returncode, err[-1500:]))
                continue
            written = sorted(n for n in os.listdir(out) if n.endswith((".json", ".png")))
            if not written:
                failures.append("%s wrote nothing" % " ".join(cmd))
            for name in written:
                problem = same(os.path.join(out, name), os.path.join(committed, name))
                if problem:
                    failures.append("%s %s from what %s writes" % (os.path.relpath(os.path.join(committed, name), source),
                                                                   problem, os.path.basename(cmd[1])))
            if out == levels:
                for name in sorted(os.listdir(committed)):
                    if name.endswith(".json") and name not in written:
                        failures.append("levels/%s is committed but no script writes it" % name)

        # Placing the combat again over the generated levels changes nothing.
        before = {n: open(os.path.join(levels, n)).read() for n in os.listdir(levels)}
        run([sys.executable, os.path.join(assets, "prefabs", "place_combat.py"), "--assets", copy] + env_plunger)
        for name, text in sorted(before.items()):
            if open(os.path.join(levels, name)).read() != text:
                failures.append("place_combat.py does not reproduce the combat of levels/%s" % name)
    finally:
        shutil.rmtree(work)
    if failures:
        print("FAIL: generated content has drifted from its scripts (re-run them and commit):")
        for f in failures:
            print("  " + f)
        return 1
    print("generated content matches its scripts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
