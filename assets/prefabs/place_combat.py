#!/usr/bin/env python3
"""Places the combat content (enemy spawners, walls, barrels, stage floors, the finish
spawner) of the fifteen levels, as one "Combat" child of each level template.

Layouts are written per stage in the stage's own frame: `side` metres to the right of
the stop and, for enemies, the time in seconds the enemy would take to reach a player who
does nothing there (its margin); the script turns that into a distance ahead with the
tuning record's walking speed and kill distance. Walls and barrels stand at distances
ahead that follow the nearest enemy; a barrel is moved sideways from where its pattern
puts it until it stands clear of every enemy's walk and of the road (see Keepout). Where
the track runs is asked of the game (`plunger --dump-track`), so everything stays on the
road after a track edit.

make_levels.py calls this for every level it builds. Run on its own, it re-places the
combat of the committed levels (replacing their "Combat" child):
    python3 assets/prefabs/place_combat.py [--plunger PATH]
"""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import levelkit  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, ".."))

WALL_HALF_HEIGHT = 1.2
BARREL_HALF_HEIGHT = 0.6
ROAD_DROP = 0.03  # the road surface sits this far below the track line

# A barrel explodes on any enemy part it touches, so none may stand where an enemy stands
# or walks (from its spawner straight at the rider's stop), nor on the road the rider
# takes. Ground-plane distances from a barrel's centre, in metres:
ENEMY_CLEAR = 3.0   # the widest model's arms swinging, a barrel's radius and room to spare
BOSS_CLEAR = 4.5    # the same for the boss, half as big again
TRACK_CLEAR = 2.5   # half the road, a barrel's radius and room to spare
WALL_CLEAR = 2.0    # half a wall's width: a barrel beside a wall, not in it
BARREL_GAP = 1.2    # two barrels side by side, not touching
BARREL_SHIFT = 0.1  # how far a barrel is moved sideways at a time to find a clear spot
BARREL_MAX_SIDE = 8.0

# Stage patterns. Enemies: ("enemy" | "boss", extra seconds over the stage's margin, side);
# props: ("wall" | "barrel", side), placed ahead by the nearest enemy's distance.
PATTERNS = {
    # one enemy and a barrel to pull into it
    "A": [("enemy", 0.0, 0.0), ("barrel", 2.4)],
    # two enemies on either side and a wall to drag them to
    "B": [("enemy", 0.0, -1.8), ("enemy", 1.2, 2.0), ("wall", 5.0)],
    # two enemies shoulder to shoulder: one pull between their heads kills both
    "C": [("enemy", 0.0, -0.7), ("enemy", 0.15, 0.7), ("wall", -5.0)],
    # three abreast and a pair of barrels
    "D": [("enemy", 0.4, -2.6), ("enemy", 0.0, 0.0), ("enemy", 1.0, 2.6), ("barrel", -1.8), ("barrel", -2.9)],
    # one enemy between two walls
    "E": [("enemy", 0.0, 0.0), ("wall", 4.5), ("wall", -4.5)],
    # four in a line, walls on both sides and two lone barrels
    "F": [("enemy", 0.0, -3.0), ("enemy", 0.5, -1.0), ("enemy", 0.6, 1.2), ("enemy", 1.6, 3.2),
          ("wall", 6.0), ("wall", -6.0), ("barrel", 1.0), ("barrel", -1.5)],
    # a shoulder-to-shoulder pair behind a pair of barrels
    "G": [("enemy", 0.0, -0.6), ("enemy", 0.1, 0.6), ("barrel", 2.2), ("barrel", 3.3)],
    # three staggered, a wall and a barrel
    "H": [("enemy", 0.0, 1.5), ("enemy", 1.2, -1.5), ("enemy", 2.4, 0.5), ("wall", -5.5), ("barrel", 2.6)],
    # the boss alone between two walls: its armour comes off against a wall, not a barrel
    # (a barrel would blow it up armour and all), and it takes a pull more than anyone
    "X": [("boss", 1.5, 0.0), ("wall", 5.5), ("wall", -5.5)],
}

