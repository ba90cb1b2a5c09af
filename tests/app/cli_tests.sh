#!/usr/bin/env bash
# Exit codes and messages of the plunger executable for good and bad input.
set -u
plunger="$1"
assets="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE PATTERN -- ARGS...: runs plunger, checks the exit code and that the output matches.
expect() {
  local code="$1" pattern="$2"
  shift 3
  local out
  out=$("$plunger" "$@" 2>&1)
  local rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL: plunger $* -> rc=$rc (want $code), output:"
    echo "$out" | head -5
    failures=$((failures + 1))
  fi
}

expect 0 "--trace-events" -- --help
expect 0 "--script" -- --help
expect 2 "--resolution must look like 540x960" -- --headless --resolution 12by34 --data-dir "$work/d"
expect 2 "assets folder not found" -- --headless --assets "$work/none" --data-dir "$work/d"
expect 2 "see --help" -- --headless --no-such-option

# A windowed run without a display says so in one line and suggests the ways out.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$plunger" --assets "$assets" --data-dir "$work/d" --frames 3 2>&1)
rc=$?
if [ "$rc" -ne 2 ] || [ "$(wc -l <<<"$out")" -ne 1 ] || ! grep -q -- "--headless" <<<"$out" || ! grep -q "xvfb-run" <<<"$out"; then
  echo "FAIL: no-display run -> rc=$rc: $out"; failures=$((failures + 1))
fi

printf 'wait 2\n# fine\nhover 3\n' >"$work/bad.txt"
expect 2 "line 3: unknown command 'hover'" -- --headless --assets "$assets" --data-dir "$work/d" --script "$work/bad.txt"

printf 'raise NoSuchEvent\n' >"$work/badevent.txt"
expect 2 "unknown event 'NoSuchEvent'" -- --headless --assets "$assets" --data-dir "$work/d" --script "$work/badevent.txt"

printf 'until PlayerKilled timeout 0.5\n' >"$work/until.txt"
expect 3 "waiting for PlayerKilled" -- --headless --assets "$assets" --data-dir "$work/d" --script "$work/until.txt"

expect 2 "needs --frames, --script or --autoplay" -- --headless --assets "$assets" --data-dir "$work/d"

printf 'wait 3\nquit\n' >"$work/quit.txt"
expect 0 "" -- --headless --assets "$assets" --data-dir "$work/d" --script "$work/quit.txt"

# The trace is one JSON object per line with frame, time, event and args.
"$plunger" --headless --assets "$assets" --data-dir "$work/d" --frames 3 --trace-events "$work/trace.ndjson" >/dev/null 2>&1
if ! grep -qE '^\{"frame":0,"time":0(\.0)?,"event":"SceneLoaded","args":\[\]\}$' "$work/trace.ndjson"; then
  echo "FAIL: trace does not start with SceneLoaded:"; head -3 "$work/trace.ndjson"; failures=$((failures + 1))
fi
# The log lands in the data directory.
[ -s "$work/d/plunger.log" ] || [ -f "$work/d/plunger.log" ] || { echo "FAIL: no plunger.log in the data dir"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all CLI checks passed"
