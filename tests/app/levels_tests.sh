#!/usr/bin/env bash
# The bot plays thirty levels in a row on one seed, the fifteen templates twice: every
# level is won at the first try within 60 s of game time, and each report says how tight
# the level is: level 1 gives at least 10 s at its first stage and never less than 6 s, no
# stage of any level less than 2.5 s, on the whole the levels tighten from the second to
# the fifteenth, and past the fifteenth they keep tightening, level by level, with more
# enemies than the same template had the first time. Every fifth level, and no other,
# ends with the boss (and is won like the rest).
source "$(dirname "$0")/lib.sh"
seed="$3"
"$plunger" --headless --autoplay --levels 30 --seed "$seed" --assets "$assets" --data-dir "$work/data" \
  >"$work/report.ndjson" 2>"$work/err.txt" || { echo "FAIL: exit $?: $(tail -3 "$work/err.txt")"; exit 1; }
python3 - "$work/report.ndjson" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
bad = []
if [r["level"] for r in rows] != list(range(1, 31)):
    bad.append("levels played: %s (a lost level is played again)" % [(r["level"], r["result"]) for r in rows])
for r in rows:
    if r["result"] != "won":
        bad.append("level %d %s" % (r["level"], r["result"]))
    if r["seconds"] > 60:
        bad.append("level %d took %.1f s" % (r["level"], r["seconds"]))
    if r["margin"] < 2.5 or any(m is not None and m < 2.5 for m in r["stageMargins"]):
        bad.append("level %d leaves a stage only %.2f s" % (r["level"], r["margin"]))
first = rows[0]
if first["stageMargins"][0] < 10 or first["margin"] < 6:
    bad.append("level 1 is too tight for a newcomer: %s" % first["stageMargins"])
# The curve: later levels leave less time and bring more enemies.
by = {r["level"]: r for r in rows}
early = [by[l] for l in range(2, 9) if l in by]
late = [by[l] for l in range(9, 16) if l in by]
if early and late:
    mean = lambda xs: sum(xs) / len(xs)
    if not mean([r["margin"] for r in late]) < mean([r["margin"] for r in early]):
        bad.append("the margins do not tighten from level 2 to 15")
    if not mean([r["enemies"] for r in late]) > mean([r["enemies"] for r in early]):
        bad.append("the enemies do not grow in number from level 2 to 15")
    if 15 in by and 2 in by and not (by[15]["margin"] < by[2]["margin"] and by[15]["enemies"] > by[2]["enemies"]):
        bad.append("level 15 is not tighter than level 2")
# Every fifth level ends with the boss, and no other level has one.
for r in rows:
    boss = r.get("bossStage")
    if r["level"] % 5 == 0 and boss != len(r["stageMargins"]) - 1:
        bad.append("level %d is a boss level but reports its boss at stage %s" % (r["level"], boss))
    if r["level"] % 5 != 0 and boss is not None:
        bad.append("level %d has a boss at stage %d" % (r["level"], boss))
# The second loop: faster and more numerous, so the margin falls on from level 15.
for level in range(16, 31):
    if level in by and level - 1 in by and not by[level]["margin"] <= by[level - 1]["margin"]:
        bad.append("level %d leaves more time than level %d (%.2f s > %.2f s)"
                   % (level, level - 1, by[level]["margin"], by[level - 1]["margin"]))
    if level in by and level - 15 in by and not by[level]["enemies"] > by[level - 15]["enemies"]:
        bad.append("level %d brings no more enemies than level %d" % (level, level - 15))
if bad:
    print("FAIL:\n  " + "\n  ".join(bad))
    for r in rows:
        print(json.dumps(r))
    sys.exit(1)
print("30 levels won: " + ", ".join("%d:%ds/%dshots/%.1fs" % (r["level"], r["seconds"], r["shots"], r["margin"]) for r in rows))
PY
