#!/usr/bin/env bash
# The largest content the check accepts still starts quickly enough to be quit: levels
# filled to their limits (200 coin spawners along the track, 16 enemy spawners a stage)
# pass --check-content, and SIGTERM or SIGINT sent at any moment of the start-up ends the
# run in order (exit code 0, the reason in the log) instead of after a long start.
source "$(dirname "$0")/lib.sh"

cp -r "$assets" "$work/big"
"$plunger" --dump-track 1 --assets "$assets" >"$work/track1.json" || fail "--dump-track 1"
"$plunger" --dump-track 2 --assets "$assets" >"$work/track2.json" || fail "--dump-track 2"
python3 - "$work" <<'PY' || fail "could not fill the levels"
import json, sys
work = sys.argv[1]
for level in (1, 2):
    path = f"{work}/big/levels/Level{level}.json"
    doc = json.load(open(path))
    points = json.load(open(f"{work}/track{level}.json"))["points"]  # every 0.1 m
    parents = {}
    def walk(node, kind, found):
        if any(c.get("type") == kind for c in node.get("components", [])): found.append(node)
        for child in node.get("children", []):
            parents[id(child)] = node
            walk(child, kind, found)
        return found
    # The coins: as many as the track holds 0.6 m apart, at most the limit, at chest height.
    for node in walk(doc["template"], "CoinSpawner", []):
        parents[id(node)]["children"].remove(node)
    count = min(200, (len(points) - 30) // 6)
    doc["template"]["children"] += [
        {"name": f"Coin{i}", "transform": {"position": [p[0], p[1] + 1, p[2]]}, "components": [{"type": "CoinSpawner"}]}
        for i, p in ((i, points[20 + 6 * i]) for i in range(count))]
    # The enemies: each stage's first spawner copied up to 16 a stage, in rows behind it.
    enemies = walk(doc["template"], "EnemySpawner", [])
    for stage in sorted({e["components"][0].get("stageIndex", 0) for e in enemies}):
        here = [e for e in enemies if e["components"][0].get("stageIndex", 0) == stage]
        for i in range(16 - len(here)):
            copy = json.loads(json.dumps(here[0]))
            x, y, z = copy.get("transform", {}).get("position", [0, 0, 0])
            copy["name"] = f"Extra{stage}_{i}"
            copy.setdefault("transform", {})["position"] = [x + 0.9 * (i % 5 - 2), y, z + 0.9 * (i // 5 + 1)]
            parents[id(here[0])]["children"].append(copy)
    json.dump(doc, open(path, "w"))
PY
out=$("$plunger" --check-content --assets "$work/big" 2>&1) || fail "the filled levels are not accepted: $(head -3 <<<"$out")"

# Whether process PID catches signal number N (its SigCgt mask in /proc): before the
# program installs its handlers a signal ends it as the system's default would.
catches() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> ($2 - 1)) & 1))
}

# quit_at SIGNAL SECONDS: a run signalled that long after it began to catch signals (that
# is, somewhere in its start-up) ends in order.
quit_at() {
  local sig="$1" after="$2" dir="$work/run-$1-$2" number
  number=$(kill -l "$sig")
  "$plunger" --headless --frames 100000000 --assets "$work/big" --data-dir "$dir" >/dev/null 2>"$dir.err" &
  local pid=$!
  for _ in $(seq 1 2000); do catches "$pid" "$number" && break; sleep 0.005; done
  sleep "$after"
  kill "-$sig" "$pid"
  # A run that ignores the signal is ended here, so the check fails instead of hanging.
  ( sleep 20; kill -KILL "$pid" 2>/dev/null ) &
  local guard=$!
  wait "$pid"
  local rc=$?
  kill "$guard" 2>/dev/null
  [ "$rc" -eq 0 ] || fail "SIG$sig $after s into the start: exit code $rc ($(tail -1 "$dir.err"))"
  grep -q "Quit requested: SIG$sig" "$dir/plunger.log" 2>/dev/null || fail "SIG$sig $after s into the start: not an orderly quit"
}
for after in 0 0.02 0.05 0.1 0.3; do quit_at TERM "$after"; done
quit_at INT 0.02

finish "the largest accepted content starts and quits on a signal"
