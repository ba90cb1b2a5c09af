#!/usr/bin/env bash
# A quit is a quit: SIGTERM and SIGINT end a run through the same orderly path as the
# game's own quit, so a level won just before keeps its place; the log says why the run
# ended and the exit code is 0. Escape and the window's close button (scripted through
# SDL's event queue) do the same in a window under Xvfb, when xvfb-run is installed.
source "$(dirname "$0")/lib.sh"
need_xvfb

# signal NAME WIN: a headless run that (if WIN) wins its level, then idles until signalled.
signal_run() {
  local sig="$1" win="$2" dir="$work/$1-$2"
  if [ "$win" = won ]; then
    printf 'wait 5\nraise PlayButtonPressed\nwait 5\nraise PlayerReachedFinish\nwait 100000\n' >"$dir.txt"
  else
    printf 'wait 5\nraise PlayButtonPressed\nwait 100000\n' >"$dir.txt"
  fi
  "$plunger" --headless --seed 1 --assets "$assets" --data-dir "$dir" --script "$dir.txt" \
    --trace-events "$dir.trace" >/dev/null 2>"$dir.err" &
  local pid=$!
  for _ in $(seq 1 200); do
    grep -q '"PlayButtonPressed"' "$dir.trace" 2>/dev/null && { [ "$win" != won ] || grep -q '"GamePostSucceed"' "$dir.trace"; } && break
    sleep 0.05
  done
  kill "-$sig" "$pid"
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$sig after a $win level: exit code $rc ($(tail -1 "$dir.err"))"
  grep -q "Quit requested: SIG$sig" "$dir/plunger.log" || fail "$sig: the log does not say why the run ended"
  grep -q "Run ended: SIG$sig (exit code 0)" "$dir/plunger.log" || fail "$sig: no orderly end in the log"
  local level
  level=$(started_level "$dir")
  if [ "$win" = won ]; then
    [ "$level" = 2 ] || fail "$sig after a win: the next run starts level '$level', want 2 (the win was lost)"
  else
    [ "$level" = 1 ] || fail "$sig without a win: the next run starts level '$level', want 1"
  fi
}

signal_run TERM won
signal_run INT won
signal_run TERM playing

# Escape is the same quit (headless scripts press keys directly).
printf 'wait 5\nraise PlayButtonPressed\nwait 5\nraise PlayerReachedFinish\nwait 5\nkey Escape\nwait 100000\n' >"$work/esc.txt"
"$plunger" --headless --assets "$assets" --data-dir "$work/esc" --script "$work/esc.txt" >/dev/null 2>&1 \
  || fail "Escape: exit code $?"
grep -q "Run ended: Escape pressed (exit code 0)" "$work/esc/plunger.log" || fail "Escape: no orderly end in the log"
[ "$(started_level "$work/esc")" = 2 ] || fail "Escape after a win lost the win"

if command -v xvfb-run >/dev/null; then
  export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
  for how in "key Escape:Escape pressed" "close-window:window closed"; do
    command="${how%%:*}" reason="${how#*:}" dir="$work/win-${command%% *}"
    # F3 on the way: the debug overlay toggles in a window.
    printf 'wait 20\nraise PlayButtonPressed\nkey F3\nwait 5\nraise PlayerReachedFinish\nwait 5\n%s\nwait 100000\n' "$command" >"$dir.txt"
    rc=1
    for attempt in 1 2 3; do
      rc=0
      timeout 300 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 270x480x24" "$plunger" --assets "$assets" \
        --data-dir "$dir" --resolution 270x480 --script "$dir.txt" >"$dir.out" 2>&1 || rc=$?
      if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$dir.out"; then break; fi
      sleep $((attempt * 2))
    done
    [ "$rc" -eq 0 ] || fail "window, $command: exit code $rc ($(tail -2 "$dir.out"))"
    grep -q "Run ended: $reason (exit code 0)" "$dir/plunger.log" || fail "window, $command: no orderly end in the log"
    grep -q "Debug overlay on" "$dir/plunger.log" || fail "window: F3 did not turn the debug overlay on"
    [ "$(started_level "$dir")" = 2 ] || fail "window, $command after a win lost the win"
  done
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "every requested quit ended the run in order and kept the won level"