# Per level: the stage patterns in order, the tightest margin (seconds) and the enemy
# models in the order they are handed out (the simple ones early, the tough ones late).
# Every fifth level ends with the boss (the game checks that the levels keep to it).
LEVELS = {
    "Level2": ("BAB", 6.3, [1, 2]),
    "Level3": ("AECB", 6.0, [1, 2, 3]),
    "Level4": ("BEDA", 5.7, [2, 3, 4]),
    "Level5": ("ACEHX", 5.4, [3, 4, 5]),
    "Level6": ("BCDE", 5.1, [4, 5, 6]),
    "Level7": ("ADBGE", 4.8, [4, 6, 5]),
    "Level8": ("BHCAG", 4.5, [5, 6, 7]),
    "Level9": ("GDBHA", 4.3, [6, 5, 7]),
    "Level10": ("CHFAX", 4.1, [5, 7, 6]),
    "Level11": ("DBGHC", 3.9, [6, 7, 5]),
    "Level12": ("ABCDGH", 3.7, [7, 6, 5, 7]),
    "Level13": ("BDGCHA", 3.5, [6, 7, 7, 5]),
    "Level14": ("CDBFGA", 3.3, [7, 6, 7, 5]),
    "Level15": ("DGHFCX", 3.1, [7, 6, 7, 6]),
}
# Stage margins over the level's tightest, in turn: one stage of each level is the tightest.
STAGE_SLACK = [0.6, 0.0, 0.9, 0.3, 0.5, 0.2]

# The tutorial level, by hand: head + wall, body + barrel, leg + another enemy. Its first
# enemy gives a newcomer more than ten seconds.
TUTORIAL = [
    [("enemy", 10.5, 0.0, 1), ("tutorialWall", 7.0, 4.5)],
    [("enemy", 6.8, 0.0, 1), ("barrel", 6.0, -2.2), ("tutorialBarrel",)],
    [("enemy", 6.6, -2.0, 1), ("enemy", 7.2, 2.5, 2), ("wall", 7.0, -5.0)],
]


def tuning():
    with open(os.path.join(ASSETS, "settings", "GameSettings.json")) as f:
        s = json.load(f)
    return s["enemyTwoLegsSpeed"], s["playerKillDistance"]


def layout_of(name):
    """The stage layouts of a level: (kind, ahead, side[, model]) in the stage's frame."""
    speed, kill = tuning()

    def ahead(margin, side):
        reach = kill + speed * margin
        return math.sqrt(max(reach * reach - side * side, 1.0))

    if name == "Level1":
        stages = []
        for stage in TUTORIAL:
            out = []
            for e in stage:
                if e[0] == "enemy":
                    out.append(("enemy", ahead(e[1], e[2]), e[2], "Enemy%d" % e[3]))
                else:
                    out.append(e)
            stages.append(out)
        return stages
    patterns, margin, models = LEVELS[name]
    stages, handed = [], 0
    for s, letter in enumerate(patterns):
        stage_margin = margin + STAGE_SLACK[s % len(STAGE_SLACK)]
        pattern = PATTERNS[letter]
        enemies = []
        for e in pattern:
            if e[0] == "enemy":
                model = "Enemy%d" % models[(handed + int(name[5:])) % len(models)]
                handed += 1
                enemies.append(("enemy", ahead(stage_margin + e[1], e[2]), e[2], model))
            elif e[0] == "boss":
                enemies.append(("enemy", ahead(stage_margin + e[1], e[2]), e[2], "EnemyBoss"))
        nearest = min(e[1] for e in enemies)
        props = []
        for p in pattern:
            if p[0] == "wall":
                props.append(("wall", min(7.5, max(4.5, nearest * 0.8)), p[1]))
            elif p[0] == "barrel":
                props.append(("barrel", min(6.0, max(3.5, nearest - 2.0)), p[1]))
        stages.append(enemies + props)
    return stages


