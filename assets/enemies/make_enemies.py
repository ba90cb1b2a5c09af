#!/usr/bin/env python3
"""Writes the enemy templates: the seven models Enemy1..Enemy7 and the boss, EnemyBoss.

Every enemy is a humanoid of ball parts: Body (torso) with Head, two arm chains
LeftHand0.. / RightHand0.. hanging from shoulder pivots and two leg chains LeftLeg0.. /
RightLeg0.. hanging from hip pivots, numbered from the limb root. Parts are kinematic
bodies on the enemy layer; each carries a sphere model (a bare Base, for colour tweens)
and decorations that fall with it. Pivots (Rig, Hips, shoulders, hips) are what the
animator controllers turn, so they never detach.

The torso's chain is the head (Body.childPart = Head), and Body.childLimbsParts lists the
four limb roots: tearing the head off breaks the torso, and the torso breaks every limb,
so a killed enemy falls apart.

The boss is half as big again and wears armour: a helmet over its head and a plate over
its chest, each a part of its own (no chain, no neighbours), standing in front of what a
plunger aimed at the head or the torso would meet. A pull tears the armour off and leaves
the boss standing, so it takes one pull more than any other model; the torso lists the
armour among what it breaks, so a killed boss sheds it too.
Run from this folder: python3 make_enemies.py
"""
import json

ENEMY_LAYER = 9

MODELS = {
    # arms/legs: chain lengths; part: limb ball radius; body/head: radii; decor: extras
    "Enemy1": {"arms": 2, "legs": 2, "part": 0.2, "body": 0.45, "head": 0.42, "decor": []},
    "Enemy2": {"arms": 3, "legs": 2, "part": 0.19, "body": 0.46, "head": 0.4, "decor": ["ears"]},
    "Enemy3": {"arms": 2, "legs": 3, "part": 0.2, "body": 0.44, "head": 0.32, "decor": ["antenna"]},
    "Enemy4": {"arms": 3, "legs": 3, "part": 0.2, "body": 0.47, "head": 0.33, "decor": ["crest"]},
    # The three the levels use look clearly different from each other:
    # a capped runner, a horned brute with long thick arms, and a lanky top-hatted one.
    "Enemy5": {"arms": 3, "legs": 3, "part": 0.2, "body": 0.45, "head": 0.4, "decor": ["cap"]},
    "Enemy6": {"arms": 4, "legs": 2, "part": 0.27, "body": 0.66, "head": 0.36, "decor": ["horns", "belly"]},
    "Enemy7": {"arms": 5, "legs": 5, "part": 0.15, "body": 0.36, "head": 0.3, "decor": ["tophat", "bowtie"]},
    # size: how much longer its bones are than the others' (radii are given as they are)
    "EnemyBoss": {"arms": 5, "legs": 5, "part": 0.28, "body": 0.72, "head": 0.52, "size": 1.5,
                  "decor": ["horns"], "armour": True},
}
ARMOUR = "#7d8798"
ARMOUR_TRIM = "#ffcf3d"

FACES = "textures/FaceSmile1.png"


