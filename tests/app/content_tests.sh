#!/usr/bin/env bash
# The executable's content tools: --check-content passes the game's own content (every
# level played by a player who never taps, with nothing going off by itself) and, on a
# broken copy, exits 2 with one line per problem naming the file and the JSON pointer;
# --dump-track prints a level's track as JSON and refuses a level it cannot read.
source "$(dirname "$0")/lib.sh"

out=$("$plunger" --check-content --assets "$assets" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "--check-content on the game's assets -> rc=$rc: $out"

# A copy with two faults in two files: the first level's first stage trigger placed after
# the second, and the third level's first enemy sent to a stage that does not exist.
cp -r "$assets" "$work/assets"
python3 - "$work/assets" <<'PY'
import json, sys
root = sys.argv[1]
def edit(name, change):
    path = f"{root}/levels/{name}.json"
    doc = json.load(open(path))
    change(doc)
    json.dump(doc, open(path, "w"))
def late_first_stage(doc):
    triggers = doc["template"]["children"][0]["components"][0]["triggerGroups"][0]["triggers"]
    triggers[0]["percent"] = triggers[1]["percent"] + 0.01
def lost_enemy(doc):
    def walk(node):
        for c in node.get("components", []):
            if c.get("type") == "EnemySpawner":
                c["stageIndex"] = 42
                return True
        return any(walk(k) for k in node.get("children", []))
    walk(doc["template"])
edit("Level1", late_first_stage)
edit("Level3", lost_enemy)
PY
"$plunger" --check-content --assets "$work/assets" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" -eq 2 ] || fail "--check-content on a broken copy -> rc=$rc (want 2)"
grep -qE '^levels/Level1\.json: /template/children/0/components/0/triggerGroups/0/triggers/1/percent: .*out of track order' "$work/err.txt" ||
  fail "no line for the stage out of order: $(cat "$work/err.txt")"
grep -qE '^levels/Level3\.json: /template/children/[0-9]+/children/[0-9]+/children/[0-9]+/components/0/stageIndex: stage 42' "$work/err.txt" ||
  fail "no line for the enemy of no stage: $(cat "$work/err.txt")"
# One problem a line, each naming a file and a pointer.
while IFS= read -r line; do
  [[ "$line" =~ ^[a-z]+/[A-Za-z0-9_]+\.json:\ /[^:]*:\ .+ ]] || fail "not a 'file: /pointer: message' line: $line"
done <"$work/err.txt"

# Every fifth level has the boss and no other: a copy whose fifth level lost its boss to
# a plain model and whose fourth level's first enemy is the boss.
rm -rf "$work/assets" && cp -r "$assets" "$work/assets"
python3 - "$work/assets" <<'PY'
import json, sys
root = sys.argv[1]
def swap(name, old, new):
    path = f"{root}/levels/{name}.json"
    doc = json.load(open(path))
    def walk(node):
        for c in node.get("components", []):
            if c.get("type") == "EnemySpawner" and (old is None or c["enemyType"] == old):
                c["enemyType"] = new
                return True
        return any(walk(k) for k in node.get("children", []))
    assert walk(doc["template"]), name
    json.dump(doc, open(path, "w"))
swap("Level5", "EnemyBoss", "Enemy5")
swap("Level4", None, "EnemyBoss")
PY
"$plunger" --check-content --assets "$work/assets" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" -eq 2 ] || fail "--check-content with the boss on the wrong level -> rc=$rc (want 2)"
grep -qx 'levels/Level5\.json: /template: level 5 is a boss level (every 5th is), but the template places no EnemyBoss' \
  "$work/err.txt" || fail "no line for the fifth level without its boss: $(cat "$work/err.txt")"
grep -qx 'levels/Level4\.json: /template: level 4 is not a boss level (every 5th is), but the template places an EnemyBoss at stage 0' \
  "$work/err.txt" || fail "no line for the fourth level with a boss: $(cat "$work/err.txt")"

# A barrel set down in an enemy's way: on the third level, halfway along the first stage's
# enemy's walk to the rider. Played by a player who never taps, the enemy walks into it.
rm -rf "$work/assets" && cp -r "$assets" "$work/assets"
"$plunger" --dump-track 3 --assets "$assets" >"$work/track3.json" || fail "--dump-track 3"
python3 - "$work/assets" "$work/track3.json" <<'PY'
import json, sys
root, track = sys.argv[1], json.load(open(sys.argv[2]))
stop = track["stages"][0]["position"]
path = f"{root}/levels/Level3.json"
doc = json.load(open(path))
combat = next(c for c in doc["template"]["children"] if c.get("name") == "Combat")
stage = combat["children"][0]
spawner = next(c for c in stage["children"] if c.get("name") == "EnemySpawner1")["transform"]["position"]
barrel = next(c for c in stage["children"] if c.get("name") == "Barrel")
barrel["transform"]["position"] = [(spawner[0] + stop[0]) / 2, spawner[1] + 0.6, (spawner[2] + stop[2]) / 2]
json.dump(doc, open(path, "w"))
PY
"$plunger" --check-content --assets "$work/assets" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" -eq 2 ] || fail "--check-content with a barrel in an enemy's way -> rc=$rc (want 2): $(cat "$work/err.txt")"
grep -qE '^levels/Level3\.json: /template: an idle run: an enemy of stage 1 died at .* with no shot fired' "$work/err.txt" ||
  fail "no line for the enemy that walked into the barrel: $(cat "$work/err.txt")"
grep -qE '^levels/Level3\.json: /template: an idle run: a barrel exploded at ' "$work/err.txt" ||
  fail "no line for the barrel that went off: $(cat "$work/err.txt")"
[ "$(grep -vc '^levels/Level3\.json: ' "$work/err.txt")" -eq 0 ] || fail "lines for other levels: $(cat "$work/err.txt")"

# The track of a level, as the content scripts read it.
"$plunger" --dump-track 1 --assets "$assets" >"$work/track.json" 2>"$work/err.txt" || fail "--dump-track 1: $(cat "$work/err.txt")"
python3 - "$work/track.json" <<'PY' || failures=$((failures + 1))
import json, math, sys
d = json.load(open(sys.argv[1]))
assert d["level"] == "levels/Level1.json", d["level"]
pts = d["points"]
# Points every step metres of arc length, from the start to the end of the track.
assert pts[0] == [0, 0, 0] or max(abs(v) for v in pts[0]) < 1e-6, pts[0]
gaps = [math.dist(a, b) for a, b in zip(pts, pts[1:])]
assert all(g <= d["step"] + 1e-3 for g in gaps), max(gaps)
assert abs(sum(gaps) - d["length"]) < 0.05 * d["length"], (sum(gaps), d["length"])
assert len(d["stages"]) >= 3 and all(0 < s["percent"] < 1 for s in d["stages"]), d["stages"]
PY
# Level 16 plays the first template again.
"$plunger" --dump-track 16 --assets "$assets" | grep -q '"level":"levels/Level1.json"' || fail "--dump-track 16 is not the first template"
out=$("$plunger" --dump-track levels/NoSuchLevel.json --assets "$assets" 2>&1)
rc=$?
{ [ "$rc" -eq 2 ] && [ "$(wc -l <<<"$out")" -eq 1 ] && grep -q "levels/NoSuchLevel.json" <<<"$out"; } ||
  fail "--dump-track of a missing level -> rc=$rc: $out"

[ "$failures" -eq 0 ] || exit 1
echo "content tools behave"
