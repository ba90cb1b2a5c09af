#!/usr/bin/env python3
"""Builds the fifteen level templates Level1..Level15 from the table below.

Each level is a track (control points; stops in metres along it, or as a fraction of
its length when below 1), a visual theme, and a combat layout per stage (in
../prefabs/place_combat.py). From them the script writes the road, the ground, the sky,
coin lines between the stops, stage markers, scenery, the finish arch and the combat
group. Where the track runs is asked of the game itself (`plunger --dump-track`), so
nothing here re-implements its curve. Scenery is scattered with a generator seeded per
level: the same table always gives the same files.

    python3 assets/levels/make_levels.py [--plunger PATH] [--assets DIR]

(--assets writes into another copy of the assets folder, as the test that checks the
committed levels against this script does.)
"""
import argparse
import math
import os
import random
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
sys.path.insert(0, os.path.join(HERE, "..", "prefabs"))
import levelkit  # noqa: E402
import place_combat  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, ".."))

# Three looks, each used by a run of five levels.
THEMES = {
    "meadow": {
        "sky": ("#7fc4ff", "#ffe6ef"), "ground": "#8ccf6e", "road": "#6b6f7d", "edge": "#f4f1e8",
        "flag": "#ff6a3d", "post": "#eeeeee", "arch": "#ffcf3d", "banner": "#ffffff",
        "props": [("tree", 6), ("rock", 2), ("flowers", 2)],
        "trunk": "#8b5a2b", "leaves": ["#5cb85c", "#78c25a", "#3f9e4d"], "stone": "#9aa0a6",
        "petals": ["#ff8fb1", "#ffe14d", "#ffffff"],
    },
    "desert": {
        "sky": ("#ff9f5a", "#ffe9c4"), "ground": "#e8c27a", "road": "#9a6a48", "edge": "#fff0d0",
        "flag": "#2f8fff", "post": "#5a3a24", "arch": "#d9572b", "banner": "#fff3dc",
        "props": [("cactus", 5), ("mesa", 2), ("rock", 3)],
        "cactus": ["#4f9a4a", "#3f8446", "#62ad57"], "stone": "#b07a4f", "mesa": ["#c8693e", "#b45a34", "#d98250"],
    },
    "winter": {
        "sky": ("#3f4f96", "#d6e0ff"), "ground": "#f2f6ff", "road": "#5d6b85", "edge": "#ffffff",
        "flag": "#ff3d6e", "post": "#2b3552", "arch": "#6fd3ff", "banner": "#ffffff",
        "props": [("pine", 6), ("snowman", 1), ("rock", 3)],
        "trunk": "#6b4a2e", "needles": ["#2f6b4f", "#24573f", "#3b7d5c"], "stone": "#b9d6f2",
        "snow": "#ffffff", "scarf": ["#ff3d6e", "#ffb000", "#3da5ff"],
    },
}

