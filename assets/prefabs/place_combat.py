#!/usr/bin/env python3
"""Places the combat content (enemy spawners, walls, barrels, stage floors, the finish
spawner) into the five level templates, as one "Combat" child appended to each level.

Layouts are written per stage in the stage's own frame: `ahead` metres along the track
from the stage trigger (where the player stops) and `side` metres to the right of it.
Positions follow the level's track (the same centripetal Catmull-Rom curve the engine
rides), so re-running after a track edit keeps everything on the road. Running it again
replaces the previous "Combat" child. Run from this folder: python3 place_combat.py
"""
import json
import math
import os

LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels")

# Stage layouts: (kind, ahead, side[, extra]).
#   enemy: extra = model ("Enemy5", "Enemy6", "Enemy7")
#   wall / tutorialWall / barrel: placed facing the player
#   tutorialBarrel: the point the tutorial marks, at the named barrel of that stage
LAYOUTS = {
    "Level1": [  # the tutorial: head + wall, body + barrel, leg + another enemy
        [("enemy", 10, 0, "Enemy5"), ("tutorialWall", 7, 4.5)],
        [("enemy", 10, 0, "Enemy5"), ("barrel", 6, -2.2), ("tutorialBarrel", 0, 0)],
        [("enemy", 10, -2, "Enemy5"), ("enemy", 11, 2.5, "Enemy6"), ("wall", 7, -5.0)],
    ],
    "Level2": [
        [("enemy", 10, -1.5, "Enemy5"), ("enemy", 11.5, 2, "Enemy5"), ("wall", 7, 5)],
        [("enemy", 11, 0, "Enemy6"), ("barrel", 6, 2.2), ("barrel", 6.5, -2.4)],
        [("enemy", 10, -2.5, "Enemy7"), ("enemy", 11, 0.5, "Enemy5"), ("enemy", 10, 3, "Enemy7"),
         ("wall", 6.5, -5.5), ("barrel", 5.5, 2)],
    ],
    "Level3": [
        [("enemy", 10, 0, "Enemy7"), ("wall", 7, -4.5), ("barrel", 5.5, 2.5)],
        [("enemy", 10, -2, "Enemy5"), ("enemy", 11, 2, "Enemy6"), ("wall", 7.5, 5)],
        [("enemy", 11, 0, "Enemy6"), ("barrel", 6, -2.5), ("barrel", 6.5, 2.5)],
        [("enemy", 10, -3, "Enemy5"), ("enemy", 10.5, 0, "Enemy7"), ("enemy", 11, 3, "Enemy5"),
         ("wall", 6.5, 5.5), ("wall", 6.5, -5.5)],
    ],
    "Level4": [
        [("enemy", 10, -1.5, "Enemy6"), ("enemy", 11, 2, "Enemy7"), ("barrel", 6, 0.5)],
        [("enemy", 10, 0, "Enemy5"), ("wall", 7, 4.5), ("wall", 7, -4.5)],
        [("enemy", 10, -2.5, "Enemy7"), ("enemy", 11.5, 0.5, "Enemy6"), ("enemy", 10, 3, "Enemy5"),
         ("barrel", 5.5, -2), ("barrel", 6, 2)],
        [("enemy", 10, -2, "Enemy6"), ("enemy", 11, 2, "Enemy6"), ("wall", 7, 5.5), ("barrel", 6, -2.5)],
    ],
    "Level5": [
        [("enemy", 10, 0, "Enemy5"), ("barrel", 6, 2.2)],
        [("enemy", 10, -2, "Enemy7"), ("enemy", 11, 2, "Enemy7"), ("wall", 7, 5)],
        [("enemy", 11, 0, "Enemy6"), ("wall", 7, -5), ("barrel", 6, 2.5)],
        [("enemy", 10, -3, "Enemy5"), ("enemy", 11, -1, "Enemy6"), ("enemy", 11, 1.5, "Enemy7"),
         ("enemy", 10, 3.5, "Enemy5"), ("wall", 6.5, 6), ("wall", 6.5, -6), ("barrel", 5.5, 1), ("barrel", 5.5, -1.5)],
        [("enemy", 10, -1.5, "Enemy6"), ("enemy", 11, 2, "Enemy7"), ("barrel", 6, -2.5), ("wall", 7, 5)],
    ],
}

