"""Shared pieces of the level content scripts (assets/levels/make_levels.py and
assets/prefabs/place_combat.py): where a track runs, and how a level file is written.

The scripts place coins, props, enemies and scenery along the track. Rather than
re-implementing the game's curve, they ask the game: `plunger --dump-track LEVEL` prints
the track of a level template as points every few centimetres of arc length, and
GameTrack answers distance queries on that polyline.

Level files are written in one canonical layout (objects with children spread over
lines, leaf objects on one line each), so a generated file is the same text every time.

The executable is found from $PLUNGER, else the usual build folder of the checkout.
"""
import json
import math
import os
import subprocess

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def find_plunger(explicit=None):
    for candidate in (explicit, os.environ.get("PLUNGER"), os.path.join(ROOT, "build", "plunger")):
        if candidate and os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    raise SystemExit("plunger executable not found: build it, or pass --plunger PATH (or set $PLUNGER)")


class GameTrack:
    """A level's track as the game rides it: arc-length queries on the game's own samples."""

    def __init__(self, dump):
        self.length = float(dump["length"])
        self.step = float(dump["step"])
        self.points = [tuple(p) for p in dump["points"]]
        self.stages = [float(s["percent"]) for s in dump["stages"]]

    @staticmethod
    def of(level, assets, plunger=None):
        """Asks the game for the track of `level` (a template path inside `assets`)."""
        out = subprocess.run([find_plunger(plunger), "--dump-track", level, "--assets", assets],
                             check=True, capture_output=True, text=True).stdout
        return GameTrack(json.loads(out))

    def at(self, distance):
        """The point `distance` metres along the track (clamped to its ends)."""
        distance = max(0.0, min(self.length, distance))
        i = min(int(distance / self.step), len(self.points) - 2)
        a, b = self.points[i], self.points[i + 1]
        span = min(self.step, self.length - i * self.step) or self.step
        f = max(0.0, min(1.0, (distance - i * self.step) / span))
        return tuple(x + (y - x) * f for x, y in zip(a, b))

    def flat_direction(self, distance):
        """Unit ground-plane direction of travel at `distance`, as (x, z)."""
        a, b = self.at(distance - 0.5), self.at(distance + 0.5)
        dx, dz = b[0] - a[0], b[2] - a[2]
        n = math.hypot(dx, dz) or 1.0
        return dx / n, dz / n

    def stop(self, stage):
        """Distance along the track of a stage's trigger, where the rider stops."""
        return self.stages[stage] * self.length

    def nearest(self, x, z):
        """Ground-plane distance from (x, z) to the track."""
        return min(math.hypot(x - p[0], z - p[2]) for p in self.points[::5])


def r3(v):
    return [round(float(x), 3) + 0.0 for x in v]


def yaw_toward(dx, dz):
    return round(math.degrees(math.atan2(dx, dz)), 2) + 0.0


def compact(value):
    return json.dumps(value, separators=(", ", ": "))


def emit(node, indent=1):
    """A template node: its keys on one line, its children one per line below it."""
    pad = " " * indent
    if not node.get("children"):
        return pad + compact(node)
    head = {k: v for k, v in node.items() if k != "children"}
    opening = compact(head)[:-1] + (", " if head else "") + '"children": ['
    kids = ",\n".join(emit(c, indent + 1) for c in node["children"])
    return pad + opening + "\n" + kids + "\n" + pad + " ]}"


def level_text(root):
    """The whole file of a level template."""
    return '{"template":\n' + emit(root) + "\n}\n"


def write_level(path, root):
    with open(path, "w") as f:
        f.write(level_text(root))