# name: (theme, control points, stops)
TRACKS = {
    # The tutorial: long rides between the stops, so each stage's lesson stands on its own.
    "Level1": ("meadow", [[0, 0, 0], [0, 0, 12], [1, 0, 24], [4, 0.4, 35], [9, 0.8, 45], [11, 0.6, 55], [10, 0.2, 64],
                          [8, 0, 74], [7, 0, 86], [6, 0, 96]], [17, 48, 70]),
    "Level2": ("meadow", [[0, 0, 0], [0, 0, 10], [-3, 0.5, 20], [-8, 1.5, 29], [-8, 2.2, 39], [-3, 1.6, 48], [3, 0.8, 56],
                          [6, 0.2, 66], [5, 0, 77], [2, 0, 86]], [16, 40, 64]),
    "Level3": ("meadow", [[0, 0, 0], [0, 0, 11], [2, 0.3, 22], [7, 1.2, 32], [14, 2.5, 39], [22, 2.8, 43], [30, 2.0, 46],
                          [37, 1.0, 52], [40, 0.4, 61], [39, 0, 72], [35, 0, 82], [31, 0, 92]], [15, 38, 61, 84]),
    "Level4": ("meadow", [[0, 0, 0], [0, 0, 10], [5, 0.5, 19], [10, 1.8, 28], [6, 3.0, 38], [-1, 3.0, 46], [-6, 2.0, 55],
                          [-3, 0.8, 65], [4, 0.2, 73], [8, 0, 83], [6, 0, 94], [1, 0, 104]], [15, 39, 63, 87]),
    "Level5": ("meadow", [[0, 0, 0], [0, 0, 12], [3, 0.4, 24], [10, 1.2, 34], [20, 2.0, 40], [30, 2.4, 41], [39, 2.0, 36],
                          [44, 1.2, 27], [45, 0.6, 16], [43, 0.2, 5], [40, 0, -5], [38, 0, -16]],
               [14, 33, 52, 72, 97]),
    # Dunes: long climbs, a hairpin, a zigzag, a spiral.
    "Level6": ("desert", [[0, 0, 0], [0, 0, 12], [-4, 0.6, 23], [-10, 1.8, 32], [-12, 3.2, 43], [-8, 3.6, 54],
                          [0, 2.6, 62], [8, 1.2, 70], [12, 0.4, 80], [12, 0, 92]], [18, 40, 62, 82]),
    "Level7": ("desert", [[0, 0, 0], [0, 0, 11], [4, 0.3, 21], [12, 0.8, 28], [22, 1.6, 31], [32, 2.4, 30], [40, 2.0, 24],
                          [44, 1.0, 15], [46, 0.3, 4], [48, 0, -8], [48, 0, -20]], [15, 32, 50, 67, 84]),
    "Level8": ("desert", [[0, 0, 0], [0, 0, 12], [6, 0.4, 22], [6, 1.2, 33], [0, 2.0, 43], [-6, 2.4, 53], [-6, 1.6, 64],
                          [0, 0.8, 74], [6, 0.2, 84], [6, 0, 96], [3, 0, 106]], [16, 34, 52, 70, 88]),
    "Level9": ("desert", [[0, 0, 0], [0, 0, 12], [2, 1.0, 24], [2, 2.5, 36], [-2, 4.0, 47], [-8, 4.2, 57], [-14, 3.0, 66],
                          [-16, 1.4, 77], [-14, 0.4, 88], [-10, 0, 99], [-8, 0, 108]], [16, 34, 52, 70, 88]),
    "Level10": ("desert", [[0, 0, 0], [0, 0, 12], [-5, 0.4, 22], [-14, 1.0, 28], [-24, 1.6, 28], [-32, 2.2, 22],
                           [-36, 2.0, 12], [-36, 1.2, 0], [-32, 0.6, -10], [-26, 0.2, -18], [-18, 0, -22]],
                [15, 32, 49, 66, 83]),
    # Snowfields: steep climbs and drops, six stages each.
    "Level11": ("winter", [[0, 0, 0], [0, 0, 11], [3, 0.6, 22], [9, 1.6, 31], [10, 2.8, 42], [6, 3.4, 52], [0, 2.8, 61],
                           [-4, 1.6, 71], [-4, 0.6, 82], [0, 0, 93], [2, 0, 103]], [15, 33, 51, 69, 87]),
    "Level12": ("winter", [[0, 0, 0], [0, 0, 12], [-6, 0.5, 22], [-8, 1.5, 33], [-4, 2.5, 43], [4, 3.0, 50],
                           [12, 2.4, 56], [16, 1.4, 66], [14, 0.6, 77], [8, 0.2, 86], [4, 0, 97], [2, 0, 107]],
                [14, 30, 46, 62, 78, 94]),
    "Level13": ("winter", [[0, 0, 0], [0, 0, 12], [6, 0.8, 21], [14, 2.0, 26], [22, 3.2, 26], [28, 3.6, 20], [30, 2.8, 10],
                           [32, 1.6, 0], [36, 0.8, -9], [42, 0.3, -15], [50, 0, -17], [60, 0, -17]],
                [14, 29, 44, 59, 74, 92]),
    "Level14": ("winter", [[0, 0, 0], [0, 0, 12], [0, 1.2, 24], [-4, 2.6, 35], [-10, 3.6, 44], [-18, 3.8, 50],
                           [-26, 3.0, 54], [-32, 1.8, 60], [-34, 0.8, 70], [-32, 0.2, 81], [-28, 0, 92], [-26, 0, 102]],
                [14, 30, 46, 62, 78, 94]),
    "Level15": ("winter", [[0, 0, 0], [0, 0, 12], [4, 0.6, 23], [4, 1.8, 34], [-2, 3.0, 44], [-8, 4.2, 53], [-8, 4.6, 64],
                           [-2, 4.0, 73], [6, 2.8, 80], [12, 1.4, 88], [12, 0.4, 99], [8, 0, 110]],
                [14, 31, 48, 65, 82, 99]),
}

