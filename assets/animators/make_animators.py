#!/usr/bin/env python3
"""Writes the enemy animator controllers (every enemy model shares the same pivots).

The clips turn pivot objects that never detach (Rig, Hips, LeftShoulder, RightShoulder,
LeftHip, RightHip), so an enemy keeps animating whatever limbs it still has. Gaits:
idle, walk, hop on the left or the right leg, crawl on two hands, crawl on the left or
the right hand, and a short "hit". Three styles give the spawner something to choose
from. Run from this folder: python3 make_animators.py
"""
import json
import math

KEYS = 8


def wave(period, amplitude, phase=0.0, offset=0.0, rectified=False):
    out = []
    for i in range(KEYS + 1):
        t = period * i / KEYS
        s = math.sin(2 * math.pi * (i / KEYS + phase))
        out.append((round(t, 4), round(offset + amplitude * (abs(s) if rectified else s), 3)))
    return out


def rot(axis, samples):
    """Rotation keys [t, ex, ey, ez] turning about one axis ('x', 'y' or 'z')."""
    idx = "xyz".index(axis)
    keys = []
    for t, v in samples:
        e = [0.0, 0.0, 0.0]
        e[idx] = v
        keys.append([t] + e)
    return keys


def rot2(samples_x, samples_z):
    return [[t, vx, 0.0, vz] for (t, vx), (_, vz) in zip(samples_x, samples_z)]


def pos_y(samples):
    return [[t, 0.0, v, 0.0] for t, v in samples]


def track(path, rotation=None, position=None):
    t = {"path": path}
    if rotation is not None:
        t["rotation"] = rotation
    if position is not None:
        t["position"] = position
    return t


def hop_height(period, height):
    return [(round(period * i / KEYS, 4), round(height * math.sin(math.pi * i / KEYS), 3)) for i in range(KEYS + 1)]


def clips(style):
    swing = style["swing"]
    arms = style["arms"]  # resting forward reach of the arms (degrees, negative lifts them forward)
    walk_t = style["walkPeriod"]
    c = []
    c.append({"name": "idle", "length": 2.0, "loop": True, "tracks": [
        track("Rig", position=pos_y(wave(2.0, 0.02))),
        track("Hips", rotation=rot("z", wave(2.0, 2.0))),
        track("LeftShoulder", rotation=rot2(wave(2.0, 3.0, 0.25, arms * 0.5), wave(2.0, 3.0, 0.0, -6.0))),
        track("RightShoulder", rotation=rot2(wave(2.0, 3.0, 0.25, arms * 0.5), wave(2.0, 3.0, 0.5, 6.0))),
    ]})
    c.append({"name": "walk", "length": walk_t, "loop": True, "tracks": [
        track("Rig", position=pos_y(wave(walk_t / 2, 0.07, 0.0, 0.0, True))),
        track("Hips", rotation=rot("y", wave(walk_t, 6.0))),
        track("LeftHip", rotation=rot("x", wave(walk_t, swing))),
        track("RightHip", rotation=rot("x", wave(walk_t, swing, 0.5))),
        track("LeftShoulder", rotation=rot("x", wave(walk_t, swing * 0.8, 0.5, arms))),
        track("RightShoulder", rotation=rot("x", wave(walk_t, swing * 0.8, 0.0, arms))),
    ]})
    for side, lean in (("Left", 8.0), ("Right", -8.0)):
        other = "Right" if side == "Left" else "Left"
        c.append({"name": "hopOn" + side + "Leg", "length": 0.6, "loop": True, "tracks": [
            track("Rig", rotation=rot("z", [(t, lean) for t, _ in wave(0.6, 0)]), position=pos_y(hop_height(0.6, 0.35))),
            track(side + "Hip", rotation=rot("x", wave(0.6, 14.0))),
            track(other + "Hip", rotation=rot("x", [(t, -20.0) for t, _ in wave(0.6, 0)])),
            track("LeftShoulder", rotation=rot("z", wave(0.6, 25.0, 0.0, -30.0))),
            track("RightShoulder", rotation=rot("z", wave(0.6, 25.0, 0.0, 30.0))),
        ]})
    pitch = 72.0
    c.append({"name": "crawl", "length": 1.0, "loop": True, "tracks": [
        track("Rig", position=pos_y(wave(0.5, 0.05, 0.0, -0.55, True))),
        track("Hips", rotation=rot("x", wave(1.0, 4.0, 0.0, pitch))),
        track("LeftShoulder", rotation=rot("x", wave(1.0, 38.0, 0.0, -pitch))),
        track("RightShoulder", rotation=rot("x", wave(1.0, 38.0, 0.5, -pitch))),
    ]})
    for side, roll in (("Left", 10.0), ("Right", -10.0)):
        c.append({"name": "crawlOn" + side + "Hand", "length": 1.2, "loop": True, "tracks": [
            track("Rig", rotation=rot("z", [(t, roll) for t, _ in wave(1.2, 0)]),
                  position=pos_y(wave(1.2, 0.08, 0.0, -0.6, True))),
            track("Hips", rotation=rot("x", wave(1.2, 6.0, 0.25, pitch))),
            track(side + "Shoulder", rotation=rot("x", wave(1.2, 50.0, 0.0, -pitch))),
        ]})
    c.append({"name": "hit", "length": 0.35, "loop": False, "tracks": [
        track("Rig", rotation=[[0, 0, 0, 0], [0.07, -14, 0, 6], [0.2, 4, 0, -2], [0.35, 0, 0, 0]],
              position=[[0, 0, 0, 0], [0.07, 0, 0.12, -0.15], [0.35, 0, 0, 0]]),
        track("LeftShoulder", rotation=[[0, 0, 0, 0], [0.08, -30, 0, -50], [0.35, 0, 0, 0]]),
        track("RightShoulder", rotation=[[0, 0, 0, 0], [0.08, -30, 0, 50], [0.35, 0, 0, 0]]),
    ]})
    return c


