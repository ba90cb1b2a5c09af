#!/usr/bin/env bash
# The margin the bot reports is what a player who does nothing gets: on level 1 the
# first enemy reaches a player who stands still at the first stage at least 10 s after
# the stop, and within a few frames of the time the report gives for that stage.
source "$(dirname "$0")/lib.sh"
printf 'wait 60\ntap-ui PlayButton\nuntil PlayerWaitsForRevive timeout 60\nquit\n' >"$work/idle.txt"
"$plunger" --headless --seed 5 --assets "$assets" --data-dir "$work/idle" --script "$work/idle.txt" \
  --trace-events "$work/trace.ndjson" >/dev/null 2>"$work/err.txt" || { echo "FAIL: idle run: $(tail -2 "$work/err.txt")"; exit 1; }
"$plunger" --headless --autoplay --levels 1 --seed 5 --assets "$assets" --data-dir "$work/bot" >"$work/report.ndjson" \
  2>"$work/err.txt" || { echo "FAIL: bot run: $(tail -2 "$work/err.txt")"; exit 1; }
python3 - "$work/trace.ndjson" "$work/report.ndjson" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
stop = next(e["time"] for e in events if e["event"] == "PlayerReachedStage" and e["args"] == [0])
caught = next(e["time"] for e in events if e["event"] == "PlayerWaitsForRevive")
waited = caught - stop
report = json.loads(open(sys.argv[2]).readline())
said = report["stageMargins"][0]
print("level 1, stage 1: caught %.2f s after the stop; the report says %.2f s" % (waited, said))
if waited < 10:
    sys.exit("FAIL: a newcomer who hesitates is caught after %.2f s" % waited)
if abs(waited - said) > 0.25:
    sys.exit("FAIL: the reported margin %.2f s is not what the idle run measured (%.2f s)" % (said, waited))
PY