COIN_HEIGHT = 1.0
COIN_SPACING = 1.6


def mesh(name, mesh_name, color, position, scale, rotation=None):
    t = {"position": levelkit.r3(position), "scale": scale if isinstance(scale, (int, float)) else levelkit.r3(scale)}
    if rotation is not None:
        t["rotation"] = rotation
    return {"name": name, "transform": t,
            "components": [{"type": "MeshRenderer", "mesh": mesh_name, "materials": [{"color": color}]}]}


def skeleton(name, points, percents):
    triggers = [{"name": "Stage%d" % (i + 1), "percent": p, "direction": "Forward"} for i, p in enumerate(percents)]
    return {"name": name, "components": [{"type": "Level", "splineComputer": {"ref": "Track"}}], "children": [
        {"name": "Track", "components": [{"type": "TrackSpline", "points": points,
                                          "triggerGroups": [{"name": "Stages", "triggers": triggers}]}]}]}


def ask_track(name, points, percents, plunger):
    """The game's track of a level with these points and stops."""
    work = tempfile.mkdtemp(prefix="plunger-level-")
    try:
        os.makedirs(os.path.join(work, "levels"))
        levelkit.write_level(os.path.join(work, "levels", name + ".json"), skeleton(name, points, percents))
        return levelkit.GameTrack.of("levels/%s.json" % name, work, plunger)
    finally:
        shutil.rmtree(work)


def road(theme):
    def strip(name, color, width, lift, ground):
        return {"name": name, "components": [
            {"type": "MeshRenderer", "materials": [{"color": color}]},
            {"type": "TrackRoad", "track": {"ref": "Track"}, "width": width, "spacing": 0.5, "lift": lift,
             "sides": True, "groundHeight": ground}]}
    return [strip("Road", theme["road"], 3.2, 0.03, -0.05), strip("RoadEdge", theme["edge"], 3.7, 0.01, -0.06)]


def ground(track, theme):
    xs = [p[0] for p in track.points]
    zs = [p[2] for p in track.points]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    size = (max(max(xs) - min(xs), max(zs) - min(zs)) + 60.0) / 10.0  # the plane is 10 x 10
    return {"name": "Ground", "transform": {"position": levelkit.r3([cx, -0.06, cz]), "scale": [round(size, 1), 1, round(size, 1)]},
            "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": [{"color": theme["ground"]}]}]}


def sky(theme):
    top, bottom = theme["sky"]
    return {"name": "Sky", "components": [{"type": "GradientBackdrop", "top": top, "bottom": bottom, "fillView": True}]}


def coins(track, fights):
    """A line of coins on every ride between two stops (and to the finish), beyond the
    stage's enemies so no coin stands in the line of fire."""
    stops = [track.stop(i) for i in range(len(track.stages))]
    starts = [2.0] + [s + reach + 1.0 for s, reach in zip(stops, fights)]
    ends = [s - 0.5 for s in stops] + [track.length - 1.0]
    out = []
    for a, b in zip(starts, ends):
        if b - a < 2.0:
            raise ValueError("no room for coins between %.1f m and %.1f m" % (a, b))
        count = max(3, min(6, int((b - a) * 0.6 / COIN_SPACING)))
        spacing = min(COIN_SPACING, (b - a) / (count - 1))
        start = a + (b - a - (count - 1) * spacing) / 2
        for k in range(count):
            d = start + k * spacing
            p = track.at(d)
            fx, fz = track.flat_direction(d)
            out.append({"name": "CoinSpawner%d" % (len(out) + 1),
                        "transform": {"position": levelkit.r3([p[0], p[1] + COIN_HEIGHT, p[2]]),
                                      "rotation": [0, levelkit.yaw_toward(fx, fz), 0]},
                        "components": [{"type": "CoinSpawner"}]})
    return {"name": "Coins", "children": out}


