#!/usr/bin/env bash
# The same seed and script played twice give the same trace and the same state hash.
source "$(dirname "$0")/lib.sh"
cat >"$work/ride.txt" <<'SCRIPT'
raise RequestForceReset
wait 5
raise PlayButtonPressed
wait-seconds 12
quit
SCRIPT
for run in 1 2; do
  "$plunger" --headless --seed 42 --assets "$assets" --data-dir "$work/data$run" --script "$work/ride.txt" \
    --trace-events "$work/trace$run.ndjson" --state-hash >"$work/hash$run.txt" 2>"$work/err$run.txt" || {
    echo "FAIL: run $run exited with $?"; cat "$work/err$run.txt"; exit 1; }
done
if ! cmp -s "$work/trace1.ndjson" "$work/trace2.ndjson"; then
  echo "FAIL: traces differ"; diff "$work/trace1.ndjson" "$work/trace2.ndjson" | head; exit 1
fi
if ! grep -q "state-hash" "$work/hash1.txt" || ! cmp -s "$work/hash1.txt" "$work/hash2.txt"; then
  echo "FAIL: state hashes differ or are missing"; cat "$work/hash1.txt" "$work/hash2.txt"; exit 1
fi
[ "$(wc -l <"$work/trace1.ndjson")" -gt 5 ] || { echo "FAIL: the ride raised almost nothing"; exit 1; }
echo "deterministic: $(cat "$work/hash1.txt")"
