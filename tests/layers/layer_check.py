#!/usr/bin/env python3
"""Fails on any include that climbs a layer.

The layers, lowest first, are engine, framework, game and app; inside the engine, the
facility order is the README's "Engine layers:" line, so the document and the check
cannot drift apart. A file may include its own facility and anything below it. A new
engine folder must be placed in that line before anything can include it.

Usage: layer_check.py ROOT   (ROOT holds README.md and the source folders)
"""
import pathlib
import re
import sys

LAYERS = ["engine", "framework", "game", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:engine|framework|game|app)/[^"]+)"')


def engine_order(readme: pathlib.Path) -> list[str]:
    for line in readme.read_text(encoding="utf-8").splitlines():
        if line.startswith("Engine layers:"):
            names = re.findall(r"`([a-z]+)`", line)
            if names:
                return names
    raise SystemExit(f"layer_check: {readme}: no 'Engine layers:' line naming the facilities in backticks")


def rank(path: str, order: list[str]) -> tuple[int, int] | None:
    """(layer, facility) of a source path; facility -1 for files at the engine's root."""
    parts = path.split("/")
    if parts[0] not in LAYERS:
        return None
    layer = LAYERS.index(parts[0])
    if parts[0] != "engine" or len(parts) < 3:
        return (layer, -1)
    facility = parts[1]
    if facility not in order:
        raise KeyError(facility)
    return (layer, order.index(facility))


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: layer_check.py ROOT", file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    order = engine_order(root / "README.md")
    files = sorted(p for layer in LAYERS for p in (root / layer).rglob("*") if p.suffix in (".h", ".cpp"))
    if not files:
        print(f"layer_check: no sources under {root}", file=sys.stderr)
        return 2
    failures = []
    for file in files:
        source = file.relative_to(root).as_posix()
        try:
            here = rank(source, order)
        except KeyError as unknown:
            failures.append(f"{source}: engine/{unknown.args[0]} is not in the README's 'Engine layers:' line")
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            try:
                there = rank(target, order)
            except KeyError as unknown:
                failures.append(f"{source}:{number}: engine/{unknown.args[0]} is not in the README's 'Engine layers:' line")
                continue
            if there[0] > here[0] or (there[0] == here[0] == 0 and there[1] > here[1] and here[1] >= 0):
                failures.append(f"{source}:{number}: includes {target}, a layer above it")
    if failures:
        print("\n".join(failures))
        print(f"FAIL: {len(failures)} include(s) climb a layer (order: {' -> '.join(LAYERS)}; "
              f"inside engine: {' -> '.join(order)})")
        return 1
    print(f"includes go downward only ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
