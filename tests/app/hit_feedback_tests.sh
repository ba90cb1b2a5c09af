#!/usr/bin/env bash
# Hit feedback in the windowed game under Xvfb: after a head-then-wall kill on the first
# stage the floating word stands over the fight in the floating text's yellow.
# Skipped (77) where xvfb-run is not installed.
source "$(dirname "$0")/lib.sh"
need_xvfb
check="$3"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

cat >"$work/fight.txt" <<SCRIPT
wait 30
raise PlayButtonPressed
until PlayerReachedStage timeout 30
wait 20
tap-world Head
until PlungerSuckedToEnemy timeout 2
wait 6
screenshot $work/before.png
tap-world Wall
until EnemyKilled timeout 5
wait 8
screenshot $work/kill.png
quit
SCRIPT
rc=1
for attempt in 1 2 3; do
  rc=0
  timeout 600 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 270x480x24" "$plunger" --assets "$assets" \
    --data-dir "$work/data" --resolution 270x480 --seed 7 --script "$work/fight.txt" >"$work/out.txt" 2>&1 || rc=$?
  if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$work/out.txt"; then break; fi
  sleep $((attempt * 2))
done
[ "$rc" -eq 0 ] || { echo "FAIL: the fight run (exit $rc)"; tail -20 "$work/out.txt"; exit 1; }
expect() { "$check" "$@" || failures=$((failures + 1)); }
# The word floats over the enemy, below the tutorial hint and above the gun, in the text's yellow.
word=(--any 40,128,190x110~ffe14d/10)
expect "$work/kill.png" --expect-size 270x480 --not-blank "${word[@]}"
# ...and only after the kill: the same place before it shows nothing of that colour.
if "$check" "$work/before.png" "${word[@]}" >/dev/null 2>&1; then
  echo "FAIL: the word's yellow is on screen before the kill (the check proves nothing)"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || { echo "$failures screenshot check(s) failed"; exit 1; }
echo "the kill's word is on screen"
