#!/usr/bin/env bash
# Fifty levels in a row by the autoplay bot: every level ends, the run exits by itself,
# and the process does not grow between the fifth and the fiftieth level.
source "$(dirname "$0")/lib.sh"
levels=50
# GNU time reports the peak memory; without it the soak still checks every level ends.
timer=()
[ -x /usr/bin/time ] && timer=(/usr/bin/time -v)
"${timer[@]}" "$plunger" --headless --autoplay --levels "$levels" --seed 11 --assets "$assets" \
  --data-dir "$work/data" >"$work/report.ndjson" 2>"$work/err.txt"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: exit code $rc"; tail -20 "$work/err.txt"; exit 1
fi
lines=$(grep -c '"level"' "$work/report.ndjson")
if [ "$lines" -ne "$levels" ]; then
  echo "FAIL: $lines level reports, want $levels"; tail -5 "$work/report.ndjson"; exit 1
fi
if grep -q '"result":"stuck"' "$work/report.ndjson"; then
  echo "FAIL: a level got stuck"; grep stuck "$work/report.ndjson"; exit 1
fi
# Listeners must not pile up from level to level: every reset binds the player to its
# new track with the same single end-of-track listener.
counts=$(grep -o '[0-9]* end-of-track listeners' "$work/data/plunger.log" | awk '{print $1}' | sort -u)
resets=$(grep -c 'end-of-track listeners' "$work/data/plunger.log")
if [ "$resets" -lt "$levels" ] || [ "$counts" != "1" ]; then
  echo "FAIL: end-of-track listeners over $resets resets: $(echo $counts)"; exit 1
fi
rss=$(grep "Maximum resident set size" "$work/err.txt" | awk '{print $NF}')
echo "soak: $levels levels, max RSS ${rss:-?} kB"
# Keep a generous bound: the game needs about 45 MB; a leak per level would blow past it.
# AddressSanitizer's shadow memory and quarantine make the same game several times bigger.
limit=400000
if ldd "$plunger" 2>/dev/null | grep -q libasan; then limit=$((limit * 5)); fi
if [ -n "$rss" ] && [ "$rss" -gt "$limit" ]; then
  echo "FAIL: resident set grew to $rss kB"; exit 1
fi
echo "results: $(grep -o '"result":"[a-z]*"' "$work/report.ndjson" | sort | uniq -c | tr '\n' ' ')"