def when(*conds):
    return [{"param": p.lstrip("!"), "mode": "ifNot" if p.startswith("!") else "if"} for p in conds]


GAITS = {
    # state: (clip, conditions that choose it)
    "Idle": ("idle", ("!isWalk", "hasLeftLeg", "hasRightLeg")),
    "Walk": ("walk", ("isWalk", "hasLeftLeg", "hasRightLeg")),
    "HopOnLeftLeg": ("hopOnLeftLeg", ("hasLeftLeg", "!hasRightLeg")),
    "HopOnRightLeg": ("hopOnRightLeg", ("!hasLeftLeg", "hasRightLeg")),
    "Crawl": ("crawl", ("!hasLeftLeg", "!hasRightLeg", "hasLeftHand", "hasRightHand")),
    "CrawlOnLeftHand": ("crawlOnLeftHand", ("!hasLeftLeg", "!hasRightLeg", "hasLeftHand", "!hasRightHand")),
    "CrawlOnRightHand": ("crawlOnRightHand", ("!hasLeftLeg", "!hasRightLeg", "!hasLeftHand", "hasRightHand")),
}
# A gait only ever changes toward fewer limbs (no state sets a limb back), so each state
# only needs transitions to the gaits that can follow it.
NEXT = {
    "Idle": ["Walk", "HopOnLeftLeg", "HopOnRightLeg", "Crawl", "CrawlOnLeftHand", "CrawlOnRightHand"],
    "Walk": ["HopOnLeftLeg", "HopOnRightLeg", "Crawl", "CrawlOnLeftHand", "CrawlOnRightHand"],
    "HopOnLeftLeg": ["Crawl", "CrawlOnLeftHand", "CrawlOnRightHand"],
    "HopOnRightLeg": ["Crawl", "CrawlOnLeftHand", "CrawlOnRightHand"],
    "Crawl": ["CrawlOnLeftHand", "CrawlOnRightHand"],
    "CrawlOnLeftHand": [],
    "CrawlOnRightHand": [],
}


def controller(style):
    params = [{"name": "hit", "type": "trigger"}, {"name": "isWalk", "type": "bool", "default": False}]
    params += [{"name": n, "type": "bool", "default": True}
               for n in ("hasLeftLeg", "hasRightLeg", "hasLeftHand", "hasRightHand")]
    states = [{"name": s, "clip": clip, "speed": style["speed"]} for s, (clip, _) in GAITS.items()]
    states.append({"name": "Hit", "clip": "hit"})
    transitions = [{"from": "any", "to": "Hit", "conditions": when("hit"), "duration": 0}]
    for src, targets in NEXT.items():
        for dst in targets:
            transitions.append({"from": src, "to": dst, "conditions": when(*GAITS[dst][1]), "duration": 0.15})
    for dst, (_, conds) in GAITS.items():
        transitions.append({"from": "Hit", "to": dst, "conditions": when(*conds), "hasExitTime": True,
                            "exitTime": 1.0, "duration": 0.1})
    return {"parameters": params, "clips": clips(style), "states": states, "defaultState": "Idle",
            "transitions": transitions}


STYLES = {
    "EnemyBrawler": {"swing": 32.0, "arms": -10.0, "walkPeriod": 0.8, "speed": 1.0},
    "EnemyZombie": {"swing": 22.0, "arms": -80.0, "walkPeriod": 1.1, "speed": 1.0},
    "EnemySwagger": {"swing": 42.0, "arms": 5.0, "walkPeriod": 0.95, "speed": 1.1},
}

if __name__ == "__main__":
    for name, style in STYLES.items():
        with open(name + ".controller.json", "w") as f:
            json.dump(controller(style), f, indent=1)
            f.write("\n")
        print("wrote", name + ".controller.json")
