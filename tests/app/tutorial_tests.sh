#!/usr/bin/env bash
# The first level's tutorial followed with real aimed shots: the start screen's caption,
# then the hints of the first two stages in order, each step reached by the shot before it.
source "$(dirname "$0")/lib.sh"
cat >"$work/tutorial.txt" <<'SCRIPT'
wait 60
tap-ui PlayButton
until PlayerReachedStage timeout 30
wait 30
tap-world Head
wait 20
tap-world Wall
until StageCleared timeout 8
until PlayerReachedStage timeout 30
wait 30
tap-world Body
wait 20
tap-world Barrel
wait 60
quit
SCRIPT
"$plunger" --headless --seed 7 --assets "$assets" --data-dir "$work/d" --script "$work/tutorial.txt" \
  >/dev/null 2>"$work/err.txt" || { echo "FAIL: the run stopped: $(tail -2 "$work/err.txt")"; exit 1; }
got=$(grep -oE "Start screen caption: .*|Tutorial hint: .*" "$work/d/plunger.log")
want="Start screen caption: LEVEL 1
Tutorial hint: SHOOT AT HEAD
Tutorial hint: SHOOT AT WALL
Tutorial hint: SHOOT AT BODY
Tutorial hint: SHOOT AT BARREL"
if [ "$got" != "$want" ]; then
  echo "FAIL: the tutorial showed:"; echo "$got"; exit 1
fi
echo "tutorial followed step by step"