ENEMY_TYPES = {"Enemy5", "Enemy6", "Enemy7"}
WALL_HALF_HEIGHT = 1.2
BARREL_HALF_HEIGHT = 0.6
ROAD_DROP = 0.03  # the road surface sits this far below the track line


class Track:
    """The engine's track curve: centripetal Catmull-Rom with mirrored end points."""

    SAMPLES = 64

    def __init__(self, points):
        clean = []
        for p in points:
            if not clean or sum((a - b) ** 2 for a, b in zip(p, clean[-1])) > 1e-12:
                clean.append(tuple(float(v) for v in p))
        ext = [tuple(2 * a - b for a, b in zip(clean[0], clean[1]))] + clean + \
              [tuple(2 * a - b for a, b in zip(clean[-1], clean[-2]))]
        self.segments = []
        for i in range(len(clean) - 1):
            p = ext[i:i + 4]
            t = [0.0]
            for k in range(1, 4):
                t.append(t[-1] + math.sqrt(math.dist(p[k], p[k - 1])))
            self.segments.append((p, t))
        self.samples, self.dist = [], []
        total, prev = 0.0, None
        for s in range(len(self.segments)):
            for j in range(0 if s == 0 else 1, self.SAMPLES + 1):
                w = self.curve(s, j / self.SAMPLES)
                if prev is not None:
                    total += math.dist(w, prev)
                prev = w
                self.samples.append(w)
                self.dist.append(total)
        self.length = total

    def curve(self, s, u):
        P, T = self.segments[s]
        t = T[1] + (T[2] - T[1]) * u
        lerp = lambda a, b, ta, tb: tuple(((tb - t) * x + (t - ta) * y) / (tb - ta) for x, y in zip(a, b))
        a1, a2, a3 = lerp(P[0], P[1], T[0], T[1]), lerp(P[1], P[2], T[1], T[2]), lerp(P[2], P[3], T[2], T[3])
        b1, b2 = lerp(a1, a2, T[0], T[2]), lerp(a2, a3, T[1], T[3])
        return lerp(b1, b2, T[1], T[2])

    def at(self, distance):
        distance = max(0.0, min(self.length, distance))
        lo, hi = 0, len(self.dist) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.dist[mid] <= distance:
                lo = mid
            else:
                hi = mid
        span = self.dist[hi] - self.dist[lo] or 1.0
        f = (distance - self.dist[lo]) / span
        return tuple(a + (b - a) * f for a, b in zip(self.samples[lo], self.samples[hi]))

    def flat_direction(self, distance):
        a, b = self.at(distance - 0.5), self.at(distance + 0.5)
        dx, dz = b[0] - a[0], b[2] - a[2]
        n = math.hypot(dx, dz) or 1.0
        return dx / n, dz / n


def r3(v):
    return [round(x, 3) for x in v]


def yaw_toward(dx, dz):
    return round(math.degrees(math.atan2(dx, dz)), 2)


def stage_frame(track, percent):
    d0 = percent * track.length
    p0 = track.at(d0)
    fx, fz = track.flat_direction(d0)
    return d0, p0, (fx, fz), (fz, -fx)  # right = up x forward


def ground_height(track, d0, ahead):
    """Road height under a point `ahead` of the stop: the mean of the two ends, since an
    enemy keeps its height while it walks in."""
    return (track.at(d0)[1] + track.at(d0 + ahead)[1]) * 0.5 - ROAD_DROP


