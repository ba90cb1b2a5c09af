#!/usr/bin/env bash
# The shop and the daily reward as a player sees them, under Xvfb. A new player opens the
# shop from the start screen, unlocks the mint hero look with a watched video and closes
# the shop: the hero in the world behind is mint at once, and still mint after a restart,
# where a blue hero was before. On a later start (level 2, a given --date) the daily panel
# covers the start screen; claiming it pays day 1's coins, and the same day again offers
# nothing. Skipped (77) where xvfb-run is not installed.
source "$(dirname "$0")/lib.sh"
need_xvfb
check="$3"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

run() {  # run DATA-DIR ARGS...: a windowed run under its own virtual display
  local data="$1"
  shift
  local attempt rc
  for attempt in 1 2 3; do
    rc=0
    timeout 300 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 400x600x24" "$plunger" --assets "$assets" \
      --data-dir "$work/$data" --resolution 270x480 --seed 3 --ads "latency=0,reward-time=0.5" "$@" \
      >"$work/run.out" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$work/run.out"; then break; fi
    sleep $((attempt * 2))
  done
  [ "$rc" -eq 0 ] || { echo "FAIL: run in $data (exit $rc)"; tail -20 "$work/run.out"; exit 1; }
}

cat >"$work/shop.txt" <<SCRIPT
wait 60
screenshot $work/before.png
tap-ui ShopButton
wait 30
tap-ui PlayerTab
wait 10
ads rewarded watch
tap-ui Look.player.mint
wait-seconds 2
screenshot $work/shop.png
tap-ui DoneButton
wait 30
screenshot $work/after.png
quit
SCRIPT
run player --script "$work/shop.txt"
run player --screenshot "$work/restarted.png"

expect() { "$check" "$@" || failures=$((failures + 1)); }
hero=128,288,14x10   # the hero's chest, behind the start screen, above the play button
expect "$work/before.png" --expect-size 270x480 --any "$hero~3d7bff/50"
expect "$work/shop.png" --expect-size 270x480 --any "$hero~3ddc97/45"
expect "$work/after.png" --expect-size 270x480 --any "$hero~3ddc97/45"
expect "$work/restarted.png" --expect-size 270x480 --any "$hero~3ddc97/45"
# ... which the blue hero before does not pass, so the check can tell the looks apart.
if "$check" "$work/before.png" --any "$hero~3ddc97/45" >/dev/null 2>&1; then fail "a blue hero passes for mint"; fi
if "$check" "$work/restarted.png" --any "$hero~3d7bff/50" >/dev/null 2>&1; then fail "the restarted hero is still blue"; fi
grep -q '"shop_purchase"' "$work/player/analytics.ndjson" || fail "no shop_purchase report"

# A player on level 2 starts on a new day: the panel is up; its claim pays day 1.
timeout 300 "$plunger" --headless --assets "$assets" --data-dir "$work/daily" --autoplay --levels 1 --seed 3 \
  >/dev/null 2>&1 || fail "the bot did not win level 1"
cat >"$work/daily.txt" <<SCRIPT
wait 60
screenshot $work/daily.png
tap-ui DailyClaimButton
wait 30
screenshot $work/claimed.png
quit
SCRIPT
run daily --date 2027-01-05 --script "$work/daily.txt"
# The panel's gold ribbon across the middle of the screen, then the start screen's play button.
expect "$work/daily.png" --expect-size 270x480 --any "60,110,150x30~f5b53b/60"
expect "$work/claimed.png" --expect-size 270x480 --any "65,315,30x20~4ddb76/30"
grep -q '"daily_reward_claim".*"day":1' "$work/daily/analytics.ndjson" || fail "no claim of day 1 reported"
run daily --date 2027-01-05 --screenshot "$work/again.png"
expect "$work/again.png" --expect-size 270x480 --any "65,315,30x20~4ddb76/30"
[ "$(grep -c '"daily_reward_claim"' "$work/daily/analytics.ndjson")" -eq 1 ] || fail "the same day paid twice"
finish "the worn look shows in the world and after a restart; the daily reward pays once a day"
