#!/usr/bin/env bash
# A boss level as a player sees it, under Xvfb. Level 4's start screen has no boss badge;
# level 5's shows the red "BOSS LEVEL" badge under the level's name, and when the bot
# rides up to the boss's stage the in-game layer pops up "BOSS FIGHT!" in red on a dark
# band across the road. Skipped (77) where xvfb-run is not installed.
source "$(dirname "$0")/lib.sh"
need_xvfb
check="$3"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
day=2027-01-05

run() {  # run ARGS...: a windowed run of the player's data under its own virtual display
  local attempt rc
  for attempt in 1 2 3; do
    rc=0
    timeout 300 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 400x600x24" "$plunger" --assets "$assets" \
      --data-dir "$work/data" --resolution 270x480 --seed 3 --date "$day" "$@" >"$work/run.out" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$work/run.out"; then break; fi
    sleep $((attempt * 2))
  done
  [ "$rc" -eq 0 ] || { echo "FAIL: windowed run $* (exit $rc)"; tail -20 "$work/run.out"; exit 1; }
}
win() {  # win N: the bot wins the next N levels, headless
  timeout 300 "$plunger" --headless --assets "$assets" --data-dir "$work/data" --autoplay --levels "$1" --seed 3 \
    --date "$day" >"$work/bot.ndjson" 2>"$work/bot.err" || { echo "FAIL: the bot: $(tail -2 "$work/bot.err")"; exit 1; }
  if grep '"result"' "$work/bot.ndjson" | grep -qv '"result":"won"'; then echo "FAIL: the bot lost: $(cat "$work/bot.ndjson")"; exit 1; fi
}
expect() { "$check" "$@" || failures=$((failures + 1)); }

badge=80,114,110x22  # under the level's name on the start screen
red=d9263a/40
win 3
# Level 4, on a new day: the daily panel first, then the start screen behind it.
printf 'wait 60\ntap-ui DailyClaimButton\nwait 40\nscreenshot %s\nquit\n' "$work/level4.png" >"$work/claim.txt"
run --script "$work/claim.txt"
expect "$work/level4.png" --expect-size 270x480 --not-blank --none "$badge~$red"
win 1
run --screenshot "$work/level5.png"
expect "$work/level5.png" --expect-size 270x480 --any "$badge~$red"
# ... which level 4's start screen does not pass, so the badge is what tells them apart.
if "$check" "$work/level4.png" --any "$badge~$red" >/dev/null 2>&1; then fail "level 4 passes for a boss level"; fi

# Level 5 played by the bot, seen a third of a second after the rider stops at each of the
# last two stages: the fifth (the boss's) carries the banner, the fourth does not.
{
  for stage in 1 2 3 4; do echo "until PlayerReachedStage timeout 90"; done
  echo "wait 20"
  echo "screenshot $work/stage4.png"
  echo "until PlayerReachedStage timeout 90"
  echo "wait 20"
  echo "screenshot $work/boss.png"
  echo "quit"
} >"$work/fight.txt"
run --autoplay --script "$work/fight.txt"
banner=0,250,270x36  # a dark band across the road, under the boss, with red words on it
expect "$work/boss.png" --expect-size 270x480 --any "$banner~1b1238/12" --any "$banner~ff3347/40"
expect "$work/stage4.png" --expect-size 270x480 --none "$banner~1b1238/12"
finish "level 5 is announced as a boss level on its start screen and at its boss's stage; level 4 is not"
