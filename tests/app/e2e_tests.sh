#!/usr/bin/env bash
# The windowed game under Xvfb, end to end: the start screen, a caught player and the
# failure screen (nothing of the tutorial with it) in one run; a revive's ad that nothing of
# the game draws over in another; the autoplay bot winning level 1 with the in-game layer and
# the success screen in another. Each screen's screenshot is checked where its panel and
# buttons stand; the failure screen again in a window dragged wide and then tall, where
# the game keeps its portrait shape between bars; the start caption's contrast at the dim
# point of its blink. Skipped (77) where xvfb-run is not installed.
source "$(dirname "$0")/lib.sh"
need_xvfb
check="$3"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

run() {  # run NAME ARGS...: a windowed run under its own virtual display
  local name="$1"
  shift
  # xvfb-run -a takes the first free display, and runs starting together can take the same
  # one: a random starting number and a retry keep parallel tests apart. Half the phone's
  # size, because the software rasteriser is the cost on small CI machines.
  local attempt rc
  for attempt in 1 2 3; do
    rc=0
    timeout 600 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 400x600x24" "$plunger" --assets "$assets" \
      --data-dir "$work/$name" --resolution 270x480 --seed 3 "$@" >"$work/$name.out" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$work/$name.out"; then break; fi
    rm -rf "${work:?}/$name"
    sleep $((attempt * 2))
  done
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: run $name (exit $rc)"; tail -20 "$work/$name.out"; exit 1
  fi
}

# A screenshot is taken when its frame has been drawn, so a resize waits a frame after it.
# The blink of "TAP TO START" starts with the scene (1.4 s a round, dim after 0.7 s): its
# second dim point falls near frame 126.
cat >"$work/caught.txt" <<SCRIPT
wait 60
screenshot $work/start.png
wait 62
screenshot $work/dim-0.png
wait 2
screenshot $work/dim-1.png
wait 2
screenshot $work/dim-2.png
wait 2
screenshot $work/dim-3.png
tap-ui PlayButton
until PlayerReachedStage timeout 60
wait 60
screenshot $work/tutorial.png
until PlayerWaitsForRevive timeout 60
wait 10
screenshot $work/lose-opening.png
wait 80
screenshot $work/lose.png
wait 1
window-size 400 350
wait 10
screenshot $work/lose-wide.png
wait 1
window-size 270 600
wait 10
screenshot $work/lose-tall.png
quit
SCRIPT
# The revive's ad kept open past its reward: the revive kills under the ad (a floating
# word is made for the kill), the ad closes, the game goes on.
cat >"$work/revived.txt" <<SCRIPT
wait 60
tap-ui PlayButton
until PlayerWaitsForRevive timeout 60
wait 90
ads rewarded open
tap-ui ReviveButton
until PostReviveAccepted timeout 15
wait 6
screenshot $work/ad.png
tap-ui AdCloseButton
wait 6
screenshot $work/after-ad.png
quit
SCRIPT
cat >"$work/won.txt" <<SCRIPT
until GameStarted timeout 10
wait 90
screenshot $work/game.png
until GamePostSucceed timeout 120
wait 90
screenshot $work/success.png
quit
SCRIPT

run caught --script "$work/caught.txt"
run revived --script "$work/revived.txt"
# A screenshot with no frame named is of the first frame the splash has left: the start
# screen, and the run ends by itself.
run aftersplash --screenshot "$work/aftersplash.png"
run won --autoplay --script "$work/won.txt" --gpu-stats "$work/won-gpu.json"
grep -q '"level":1,"result":"won"' "$work/won.out" || { echo "FAIL: the bot did not report level 1 won"; cat "$work/won.out"; exit 1; }
# The GPU's counts of that run: every frame kept; the level's frames draw the world and
# the UI, and what passes depth in them is at least the view once over (nothing but the
# sky, the surfaces and the edge pass covers it; the view is never left unpainted).
python3 - "$work/won-gpu.json" <<'PY' || exit 1
import json, sys
stats = json.load(open(sys.argv[1]))
frames = stats["frames"]
pixels = stats["width"] * stats["height"]
played = [f for f in frames if not f["viewHidden"]]
problems = []
if len(frames) < 300: problems.append(f"only {len(frames)} frames recorded")
if len(played) < len(frames) // 2: problems.append(f"only {len(played)} of {len(frames)} frames drew the world")
for i, f in enumerate(played):
    if f["opaque"]["draws"] < 1 or f["ui"]["draws"] < 1: problems.append(f"frame {i}: no surfaces or no UI drawn")
    if stats["samplesPassed"]:
        covered = f["backdrop"]["depthPassed"] + f["opaque"]["depthPassed"]
        if covered < pixels * 0.99: problems.append(f"frame {i}: sky and surfaces cover {covered} of {pixels} pixels")
