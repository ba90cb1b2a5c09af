#!/usr/bin/env bash
# Exit codes and messages of the plunger executable for good and bad input.
source "$(dirname "$0")/lib.sh"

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
expect 0 "--debug-overlay" -- --help
expect 2 "--resolution must look like 540x960" -- --headless --resolution 12by34 --data-dir "$work/d"
expect 2 "assets folder not found" -- --headless --assets "$work/none" --data-dir "$work/d"
expect 2 "see --help" -- --headless --no-such-option
expect 2 "msaa" -- --headless --msaa 99 --data-dir "$work/d"
expect 2 "msaa" -- --headless --msaa -2 --data-dir "$work/d"
expect 2 "render-scale" -- --headless --render-scale 0.1 --data-dir "$work/d"
expect 2 "render-scale" -- --headless --render-scale 1.5 --data-dir "$work/d"
expect 2 "render-scale" -- --headless --render-scale half --data-dir "$work/d"

# A windowed run without a display says so in one line and suggests the ways out.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$plunger" --assets "$assets" --data-dir "$work/nodisplay" --frames 3 2>&1)
rc=$?
if [ "$rc" -ne 2 ] || [ "$(wc -l <<<"$out")" -ne 1 ] || ! grep -q -- "--headless" <<<"$out" || ! grep -q "xvfb-run scripts/play" <<<"$out"; then
  echo "FAIL: no-display run -> rc=$rc: $out"; failures=$((failures + 1))
fi
[ ! -e "$work/nodisplay" ] || { echo "FAIL: a run without a display created its data directory"; failures=$((failures + 1)); }

