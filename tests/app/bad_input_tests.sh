#!/usr/bin/env bash
# Bad input of every kind ends the run with code 2 and exactly one line on standard error
# (never a signal, a hang or a second copy from the log), with control characters from
# the input escaped; a script that simply runs out ends the run with code 0.
source "$(dirname "$0")/lib.sh"

# expect CODE PATTERN ARGS...: the exit code, one line of output matching PATTERN (none
# when PATTERN is empty), and no raw control character in it.
expect() {
  local code="$1" pattern="$2"
  shift 2
  local out rc=0
  out=$(timeout 60 "$plunger" --headless --data-dir "$work/data" "$@" 2>&1) || rc=$?
  last_out="$out"
  local lines
  lines=$(printf '%s' "$out" | grep -c '')
  local want_lines=1
  [ -z "$pattern" ] && want_lines=0
  if [ "$rc" -ne "$code" ] || [ "$lines" -ne "$want_lines" ] || { [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; } ||
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' <<<"$out"; then
    echo "FAIL: plunger $* -> rc=$rc (want $code), $lines line(s) (want $want_lines):"
    printf '%s\n' "$out" | head -5 | cat -v
    failures=$((failures + 1))
  fi
}

# --- Options ---------------------------------------------------------------------------
expect 2 "--resolution 99999x99999 is too large" --resolution 99999x99999 --assets "$assets" --frames 1
expect 2 "--resolution must look like 540x960, got 'x\\\\x1b\[31m'" --resolution $'x\e[31m' --assets "$assets"

# --- Scripts ---------------------------------------------------------------------------
script() { printf "$2" >"$work/$1.txt"; }
script nan 'wait-seconds nan\n'
script inf 'wait 1\nwait-seconds inf\n'
script until-nan 'until GameStarted timeout nan\n'
script until-inf 'until GameStarted timeout inf\n'
script press-nan 'press nan 10\n'
script control 'tap 10 10\nbogus\x1b[2J\x07\n'
script empty ''
script comments '# nothing to do\n\n   \n# at all\n'
script no-quit 'wait 5\ntap 270 480\n'
head -c 3000000 /dev/zero | tr '\0' 'w' >"$work/long.txt"

while read -r code pattern name; do
  [ "$pattern" = "-" ] && pattern=""
  expect "$code" "$pattern" --assets "$assets" --script "$work/$name.txt"
done <<'TABLE'
2 line.1:.wait-seconds:.'nan'.is.not.a.finite.number nan
2 line.2:.wait-seconds:.'inf'.is.not.a.finite.number inf
2 line.1:.until:.'nan'.is.not.a.finite.number until-nan
2 line.1:.until:.'inf'.is.not.a.finite.number until-inf
2 line.1:.press:.'nan'.is.not.a.finite.number press-nan
2 line.2:.unknown.command.'bogus\\x1b\[2J\\x07' control
2 line.1:.longer.than.4096.characters long
0 - empty
0 - comments
0 - no-quit
TABLE
expect 2 "/dev/zero: line 1: longer than 4096 characters" --assets "$assets" --script /dev/zero

# --- Content ---------------------------------------------------------------------------
# case NAME PATTERN: a copy of the game's content, changed by the commands on stdin (run
# inside the copy), must stop the run before it starts with one line naming the fault,
# "plunger: content error: file: /pointer: message" (a fault of the whole file, such as its
# size, has no pointer); and --check-content must have said
# the same line (so a content check that passes means a game that starts).
case_content() {
  local name="$1" pattern="$2"
  rm -rf "$work/c"
  cp -r "$assets" "$work/c"
  (cd "$work/c" && bash -e) || { echo "FAIL: could not prepare $name"; failures=$((failures + 1)); return; }
  expect 2 "$pattern" --assets "$work/c" --frames 5
  local line="${last_out#plunger: content error: }" check rc=0
  check=$(timeout 60 "$plunger" --check-content --assets "$work/c" 2>&1) || rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qxF -- "$line" <<<"$check" || ! [[ "$line" =~ ^[^:\ ]+\.(json|png|ttf):\ (/[^:]*:\ )?.+ ]]; then
    echo "FAIL: $name: the run said '$line'; --check-content (rc=$rc) said:"
    printf '%s\n' "$check" | head -5 | cat -v
    failures=$((failures + 1))
  fi
}
# A JSON file of the copy changed by a Python statement on `d`, the document; `comps(d,
# "Type")` lists the components of that type and `nodes(d, "Type")` the objects carrying one.
cat >"$work/edit.py" <<'PY'
import json, sys
def nodes(doc, kind):
    found = []
    def walk(node):
        if any(c.get("type") == kind for c in node.get("components", [])): found.append(node)
        for child in node.get("children", []): walk(child)
    walk(doc["template"] if "template" in doc else doc)
    return found
def comps(doc, kind):
    return [c for n in nodes(doc, kind) for c in n["components"] if c.get("type") == kind]
path = sys.argv[1]
d = json.load(open(path))
exec(sys.argv[2])
open(path, "w").write(json.dumps(d).replace('"@1e400"', "1e400"))  # a number no double holds
PY
edit() { python3 "$work/edit.py" "$@"; }
export -f edit
export work
case_content missing-coin 'content error: levels/Level1.json: /template(/children/[0-9]+)+/components/0: no template has a "Coin" component on its root object' <<<'rm prefabs/Coin.json'
case_content empty-coin 'content error: levels/Level1.json: /template(/children/[0-9]+)+/components/0: no template has a "Coin" component on its root object' \
  <<<'echo "{\"template\": {\"name\": \"Coin\"}}" >prefabs/Coin.json'
case_content missing-explosion 'content error: prefabs/Barrel.json: /template/components/[0-9]+: no template has a "BarrelExplosionParticle" component' \
  <<<'rm prefabs/BarrelExplosion.json'
case_content untyped-monetization 'content error: services/Services.json: /template/components/0: no settings asset of type "MonetizationSettings"' \
  <<<"sed -i '/\"type\"/d' settings/MonetizationSettings.json"
case_content deep 'content error: prefabs/Deep.json: /template(/children/0)+/children: nested too deeply' <<'EDIT'
{ printf '{"template": '; for _ in $(seq 20000); do printf '{"children": ['; done
  printf '{}'; for _ in $(seq 20000); do printf ']}'; done; printf '}'; } >prefabs/Deep.json
EDIT
case_content huge 'content error: prefabs/Huge.json: file too large' \
  <<<'head -c 50000000 /dev/zero | tr "\0" " " >prefabs/Huge.json'
case_content sprite-outside 'content error: .*sprite: ui/sprites/../../../outside.png: path leaves the assets folder' \
  <<<"cp ui/sprites/Coin.png ../outside.png && sed -i 's|\"ui/sprites/Coin.png\"|\"ui/sprites/../../../outside.png\"|' ui/Coins.json"
case_content sprite-absolute 'content error: .*sprite: .*outside.png: path leaves the assets folder' \
  <<<"sed -i \"s|\\\"ui/sprites/Coin.png\\\"|\\\"$work/outside.png\\\"|\" ui/Coins.json"
case_content sprite-link 'content error: .*sprite: ui/sprites/Coin.png: path leaves the assets folder' \
  <<<'mv ui/sprites/Coin.png ../Coin.png && ln -s "$(cd .. && pwd)/Coin.png" ui/sprites/Coin.png'
# A cut-short image fails where the field naming it is read, though images are decoded
# only when first drawn.
case_content sprite-cut 'content error: ui/CoinImage.json: /template/components/0/sprite: ui/sprites/Coin.png: texture file unreadable \(truncated' \
  <<<'head -c 2000 ui/sprites/Coin.png >cut.png && mv cut.png ui/sprites/Coin.png'
# Levels that cannot be played: the run ends at once in the content check's words, never
# logging at every frame or leaving the bot stuck.
case_content wall-negative-size \
  'content error: prefabs/TutorialWallStage1.json: /template/components/0/size: BoxCollider size must not be negative' \
  <<<'edit prefabs/TutorialWallStage1.json "comps(d, \"BoxCollider\")[0][\"size\"] = [-1, 1, 1]"'
case_content track-empty 'content error: levels/Level1.json: /template/children/0/components/0/points: a track needs at least two' \
  <<<'edit levels/Level1.json "comps(d, \"TrackSpline\")[0][\"points\"] = []"'
case_content track-one-point 'content error: levels/Level1.json: /template/children/0/components/0/points: a track needs at least two' \
  <<<'edit levels/Level1.json "t = comps(d, \"TrackSpline\")[0]; t[\"points\"] = t[\"points\"][:1]"'
case_content track-one-place 'content error: levels/Level1.json: /template/children/0/components/0/points: .*no length' \
  <<<'edit levels/Level1.json "t = comps(d, \"TrackSpline\")[0]; t[\"points\"] = [t[\"points\"][3]] * 4"'
case_content stage-minus-one 'content error: levels/Level1.json: /template(/children/[0-9]+)+/components/0/stageIndex: stage -1 is not one of' \
  <<<'edit levels/Level1.json "comps(d, \"EnemySpawner\")[0][\"stageIndex\"] = -1"'
# A broken template later in the list stops even level 1.
case_content broken-level-11 'content error: levels/Level11.json: /template/children/0/components/0/points: a track needs' \
  <<<'edit levels/Level11.json "comps(d, \"TrackSpline\")[0][\"points\"] = []"'
# Sizes within reason, the limit in the message.
case_content coins-40001 'content error: levels/Level1.json: /template: 40018 CoinSpawners; a level may have at most 200' \
  <<<'edit levels/Level1.json "n = nodes(d, \"CoinSpawner\")[0]; d[\"template\"][\"children\"] += [dict(n, name=\"C%d\" % i) for i in range(40001)]"'
case_content coins-one-spot 'content error: levels/Level1.json: /template/children/[0-9]+/transform/position: the CoinSpawner stands 0.00 m from the one at levels/Level1.json: /template/children/[a-z0-9/]+; spawners of one kind must stand at least 0.5 m apart' \
  <<<'edit levels/Level1.json "n = nodes(d, \"CoinSpawner\")[0]; d[\"template\"][\"children\"] += [n]"'
case_content crowded-stage 'content error: levels/Level1.json: /template/children/[0-9]+: more than 16 enemy spawners at stage 0; a stage may have at most 16' \
  <<<'edit levels/Level1.json "n = nodes(d, \"EnemySpawner\")[0]; d[\"template\"][\"children\"] += [dict(n, transform={\"position\": [i, 0, 10]}) for i in range(17)]"'
# Walls and bodies (barrels) within reason too: per level, per stage, and never at one spot.
case_content walls-65 'content error: levels/Level1.json: /template: [0-9]+ walls \(objects with a WallPlungerInteractable\); a level may have at most 64' \
  <<<'edit levels/Level1.json "d[\"template\"][\"children\"] += [{\"prefab\": \"prefabs/Wall.json\", \"transform\": {\"position\": [40, 0, 2 * i]}} for i in range(65)]"'
case_content barrels-65 'content error: levels/Level1.json: /template: [0-9]+ bodies \(objects with a Rigidbody, barrels among them\); a level may have at most 64' \
  <<<'edit levels/Level1.json "d[\"template\"][\"children\"] += [{\"prefab\": \"prefabs/Barrel.json\", \"transform\": {\"position\": [40, 0, i]}} for i in range(65)]"'
case_content barrels-one-spot 'content error: levels/Level1.json: /template/children/[0-9]+/transform/position: the body stands 0.00 m from the one at levels/Level1.json: /template/children/[a-z0-9/]+; bodies must stand at least 0.5 m apart' \
  <<<'edit levels/Level1.json "d[\"template\"][\"children\"] += [{\"prefab\": \"prefabs/Barrel.json\", \"transform\": {\"position\": [40, 0, 3]}}] * 2"'
case_content barrels-crowded-stage 'content error: levels/Level1.json: /template/children/[0-9]+: more than 24 bodies at stage 0 \(its enemies and the bodies nearest them\); a stage may have at most 24' \
  <<<'edit levels/Level1.json "p = nodes(d, \"EnemySpawner\")[0][\"transform\"][\"position\"]; d[\"template\"][\"children\"] += [{\"prefab\": \"prefabs/Barrel.json\", \"transform\": {\"position\": [p[0] + 0.6 * (i % 5), p[1], p[2] + 0.6 * (i // 5)]}} for i in range(25)]"'
# A number out of range names its file and where it stands, in any file.
case_content number-in-level 'content error: levels/Level1.json: /template/children/0/components/0/points/2/1: number out of range' \
  <<<'edit levels/Level1.json "comps(d, \"TrackSpline\")[0][\"points\"][2][1] = \"@1e400\""'
case_content number-in-settings 'content error: settings/GameSettings.json: /playerKillDistance: number out of range .1e400.' \
  <<<'edit settings/GameSettings.json "d[\"playerKillDistance\"] = \"@1e400\""'
# A font the content ships that is no font: named by its path in the assets folder.
case_content font-garbled 'content error: fonts/DejaVuSans-Bold.ttf: not a readable TrueType font' \
  <<<'mkdir -p fonts && head -c 3000 /dev/zero | tr "\0" x >fonts/DejaVuSans-Bold.ttf'
# A key with a bell character in it (written \u0007 in the JSON) is echoed escaped.
case_content control-key "unknown key '\\\\x07bell'" <<'EDIT'
sed -i 's|"name": "Coin"|"name": "Coin", "\\u0007bell": 1|' prefabs/Coin.json
EDIT

# --check-content finds the same gaps without starting the game.
rm -rf "$work/c" && cp -r "$assets" "$work/c" && rm "$work/c/prefabs/Coin.json"
out=$("$plunger" --check-content --assets "$work/c" 2>&1)
rc=$?
if [ "$rc" -ne 2 ] || ! grep -q 'no template has a "Coin" component' <<<"$out"; then
  echo "FAIL: --check-content without prefabs/Coin.json -> rc=$rc: $out"
  failures=$((failures + 1))
fi

# An image whose chunks and checksums are whole but whose data does not inflate is found
# by --check-content, which decodes every image it loads.
rm -rf "$work/c" && cp -r "$assets" "$work/c"
python3 - "$work/c/textures/FaceSmile1.png" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        data[at + 8:at + 8 + length] = b"\xff" * length
        data[at + 8 + length:at + 12 + length] = struct.pack(">I", zlib.crc32(bytes(data[at + 4:at + 8 + length])))
    at += 12 + length
open(path, "wb").write(data)
PY
out=$("$plunger" --check-content --assets "$work/c" 2>&1)
rc=$?
if [ "$rc" -ne 2 ] || ! grep -q '^textures/FaceSmile1.png: texture file unreadable' <<<"$out"; then
  echo "FAIL: --check-content with an undecodable textures/FaceSmile1.png -> rc=$rc: $out"
  failures=$((failures + 1))
fi

# The windowed size check comes before any display is looked for.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$plunger" --assets "$assets" --data-dir "$work/data" --resolution 99999x99999 2>&1)
rc=$?
if [ "$rc" -ne 2 ] || ! grep -q "too large" <<<"$out" || grep -qi "display" <<<"$out"; then
  echo "FAIL: windowed 99999x99999 -> rc=$rc: $out"
  failures=$((failures + 1))
fi

finish "all bad-input checks passed"