def stage_markers(track, theme):
    out = []
    for i in range(len(track.stages)):
        d = track.stop(i)
        p = track.at(d)
        fx, fz = track.flat_direction(d)
        rx, rz = fz, -fx
        yaw = levelkit.yaw_toward(rx, rz)
        kids = []
        for side, tag in ((-2.2, "L"), (2.2, "R")):
            post = [p[0] + rx * side, p[1] + 0.97, p[2] + rz * side]
            flag = [p[0] + rx * (side + (0.35 if side > 0 else -0.35)), p[1] + 1.72, p[2] + rz * (side + (0.35 if side > 0 else -0.35))]
            kids.append(mesh("Post" + tag, "cylinder", theme["post"], post, [0.12, 1.0, 0.12]))
            kids.append(mesh("Flag" + tag, "box", theme["flag"], flag, [0.7, 0.45, 0.05], [0, yaw, 0]))
        out.append({"name": "StageMarker%d" % (i + 1), "children": kids})
    return {"name": "StageMarkers", "children": out}


def finish(track, theme):
    end = track.at(track.length)
    fx, fz = track.flat_direction(track.length - 0.6)
    rx, rz = fz, -fx
    yaw = [0, levelkit.yaw_toward(fx, fz), 0]
    at = lambda side, h: [end[0] + rx * side, end[1] + h, end[2] + rz * side]  # noqa: E731
    return {"name": "Finish", "children": [
        mesh("PillarL", "box", theme["arch"], at(-2.1, 1.7), [0.45, 3.4, 0.45], yaw),
        mesh("PillarR", "box", theme["arch"], at(2.1, 1.7), [0.45, 3.4, 0.45], yaw),
        mesh("Banner", "box", theme["banner"], at(0, 3.5), [4.8, 0.7, 0.25], yaw),
        mesh("Stripe", "box", theme["arch"], at(0, 3.5), [4.9, 0.22, 0.3], yaw),
        mesh("Line", "box", theme["banner"], at(0, 0.04), [3.2, 0.02, 0.5], yaw),
    ]}


def prop(kind, theme, rng, name, x, z):
    """One piece of scenery standing on the ground at (x, z)."""
    turn = [0, round(rng.uniform(0, 360), 1), 0]
    node = {"name": name, "transform": {"position": levelkit.r3([x, 0.0, z]), "rotation": turn}}
    if kind == "tree":
        h = rng.uniform(0.55, 0.9)
        c = rng.uniform(1.3, 2.0)
        node["children"] = [mesh("Trunk", "cylinder", theme["trunk"], [0, h, 0], [0.22, round(h, 3), 0.22]),
                            mesh("Crown", "sphere", rng.choice(theme["leaves"]), [0, h * 2 + c * 0.4, 0],
                                 [c, c * 0.9, c])]
    elif kind == "flowers":
        node["children"] = [mesh("Petal%d" % (k + 1), "sphere", rng.choice(theme["petals"]),
                                 [rng.uniform(-0.8, 0.8), 0.12, rng.uniform(-0.8, 0.8)], 0.24) for k in range(5)]
    elif kind == "rock":
        s = rng.uniform(0.7, 1.4)
        node = mesh(name, "sphere", theme["stone"], [x, s * 0.2, z], [s, s * 0.57, s * 0.86], turn)
    elif kind == "cactus":
        h = rng.uniform(1.0, 1.6)
        green = rng.choice(theme["cactus"])
        node["children"] = [mesh("Stem", "capsule", green, [0, h, 0], [0.5, h, 0.5]),
                            mesh("ArmL", "capsule", green, [-0.45, h * 1.1, 0], [0.3, 0.45, 0.3], [0, 0, 30]),
                            mesh("ArmR", "capsule", green, [0.45, h * 0.8, 0], [0.3, 0.4, 0.3], [0, 0, -30])]
    elif kind == "mesa":
        w, h = rng.uniform(3.0, 5.0), rng.uniform(2.0, 4.0)
        color = rng.choice(theme["mesa"])
        node["children"] = [mesh("Block", "box", color, [0, h / 2, 0], [w, h, w * 0.8]),
                            mesh("Top", "box", rng.choice(theme["mesa"]), [0, h + 0.15, 0], [w * 1.1, 0.3, w * 0.9])]
    elif kind == "pine":
        h = rng.uniform(0.5, 0.8)
        needles = rng.choice(theme["needles"])
        node["children"] = [mesh("Trunk", "cylinder", theme["trunk"], [0, h, 0], [0.2, round(h, 3), 0.2])] + [
            mesh("Needles%d" % (k + 1), "sphere", needles, [0, h * 2 + 0.6 + k * 0.95, 0],
                 [1.9 - k * 0.7, 1.2, 1.9 - k * 0.7]) for k in range(2)] + [
            mesh("Snow", "sphere", theme["snow"], [0, h * 2 + 2.1, 0], [0.6, 0.4, 0.6])]
    elif kind == "snowman":
        node["children"] = [mesh("Base", "sphere", theme["snow"], [0, 0.5, 0], 1.0),
                            mesh("Middle", "sphere", theme["snow"], [0, 1.25, 0], 0.72),
                            mesh("Head", "sphere", theme["snow"], [0, 1.85, 0], 0.5),
                            mesh("Scarf", "cylinder", rng.choice(theme["scarf"]), [0, 1.6, 0], [0.55, 0.06, 0.55]),
                            mesh("Nose", "capsule", "#ff8a00", [0, 1.85, 0.28], [0.08, 0.12, 0.08], [90, 0, 0])]
    return node


