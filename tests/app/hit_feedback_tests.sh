#!/usr/bin/env bash
# Hit feedback in the windowed game under Xvfb, as a player sees it. The same head-then-
# wall fight on the first stage is played twice, with the game's content and with a copy
# whose scene has no HitFeedback: the two runs play the same game, so what differs
# between their pictures is the feedback alone. Four frames after the head is struck the
# burst spreads over at least 3 % of the screen's width; eight frames after the kill the
# kill's word stands at least 5 % of the screen tall in the floating text's yellow, and a
# pop of pale pieces is at the body, well before the ride on (0.1 s after the kill).
# Skipped (77) where xvfb-run is not installed.
source "$(dirname "$0")/lib.sh"
need_xvfb
check="$3"
measure="$(dirname "$0")/png_regions.py"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
width=270 height=480

plain="$work/plain-assets"
cp -r "$assets" "$plain"
python3 - "$plain/scenes/main.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
def strip(node):
    if "components" in node:
        node["components"] = [c for c in node["components"] if c.get("type") != "HitFeedback"]
    for child in node.get("children", []):
        strip(child)
for root in scene["objects"]:
    strip(root)
json.dump(scene, open(path, "w"), indent=2)
PY
grep -q '"HitFeedback"' "$plain/scenes/main.json" && { echo "FAIL: the copy still has its HitFeedback"; exit 1; }

play() {  # play ASSETS NAME
  cat >"$work/$2.txt" <<SCRIPT
wait 30
raise PlayButtonPressed
until PlayerReachedStage timeout 30
wait 20
tap-world Head
until PlungerSuckedToEnemy timeout 2
wait 4
screenshot $work/$2-stick.png
wait 2
tap-world Wall
until EnemyKilled timeout 5
wait 6
screenshot $work/$2-kill.png
quit
SCRIPT
  local rc=1
  for attempt in 1 2 3; do
    rc=0
    timeout 600 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 ${width}x${height}x24" "$plunger" --assets "$1" \
      --data-dir "$work/data-$2" --resolution ${width}x${height} --seed 7 --script "$work/$2.txt" \
      --trace-events "$work/$2.trace" >"$work/$2.out" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$work/$2.out"; then break; fi
    sleep $((attempt * 2))
  done
  [ "$rc" -eq 0 ] || { echo "FAIL: the $2 run (exit $rc)"; tail -20 "$work/$2.out"; exit 1; }
}
play "$assets" with
play "$plain" without

# The same game: the same events on the same frames.
grep -v '"event":"sound:' "$work/with.trace" | cut -d, -f1,3 >"$work/with.events"
grep -v '"event":"sound:' "$work/without.trace" | cut -d, -f1,3 >"$work/without.events"
cmp -s "$work/with.events" "$work/without.events" || fail "the runs with and without the feedback differ in their events"
"$check" "$work/with-kill.png" --expect-size ${width}x${height} --not-blank || failures=$((failures + 1))

# The burst: what the feedback adds around the struck head, as wide as 3 % of the screen.
read -r w h n _ < <(python3 "$measure" diff "$work/with-stick.png" "$work/without-stick.png" 0,0,${width}x${height} 24)
echo "burst: ${w}x${h} px, $n pixels"
[ "$w" -ge $((width * 3 / 100 + 1)) ] || fail "the burst is ${w} px wide, under 3 % of ${width}"

# The words: yellow the feedback adds, letters at least 5 % of the screen tall.
read -r w h n run < <(python3 "$measure" gained "$work/with-kill.png" "$work/without-kill.png" 0,0,${width}x${height} ffe14d 40)
echo "words: ${w}x${h} px, $n pixels, letters $run px tall"
[ "$run" -ge $((height * 5 / 100)) ] || fail "the letters are ${run} px tall, under 5 % of ${height}"
[ "$n" -ge 150 ] || fail "the word has only $n pixels"

# The pop: pale pieces the feedback adds around the body. The kill's shake moves the
# whole view a little, which adds and takes away pale pixels alike; the pop only adds.
pop_box=60,80,110x100
read -r w h n _ < <(python3 "$measure" gained "$work/with-kill.png" "$work/without-kill.png" $pop_box f0f0f0 40)
read -r _ _ n0 _ < <(python3 "$measure" gained "$work/without-kill.png" "$work/with-kill.png" $pop_box f0f0f0 40)
echo "pop: ${w}x${h} px, $n pale pixels added, $n0 taken away"
[ "$n" -ge 40 ] && [ "$n" -ge $((3 * n0)) ] || fail "no pop of pieces at the body ($n pale pixels added, $n0 taken away)"
finish "the hit's burst, the kill's word and its pop are on screen"
