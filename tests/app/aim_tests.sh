#!/usr/bin/env bash
# An aimed pair of shots (head, then the wall) tears the first enemy off to the wall
# whatever the frame play was pressed on: a plunger must reach a walking target before it
# has stepped out of the plunger's path.
source "$(dirname "$0")/lib.sh"
misses=0
for start in 50 53 56 59 61 62 63 65 68 71 74 77; do
  cat >"$work/aim.txt" <<SCRIPT
wait $start
raise PlayButtonPressed
until PlayerReachedStage timeout 30
wait 20
tap-world Head
wait 6
tap-world Wall
until StageCleared timeout 6
quit
SCRIPT
  if ! "$plunger" --headless --seed 7 --assets "$assets" --data-dir "$work/d$start" --script "$work/aim.txt" \
      >/dev/null 2>"$work/err$start.txt"; then
    echo "MISS: play pressed at frame $start: $(tail -1 "$work/err$start.txt")"
    misses=$((misses + 1))
  fi
done
[ "$misses" -eq 0 ] || { echo "$misses of 12 aimed attacks missed"; exit 1; }
echo "every aimed attack cleared the stage"
