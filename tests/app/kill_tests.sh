#!/usr/bin/env bash
# A phone ends an app without a word, and a closed tab is the same: the process is killed
# (SIGKILL) with nothing run on the way out. A level won is kept whenever that happens on
# its success screen, the next start begins at the next level, and a next pressed before
# the kill never counts the win twice.
source "$(dirname "$0")/lib.sh"

# kill_run NAME SCRIPT EVENT MS [COUNT]: plays SCRIPT (a printf format; the run then idles),
# kills the run MS milliseconds after EVENT shows in its trace for the COUNTth time.
kill_run() {
  local name="$1" script="$2" event="$3" ms="$4" count="${5:-1}" dir="$work/$1"
  # shellcheck disable=SC2059
  printf "${script}wait 100000\n" >"$dir.txt"
  "$plunger" --headless --seed 3 --assets "$assets" --data-dir "$dir" --script "$dir.txt" \
    --trace-events "$dir.trace" >/dev/null 2>"$dir.err" &
  local pid=$! seen=0 n
  for _ in $(seq 1 600); do
    n=$(grep -c "\"event\":\"$event\"" "$dir.trace" 2>/dev/null)
    [ "${n:-0}" -ge "$count" ] && { seen=1; break; }
    sleep 0.05
  done
  [ "$seen" = 1 ] || fail "$name: no $event (#$count) within 30 s ($(tail -1 "$dir.err"))"
  sleep "$(awk "BEGIN { print $ms / 1000 }")"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  true
}

win='wait 5\nraise PlayButtonPressed\nwait 5\nraise PlayerReachedFinish\n'
next='wait-seconds 1.5\ntap-ui NextButton\nuntil PostPostReset timeout 10\n'

for ms in 0 200 1000; do
  kill_run "won-$ms" "$win" GamePostSucceed "$ms"
  level=$(started_level "$work/won-$ms")
  [ "$level" = 2 ] || fail "killed ${ms} ms after the win: the next start is level '$level', want 2 (the win was lost)"
done

# Next was pressed and the next level built (the scene load's cascade is the first): the
# kill there still counts one win.
kill_run next "$win$next" PostPostReset 0 2
grep -q '"RequestForceReset"' "$work/next.trace" || fail "next: the next level was never built"
level=$(started_level "$work/next")
[ "$level" = 2 ] || fail "killed after next: the next start is level '$level', want 2"

# Two wins in one run, each pressed on: two levels, not more.
kill_run twice "$win$next$win$next" PostPostReset 0 3
level=$(started_level "$work/twice")
[ "$level" = 3 ] || fail "killed after two wins: the next start is level '$level', want 3"

# Killed while playing: nothing was won.
kill_run playing 'wait 5\nraise PlayButtonPressed\n' GameStarted 200
level=$(started_level "$work/playing")
[ "$level" = 1 ] || fail "killed while playing: the next start is level '$level', want 1"

finish "a kill never loses or doubles a win"