def scenery(track, theme, seed):
    """Props on both sides of the road, kept out of the stages' line of fire."""
    rng = random.Random(seed)
    kinds = [k for k, weight in theme["props"] for _ in range(weight)]
    fights = [track.stop(i) for i in range(len(track.stages))]
    out = []
    d = 2.0
    while d < track.length + 6:
        p = track.at(min(d, track.length))
        fx, fz = track.flat_direction(min(d, track.length))
        rx, rz = fz, -fx
        for side in (-1, 1):
            lateral = side * rng.uniform(5.5, 11.0)
            along = rng.uniform(-1.5, 1.5)
            x, z = p[0] + rx * lateral + fx * along, p[2] + rz * lateral + fz * along
            kind = rng.choice(kinds)
            clearance = 7.0 if kind == "mesa" else 4.5
            if track.nearest(x, z) < clearance:
                continue
            # Nothing tall between a stop and its enemies, where the player aims.
            if any(0 < d - s < 22 and abs(lateral) < 9.5 for s in fights):
                continue
            out.append(prop(kind, theme, rng, "%s%d" % (kind.capitalize(), len(out) + 1), x, z))
        d += rng.uniform(4.5, 6.5)
    return {"name": "Scenery", "children": out}


def build(name, plunger):
    theme_name, points, stops = TRACKS[name]
    theme = THEMES[theme_name]
    count = place_combat.stage_count(name)
    if len(stops) != count:
        raise ValueError("%s: %d stops but %d stage layouts" % (name, len(stops), count))
    probe = ask_track(name, points, [], plunger)
    percents = [s if s <= 1.0 else round(s / probe.length, 4) for s in stops]
    track = ask_track(name, points, percents, plunger)
    root = skeleton(name, points, percents)
    fights = [max(e[1] for e in stage if e[0] == "enemy") for stage in place_combat.layout_of(name)]
    root["children"] += [sky(theme)] + road(theme) + [ground(track, theme), coins(track, fights),
                                                       stage_markers(track, theme),
                                                       scenery(track, theme, 7919 * int(name[5:])), finish(track, theme),
                                                       place_combat.combat_group(track, name)]
    return root, track


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--plunger", help="the plunger executable (default: $PLUNGER or build/plunger)")
    parser.add_argument("--assets", default=ASSETS, help="the assets folder to write the levels into")
    args = parser.parse_args()
    for name in sorted(TRACKS, key=lambda n: int(n[5:])):
        root, track = build(name, args.plunger)
        levelkit.write_level(os.path.join(args.assets, "levels", name + ".json"), root)
        print("%s: %d stages, track %.1f m" % (name, len(track.stages), track.length))


if __name__ == "__main__":
    main()