def stage_frame(track, stage):
    d0 = track.stop(stage)
    p0 = track.at(d0)
    fx, fz = track.flat_direction(d0)
    return d0, p0, (fx, fz), (fz, -fx)  # right = up x forward


def ground_height(track, d0, ahead):
    """Road height under a point `ahead` of the stop: the mean of the two ends, since an
    enemy keeps its height while it walks in."""
    return (track.at(d0)[1] + track.at(d0 + ahead)[1]) * 0.5 - ROAD_DROP


def segment_distance(px, pz, a, b):
    """Ground-plane distance from (px, pz) to the segment a-b, both (x, z)."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - a[0]) * dx + (pz - a[1]) * dz) / length2))
    return math.hypot(px - (a[0] + dx * t), pz - (a[1] + dz * t))


class Keepout:
    """What a barrel must keep clear of in a whole level: every enemy's walk (from its
    spawner to its stage's stop, where it reaches the rider), the road, the walls and the
    barrels placed before it."""

    def __init__(self, track, layouts):
        self.road = [(p[0], p[2]) for p in track.points[::2]]
        self.walks, self.walls, self.barrels = [], [], []
        for stage, layout in enumerate(layouts):
            d0, p0, (fx, fz), (rx, rz) = stage_frame(track, stage)
            for entry in layout:
                if entry[0] not in ("enemy", "wall", "tutorialWall"):
                    continue
                x, z = p0[0] + fx * entry[1] + rx * entry[2], p0[2] + fz * entry[1] + rz * entry[2]
                if entry[0] == "enemy":
                    clear = BOSS_CLEAR if entry[3] == "EnemyBoss" else ENEMY_CLEAR
                    self.walks.append(((x, z), (p0[0], p0[2]), clear))
                else:
                    self.walls.append((x, z))

    def clear(self, x, z):
        return (all(segment_distance(x, z, a, b) >= clear for a, b, clear in self.walks)
                and all(math.hypot(x - px, z - pz) >= TRACK_CLEAR for px, pz in self.road)
                and all(math.hypot(x - wx, z - wz) >= WALL_CLEAR for wx, wz in self.walls)
                and all(math.hypot(x - bx, z - bz) >= BARREL_GAP for bx, bz in self.barrels))

    def place_barrel(self, p0, forward, right, ahead, side):
        """The side nearest the authored one (outward first) where a barrel `ahead` of the
        stop is clear of everything; its ground position is kept."""
        outward = 1.0 if side >= 0 else -1.0
        steps = int(2 * BARREL_MAX_SIDE / BARREL_SHIFT)
        for k in range(steps + 1):
            for sign in (outward, -outward):
                s = side + sign * k * BARREL_SHIFT
                if abs(s) > BARREL_MAX_SIDE:
                    continue
                x = p0[0] + forward[0] * ahead + right[0] * s
                z = p0[2] + forward[1] * ahead + right[1] * s
                if self.clear(x, z):
                    self.barrels.append((x, z))
                    return s
                if k == 0:
                    break
        raise ValueError("no spot clear of enemies, the road and walls for a barrel %.1f m ahead" % ahead)


def place_stage(track, stage, layout, keepout):
    d0, p0, (fx, fz), (rx, rz) = stage_frame(track, stage)
    r3, yaw = levelkit.r3, levelkit.yaw_toward
    far = max(e[1] for e in layout if e[0] == "enemy")

    # The floor barrels and torn-off parts land on, tilted along the road, reaching past
    # the farthest enemy.
    mid_ahead = max(6.0, far - 10.0)
    back, front = track.at(d0 - 4), track.at(d0 + 16)
    run = math.hypot(front[0] - back[0], front[2] - back[2])
    pitch = -math.degrees(math.atan2(front[1] - back[1], run))
    mid = track.at(d0 + mid_ahead)
    rise = (front[1] - back[1]) / run

    def floor_height(x, z):
        """The floor's top at (x, z): a barrel set down there rests where it stands."""
        return mid[1] - ROAD_DROP + ((x - mid[0]) * fx + (z - mid[2]) * fz) * rise
    children = [{"prefab": "prefabs/StageFloor.json", "name": "Floor",
                 "transform": {"position": r3([mid[0], mid[1] - ROAD_DROP, mid[2]]),
                               "rotation": [round(pitch, 2) + 0.0, yaw(fx, fz), 0]}}]
    enemies = 0
    barrels = []
    for entry in layout:
        kind = entry[0]
        if kind == "tutorialBarrel":
            if not barrels:
                raise ValueError("the tutorial barrel point needs a barrel in its stage")
            children.append({"name": "TutorialBarrelPoint",
                             "components": [{"type": "TotorialBarrelStage2",
                                             "shootPoint": {"ref": "Combat/CombatStage%d/Barrel" % (stage + 1)}}]})
            continue
        ahead, side = entry[1], entry[2]
        if kind == "barrel":
            side = keepout.place_barrel(p0, (fx, fz), (rx, rz), ahead, side)
        x = p0[0] + fx * ahead + rx * side
        z = p0[2] + fz * ahead + rz * side
        y = ground_height(track, d0, ahead)
        face_player = yaw(p0[0] - x, p0[2] - z)
        away_from_player = yaw(x - p0[0], z - p0[2])
        if kind == "enemy":
            enemies += 1
            children.append({"name": "EnemySpawner%d" % enemies,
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
                             "transform": {"position": r3([x, floor_height(x, z) + BARREL_HALF_HEIGHT, z]),
                                           "rotation": [0, face_player, 0]}})
        else:
            raise ValueError("unknown layout entry %s" % kind)
    if enemies == 0:
        raise ValueError("stage %d has no enemy" % stage)
    return {"name": "CombatStage%d" % (stage + 1), "children": children}