def place_stage(track, stage, percent, layout):
    d0, p0, (fx, fz), (rx, rz) = stage_frame(track, percent)
    children = []

    # The floor barrels and torn-off parts land on, tilted along the road.
    back, front = track.at(d0 - 4), track.at(d0 + 16)
    run = math.hypot(front[0] - back[0], front[2] - back[2])
    pitch = -math.degrees(math.atan2(front[1] - back[1], run))
    mid = track.at(d0 + 6)
    children.append({"prefab": "prefabs/StageFloor.json", "name": "Floor",
                     "transform": {"position": r3([mid[0], mid[1] - ROAD_DROP, mid[2]]),
                                   "rotation": [round(pitch, 2), yaw_toward(fx, fz), 0]}})
    enemies = 0
    barrels = []
    for entry in layout:
        kind, ahead, side = entry[0], entry[1], entry[2]
        x = p0[0] + fx * ahead + rx * side
        z = p0[2] + fz * ahead + rz * side
        y = ground_height(track, d0, ahead)
        face_player = yaw_toward(p0[0] - x, p0[2] - z)
        away_from_player = yaw_toward(x - p0[0], z - p0[2])
        if kind == "enemy":
            if entry[3] not in ENEMY_TYPES:
                raise ValueError(f"{entry[3]} is no spawnable model")
            enemies += 1
            children.append({"name": f"EnemySpawner{enemies}",
                             "transform": {"position": r3([x, y, z]), "rotation": [0, face_player, 0]},
                             "components": [{"type": "EnemySpawner", "stageIndex": stage, "enemyType": entry[3]}]})
        elif kind in ("wall", "tutorialWall"):
            template = "prefabs/Wall.json" if kind == "wall" else "prefabs/TutorialWallStage1.json"
            children.append({"prefab": template, "name": "Wall",
                             "transform": {"position": r3([x, y + WALL_HALF_HEIGHT, z]),
                                           "rotation": [0, away_from_player, 0]}})
        elif kind == "barrel":
            barrels.append(len(children))
            children.append({"prefab": "prefabs/Barrel.json", "name": "Barrel",
                             "transform": {"position": r3([x, y + BARREL_HALF_HEIGHT, z]),
                                           "rotation": [0, face_player, 0]}})
        elif kind == "tutorialBarrel":
            if not barrels:
                raise ValueError("the tutorial barrel point needs a barrel in its stage")
            children.append({"name": "TutorialBarrelPoint",
                             "components": [{"type": "TotorialBarrelStage2",
                                             "shootPoint": {"ref": f"Combat/CombatStage{stage + 1}/Barrel"}}]})
        else:
            raise ValueError(f"unknown layout entry {kind}")
    if enemies == 0:
        raise ValueError(f"stage {stage} has no enemy")
    return {"name": f"CombatStage{stage + 1}", "children": children}


def place_level(path, name):
    with open(path) as f:
        original = f.read()
    level = json.loads(original)
    root = level["template"]
    track_node = next(c for c in root["children"] if c.get("name") == "Track")
    spline = next(c for c in track_node["components"] if c["type"] == "TrackSpline")
    track = Track(spline["points"])
    triggers = spline["triggerGroups"][0]["triggers"]
    layout = LAYOUTS[name]
    if len(layout) != len(triggers):
        raise ValueError(f"{name}: {len(triggers)} stage triggers but {len(layout)} stage layouts")
    stages = [place_stage(track, i, t["percent"], layout[i]) for i, t in enumerate(triggers)]
    end = track.at(track.length)
    ex, ez = track.flat_direction(track.length - 0.6)
    finish = {"name": "FinishSpawner", "transform": {"position": r3(end), "rotation": [0, yaw_toward(ex, ez), 0]},
              "components": [{"type": "FinishSpawner"}]}
    block = COMBAT_OPEN + "\n"
    lines = []
    for stage in stages:
        kids = ",\n".join("       " + compact(c) for c in stage["children"])
        lines.append('     {"name": "%s", "children": [\n%s\n      ]}' % (stage["name"], kids))
    lines.append("     " + compact(finish))
    block += ",\n".join(lines) + "\n    ]}"
    # The levels are hand-formatted; keep their text and put the combat group last in the
    # root's children (replacing an earlier one).
    text = original
    at = text.find(",\n" + COMBAT_OPEN)
    if at >= 0:
        text = text[:at] + text[text.rindex(ROOT_CLOSE):]
    end = text.rindex(ROOT_CLOSE)
    text = text[:end] + ",\n" + block + text[end:]
    placed = json.loads(text)
    if [c for c in placed["template"]["children"] if c.get("name") != "Combat"] != \
            [c for c in level["template"]["children"] if c.get("name") != "Combat"]:
        raise ValueError(f"{name}: placing the combat group changed other content")
    with open(path, "w") as f:
        f.write(text)
    print(f"{name}: {len(stages)} stages, track {track.length:.1f} m")


COMBAT_OPEN = '   {"name": "Combat", "children": ['
ROOT_CLOSE = "\n  ]}\n}"


def compact(value):
    return json.dumps(value, separators=(", ", ": "))


if __name__ == "__main__":
    for level in sorted(LAYOUTS):
        place_level(os.path.join(LEVELS, level + ".json"), level)