if problems: print("FAIL: --gpu-stats:", "; ".join(problems[:5])); sys.exit(1)
PY

expect() { "$check" "$@" || failures=$((failures + 1)); }
# Start: the (pulsing) green play button and the dark settings button in the top-left corner.
expect "$work/start.png" --expect-size 270x480 --not-blank --any 65,315,30x20~4ddb76/30 --pixel 30,28~3f507d/40
# After the splash: the start screen's play button and settings button, nothing purple left.
expect "$work/aftersplash.png" --expect-size 270x480 --not-blank --any 65,315,30x20~4ddb76/30 --pixel 30,28~3f507d/40
# In game: the gold coin counter in the top-right corner, sky where the settings button was.
expect "$work/game.png" --expect-size 270x480 --not-blank --pixel 235,28~ffcc36/50 --any 10,15,40x30~80c4ff/60
# Success: the white card, the orange x3 offer once the coins are counted, the green next button.
expect "$work/success.png" --expect-size 270x480 --not-blank --area 205,225,15x8~eff2fb/25 --pixel 80,345~ffa322/45 \
  --pixel 80,400~69df8a/45
# Failure: the white card, the orange revive and the blue replay buttons.
expect "$work/lose.png" --expect-size 270x480 --not-blank --area 40,275,15x8~f0f2fb/25 \
  --pixel 65,345~ffa322/45 --pixel 100,400~47a5f6/45
# The failure screen stands alone: while its panel opens over the dimmed game, nothing of
# the tutorial's step (its yellow "SHOOT AT HEAD" and white aim, dimmed) shows through;
# during the fight before, the hint was drawn in that very box.
expect "$work/tutorial.png" --expect-size 270x480 --any 10,90,250x40~fff36b/30
expect "$work/lose-opening.png" --expect-size 270x480 --none 10,90,250x40~745934/20 --none 125,225,70x70~745d67/8
# Nothing of the game draws over an ad: the kill's yellow word waits under the ad's card
# and shows where it was made once the ad has closed.
expect "$work/ad.png" --expect-size 270x480 --area 100,272,90x22~27364e/12
expect "$work/after-ad.png" --expect-size 270x480 --any 60,228,150x50~ffe14d/30
if "$check" "$work/ad.png" --any 60,228,150x50~ffe14d/30 >/dev/null 2>&1; then
  echo "FAIL: the revive's word shows over the ad"; failures=$((failures + 1))
fi
# Dragged wide (400x350): the game is 197x350 from x=101, black bars left and right, the
# card and both buttons where they were, scaled by 350/480.
expect "$work/lose-wide.png" --expect-size 400x350 --not-blank --area 0,0,95x350~000000/8 --area 305,0,95x350~000000/8 \
  --area 131,201,10x5~f0f2fb/25 --pixel 148,252~ffa322/45 --pixel 174,292~47a5f6/45
# Dragged tall (270x600): the game is 270x480 from y=60, black bars above and below.
expect "$work/lose-tall.png" --expect-size 270x600 --not-blank --area 0,0,270x55~000000/8 --area 0,545,270x55~000000/8 \
  --area 40,335,15x8~f0f2fb/25 --pixel 65,405~ffa322/45 --pixel 100,460~47a5f6/45
# The caption stands out at least 3:1 from the scene behind it at its faintest.
caption=70,372,130x18
for i in 0 1 2 3; do expect "$work/dim-$i.png" --expect-size 270x480 --contrast "$caption>=3"; done
# ... which a box of plain sky does not, so the measure can tell.
if "$check" "$work/dim-0.png" --contrast "150,120,60x20>=3" >/dev/null 2>&1; then
  echo "FAIL: plain sky passes the contrast check"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || { echo "$failures screenshot(s) failed"; exit 1; }
echo "all four screens look as they should"