def combat_group(track, name):
    """The level's "Combat" child: a group per stage, then the finish spawner."""
    layout = layout_of(name)
    if len(layout) != len(track.stages):
        raise ValueError("%s: %d stage triggers but %d stage layouts" % (name, len(track.stages), len(layout)))
    keepout = Keepout(track, layout)
    children = [place_stage(track, i, stage, keepout) for i, stage in enumerate(layout)]
    end = track.at(track.length)
    ex, ez = track.flat_direction(track.length - 0.6)
    children.append({"name": "FinishSpawner",
                     "transform": {"position": levelkit.r3(end), "rotation": [0, levelkit.yaw_toward(ex, ez), 0]},
                     "components": [{"type": "FinishSpawner"}]})
    return {"name": "Combat", "children": children}


def stage_count(name):
    return len(TUTORIAL) if name == "Level1" else len(LEVELS[name][0])


def replace_combat(path, name, assets, plunger=None):
    with open(path) as f:
        root = json.load(f)["template"]
    track = levelkit.GameTrack.of(os.path.relpath(path, assets).replace(os.sep, "/"), assets, plunger)
    root["children"] = [c for c in root["children"] if c.get("name") != "Combat"] + [combat_group(track, name)]
    levelkit.write_level(path, root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--plunger", help="the plunger executable (default: $PLUNGER or build/plunger)")
    parser.add_argument("--assets", default=ASSETS, help="the assets folder whose levels to update")
    args = parser.parse_args()
    names = ["Level1"] + sorted(LEVELS, key=lambda n: int(n[5:]))
    for name in names:
        replace_combat(os.path.join(args.assets, "levels", name + ".json"), name, args.assets, args.plunger)
        print("%s: combat placed" % name)


if __name__ == "__main__":
    main()