def node(name, position=None, components=None, children=None, layer=None, scale=None, rotation=None):
    n = {"name": name}
    if layer is not None:
        n["layer"] = layer
    t = {}
    if position is not None:
        t["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale if isinstance(scale, (int, float)) else [round(v, 4) for v in scale]
    if t:
        n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def decor(name, mesh, color, position, scale, rotation=None):
    return node(name, position, [{"type": "MeshRenderer", "mesh": mesh, "materials": [{"color": color}]}],
                scale=scale, rotation=rotation)


def model(radius, extra_children=None, face=False, blob=0.0):
    renderer = {"type": "MeshRenderer", "mesh": "sphere", "materials": [{"color": "#ffffff"}]}
    components = [renderer]
    if face:
        renderer["materials"].append({"color": "#ffffff", "texture": FACES, "unlit": True})
        components.append({"type": "EnemySmile"})
    if blob > 0:
        renderer["shadowBlobRadius"] = blob
    components.append({"type": "Base"})
    return node("Model", components=components, children=extra_children, scale=round(radius * 2, 4))


def part(name, position, radius, path, child=None, parent=None, limbs=None, children=None, model_children=None,
         face=False, mass=0.6, blob=0.0):
    fields = {"type": "EnemyBallPart", "model": {"ref": path + "/Model"}, "childLimbsParts": limbs or []}
    if child:
        fields["childPart"] = {"ref": child}
    if parent:
        fields["parentPart"] = {"ref": parent}
    comps = [{"type": "Rigidbody", "isKinematic": True, "mass": mass, "angularDrag": 0.5},
             {"type": "SphereCollider", "radius": radius},
             fields]
    kids = [model(radius, model_children, face, blob)] + (children or [])
    return node(name, position, comps, kids, layer=ENEMY_LAYER)


def chain(prefix, count, start, step, radius, base_path, end_scale, last_blob=0.0):
    """A limb chain as nested nodes (root first); returns the root node."""
    paths = []
    path = base_path
    for i in range(count):
        path = path + "/" + prefix + str(i)
        paths.append(path)
    built = None
    for i in reversed(range(count)):
        r = radius * (end_scale if i == count - 1 else 1.0)
        built = part(prefix + str(i), start if i == 0 else step, r, paths[i],
                     child=paths[i + 1] if i + 1 < count else None,
                     parent=paths[i - 1] if i > 0 else None,
                     children=[built] if built else None,
                     mass=0.4, blob=last_blob if i == count - 1 else 0.0)
    return built, paths


def head_decor(kind, head_r):
    h = 0.5  # model-local units: the head model is a unit sphere scaled to the head
    if kind == "ears":
        return [decor("EarL", "sphere", "#ffb3c7", [-h * 0.85, h * 0.6, 0], 0.35),
                decor("EarR", "sphere", "#ffb3c7", [h * 0.85, h * 0.6, 0], 0.35)]
    if kind == "antenna":
        return [decor("Stalk", "cylinder", "#3b3b48", [0, h * 1.3, 0], [0.06, 0.6, 0.06]),
                decor("Bulb", "sphere", "#ffe14d", [0, h * 1.95, 0], 0.22)]
    if kind == "crest":
        return [decor("Crest", "box", "#ff3d6e", [0, h * 0.95, -0.05], [0.12, 0.35, 0.7])]
    if kind == "cap":
        return [decor("Cap", "sphere", "#2f6fff", [0, h * 0.55, 0], [1.05, 0.55, 1.05]),
                decor("Visor", "box", "#2f6fff", [0, h * 0.45, h * 0.85], [0.8, 0.06, 0.45])]
    if kind == "horns":
        return [decor("HornL", "cylinder", "#f7f1dc", [-h * 0.7, h * 0.85, 0], [0.14, 0.45, 0.14], [0, 0, 30]),
                decor("HornR", "cylinder", "#f7f1dc", [h * 0.7, h * 0.85, 0], [0.14, 0.45, 0.14], [0, 0, -30])]
    if kind == "tophat":
        return [decor("Brim", "cylinder", "#1d1b24", [0, h * 0.9, 0], [1.1, 0.04, 1.1]),
                decor("Crown", "cylinder", "#1d1b24", [0, h * 1.45, 0], [0.72, 0.55, 0.72]),
                decor("Band", "cylinder", "#c8323c", [0, h * 1.02, 0], [0.74, 0.08, 0.74])]
    return []


def body_decor(kind):
    if kind == "belly":
        return [decor("Belly", "sphere", "#fff1d6", [0, -0.08, 0.3], [0.75, 0.7, 0.45])]
    if kind == "bowtie":
        return [decor("BowL", "box", "#c8323c", [-0.14, 0.42, 0.44], [0.22, 0.16, 0.06], [0, 0, 20]),
                decor("BowR", "box", "#c8323c", [0.14, 0.42, 0.44], [0.22, 0.16, 0.06], [0, 0, -20])]
    return []


def armour_parts(body_path, br, hr, head_y):
    """The boss's helmet and chest plate, children of the torso: lone parts (no chain, no
    neighbours to break), a little forward and up of what they cover, so the camera's line
    to the head or the torso meets them first. Painted over in metal."""
    def metal(trim):
        return [decor("Plate", "sphere", ARMOUR, [0, 0, 0], 1.04)] + trim
    helmet_r = hr * 1.02
    helmet = part("Helmet", [0, head_y + hr * 0.42, hr * 0.12], helmet_r, body_path + "/Helmet",
                  model_children=metal([
                      decor("Spike", "cylinder", ARMOUR_TRIM, [0, 0.55, 0], [0.12, 0.22, 0.12]),
                      decor("Rim", "cylinder", ARMOUR_TRIM, [0, -0.12, 0], [1.08, 0.05, 1.08])]),
                  mass=0.7)
    plate_r = br * 0.72
    plate = part("ChestPlate", [0, br * 0.1, br * 0.5], plate_r, body_path + "/ChestPlate",
                 model_children=metal([
                     decor("Stud", "sphere", ARMOUR_TRIM, [0, 0.1, 0.47], 0.22)]),
                 mass=0.9)
    return [helmet, plate]


def enemy(name, m):
    legs, arms, pr, br, hr = m["legs"], m["arms"], m["part"], m["body"], m["head"]
    k = m.get("size", 1.0)
    hips_y = (0.35 * legs + 0.25) * k
    leg_step = (hips_y - 0.1 * k - pr * 1.1) / max(1, legs - 1) if legs > 1 else 0.0
    arm_step = min(0.36, max(0.26, 1.1 / arms)) * k if arms > 1 else 0.0

    rig, hips, body = name and "Rig", "Rig/Hips", "Rig/Hips/Body"
    head = body + "/Head"
    left_shoulder, right_shoulder = body + "/LeftShoulder", body + "/RightShoulder"
    left_hip, right_hip = hips + "/LeftHip", hips + "/RightHip"

    left_arm, left_arm_paths = chain("LeftHand", arms, [-0.08 * k, -0.02 * k, 0], [-0.04 * k, -arm_step, 0], pr,
                                     left_shoulder, 1.25)
    right_arm, right_arm_paths = chain("RightHand", arms, [0.08 * k, -0.02 * k, 0], [0.04 * k, -arm_step, 0], pr,
                                       right_shoulder, 1.25)
    left_leg, left_leg_paths = chain("LeftLeg", legs, [0, -0.1 * k, 0], [0, -leg_step, 0], pr, left_hip, 1.1,
                                     last_blob=pr * 1.6)
    right_leg, right_leg_paths = chain("RightLeg", legs, [0, -0.1 * k, 0], [0, -leg_step, 0], pr, right_hip, 1.1,
                                       last_blob=pr * 1.6)

    head_extras = [x for k in m["decor"] for x in head_decor(k, hr)]
    body_extras = [x for k in m["decor"] for x in body_decor(k)]
    head_y = br + hr * 0.85
    head_node = part("Head", [0, head_y, 0], hr, head, parent=body, face=True,
                     model_children=head_extras, mass=0.8)
    shoulder_y = br * 0.45
    shoulder_x = br + pr * 0.6
    armour = armour_parts(body, br, hr, head_y) if m.get("armour") else []
    body_node = part("Body", [0, br * 0.85, 0], br, body, child=head,
                     limbs=[{"ref": p} for p in (left_arm_paths[0], right_arm_paths[0],
                                                  left_leg_paths[0], right_leg_paths[0])]
                     + [{"ref": body + "/" + a["name"]} for a in armour],
                     children=[head_node,
                               node("LeftShoulder", [-shoulder_x, shoulder_y, 0], children=[left_arm]),
                               node("RightShoulder", [shoulder_x, shoulder_y, 0], children=[right_arm])]
                     + armour,
                     model_children=body_extras, mass=1.5)
    hip_x = max(0.16, br * 0.45) * k
    hips_node = node("Hips", [0, hips_y, 0], children=[
        body_node,
        node("LeftHip", [-hip_x, 0, 0], children=[left_leg]),
        node("RightHip", [hip_x, 0, 0], children=[right_leg]),
    ])
    rig_node = node("Rig", children=[hips_node])
    look = node("CameraPoint", [0, hips_y + br * 0.6, 0])

    components = [
        {"type": "Animator", "controller": "animators/EnemyBrawler.controller.json"},
        {"type": name,
         "head": {"ref": head}, "body": {"ref": body},
         "leftHand": {"ref": left_arm_paths[0]}, "rightHand": {"ref": right_arm_paths[0]},
         "leftLeg": {"ref": left_leg_paths[0]}, "rightLeg": {"ref": right_leg_paths[0]},
         "cameraLookAt": {"ref": "CameraPoint"},
         "enemySmile": {"ref": head + "/Model"}},
    ]
    return {"template": {"name": name, "components": components, "children": [rig_node, look]}}


if __name__ == "__main__":
    for name, m in MODELS.items():
        with open(name + ".json", "w") as f:
            json.dump(enemy(name, m), f, indent=1)
            f.write("\n")
        print("wrote", name + ".json")