# A table of command lines: exit code, the first line of the output, and the data
# directory left untouched by every run that stops before it starts.
#   CODE | FIRST-LINE (extended regex, whole line) | ARGS (word-split; @W is the work folder, @A the assets)
long=$(printf '9%.0s' $(seq 300))
table() {
  cat <<TABLE
0|plunger [0-9]+\.[0-9]+\.[0-9]+|--version
0|plunger: .*|--help
2|plunger: --frames must be at least 1|--headless --frames 0
2|plunger: --frames must be at least 1|--headless --frames -4
2|plunger: --frames must be at most 2147483647|--headless --frames $long
2|plunger: --frames must be a whole number, got 'ten'|--headless --frames ten
2|plunger: --seed must be at least 0|--headless --frames 3 --seed -1
2|plunger: --seed must be at most 4294967295|--headless --frames 3 --seed 4294967296
2|plunger: --levels must be at least 1|--headless --autoplay --levels 0
2|plunger: --levels requires --autoplay.*|--headless --levels 3
2|plunger: --screenshot-frame requires --screenshot.*|--headless --frames 3 --screenshot-frame 1
2|plunger: --screenshot-frame must be below --frames \(5\)|--frames 5 --screenshot @W/s.png --screenshot-frame 5
2|plunger: --screenshot needs a window.*xvfb-run scripts/play.*|--headless --frames 3 --screenshot @W/s.png
2|plunger: --gpu-stats needs a window.*|--headless --frames 3 --gpu-stats @W/g.json
2|plunger: --trace-events: cannot write @W/no/such/dir/t.ndjson.*|--headless --assets @A --frames 3 --trace-events @W/no/such/dir/t.ndjson
2|plunger: .*unknown command 'hover'.*|--headless --assets @A --script @W/bad.txt
2|plunger: a headless run needs --frames, --script or --autoplay to end|--headless --assets @A
2|plunger: assets folder not found: .*|--headless --frames 3 --assets @W/none
2|plunger: The following argument was not expected: --no-such-option.*|--headless --no-such-option
TABLE
}
printf 'wait 2\n# fine\nhover 3\n' >"$work/bad.txt"
row=0
while IFS='|' read -r code first args; do
  row=$((row + 1))
  data="$work/table-$row"
  args=${args//@W/$work}
  args=${args//@A/$assets}
  first=${first//@W/$work}
  # shellcheck disable=SC2086
  out=$("$plunger" --data-dir "$data" $args 2>&1 </dev/null)
  rc=$?
  line=$(head -1 <<<"$out")
  if [ "$rc" -ne "$code" ] || ! grep -qxE -- "$first" <<<"$line"; then
    echo "FAIL: plunger ${args:0:80} -> rc=$rc (want $code), first line: ${line:0:200}"
    failures=$((failures + 1))
  fi
  # Refused runs write nothing where progress is kept.
  if [ "$code" -ne 0 ] && [ -e "$data" ]; then
    echo "FAIL: plunger ${args:0:80} stopped with $rc but left $(ls -A "$data" | tr '\n' ' ') in the data directory"
    failures=$((failures + 1))
  fi
  if [ "${#line}" -gt 240 ]; then
    echo "FAIL: plunger ${args:0:80}: a first line of ${#line} characters"; failures=$((failures + 1))
  fi
done < <(table)

# The help names every value's placeholder and default, and says the seed is random.
help=$("$plunger" --help)
for word in "--data-dir DIR" "--assets DIR" "--resolution WxH=540x960" "--frames N" "--seed N=random" \
  "--trace-events FILE" "--script FILE" "--screenshot FILE" "--screenshot-frame N" "--levels N" "random unless given"; do
  grep -qF -- "$word" <<<"$help" || { echo "FAIL: the help lacks '$word'"; failures=$((failures + 1)); }
done

# Where things go: progress and analytics in the data directory, the log in the state
# directory; --data-dir puts all three in one folder.
xdg="$work/xdg"
env -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$xdg/home" "$plunger" --headless --assets "$assets" --frames 3 >/dev/null 2>&1
for f in "$xdg/home/.local/share/plunger/prefs.sqlite3" "$xdg/home/.local/state/plunger/plunger.log"; do
  [ -f "$f" ] || { echo "FAIL: no ${f#"$xdg"/} without XDG variables"; failures=$((failures + 1)); }
done
XDG_DATA_HOME="$xdg/data" XDG_STATE_HOME="$xdg/state" "$plunger" --headless --assets "$assets" --frames 3 >/dev/null 2>&1
[ -f "$xdg/data/plunger/prefs.sqlite3" ] || { echo "FAIL: no prefs under XDG_DATA_HOME"; failures=$((failures + 1)); }
[ -f "$xdg/state/plunger/plunger.log" ] || { echo "FAIL: no log under XDG_STATE_HOME"; failures=$((failures + 1)); }
[ ! -e "$xdg/data/plunger/plunger.log" ] || { echo "FAIL: the log went to the data directory"; failures=$((failures + 1)); }
XDG_STATE_HOME="$xdg/unused" "$plunger" --headless --assets "$assets" --frames 3 --data-dir "$xdg/one" >/dev/null 2>&1
[ -f "$xdg/one/plunger.log" ] && [ -f "$xdg/one/prefs.sqlite3" ] && [ ! -e "$xdg/unused" ] ||
  { echo "FAIL: --data-dir does not hold the log and the progress together"; failures=$((failures + 1)); }

# The log rotates at a megabyte: a full log moves aside as plunger.1.log.
mkdir -p "$work/rot"
head -c 1100000 /dev/zero | tr '\0' 'x' >"$work/rot/plunger.log"
"$plunger" --headless --assets "$assets" --frames 3 --data-dir "$work/rot" >/dev/null 2>&1
if [ ! -f "$work/rot/plunger.1.log" ] || [ "$(stat -c %s "$work/rot/plunger.1.log")" -lt 1100000 ] ||
  [ "$(stat -c %s "$work/rot/plunger.log")" -ge 1048576 ]; then
  echo "FAIL: a full log did not rotate:"; ls -l "$work/rot"; failures=$((failures + 1))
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

# A run without a window never loads SDL2, nor the window-system and sound libraries it
# brings; a run that asks SDL something (a key's name, checking a script) loads it then.
sdl_loads() {
  LD_DEBUG=files "$plunger" --headless --assets "$assets" --data-dir "$work/sdl" "$@" 2>&1 >/dev/null |
    grep -c "file=libSDL2"
}
n=$(sdl_loads --frames 2)
[ "$n" -eq 0 ] || fail "a headless run loaded SDL2 ($n)"
printf 'key Space\nwait 1\n' >"$work/key.txt"
n=$(sdl_loads --script "$work/key.txt")
[ "$n" -gt 0 ] || fail "naming a key through SDL did not load it"

finish "all CLI checks passed"
