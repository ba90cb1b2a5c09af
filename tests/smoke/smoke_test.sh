#!/usr/bin/env bash
# Runs the windowed game under Xvfb on the smoke scene, saves the last frame and checks it.
#   smoke_test.sh PLUNGER SCREENSHOT_CHECK ASSETS_DIR OUT_DIR [checker options...]
# The picture stays at OUT_DIR/smoke.png for a look. Exits 77 (skipped) without xvfb-run.
set -uo pipefail
plunger=$1 checker=$2 assets=$3 out=$4
shift 4

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is not installed (apt-get install xvfb)"
  exit 77
fi

# Mesa's software rasteriser: the same picture on every machine, GPU or not.
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
shot="$out/smoke.png"
rm -f "$shot"

# xvfb-run -a picks the first free display, and two runs starting together can pick the
# same one; a random starting number and a retry keep parallel CI jobs apart.
# The window's default size fits 90 % of the screen's height: a screen of 1080 rows leaves
# room for the whole 540 x 960.
for attempt in 1 2 3; do
  rc=0
  timeout 300 xvfb-run -a -n $((100 + RANDOM % 800)) -e "$data/xvfb.log" -s "-screen 0 1280x1080x24" \
    "$plunger" --assets "$assets" --data-dir "$data" --seed 1 --frames 5 --screenshot "$shot" \
    >"$data/stdout" 2>"$data/stderr" || rc=$?
  if [ "$rc" -eq 0 ] || ! grep -q "Xvfb failed to start" "$data/stderr"; then
    break
  fi
  echo "Xvfb did not start (attempt $attempt); retrying"
  sleep $((attempt * 2))
done

if [ "$rc" -ne 0 ]; then
  echo "FAIL: the windowed run exited with code $rc"
  cat "$data/stdout" "$data/stderr"
  [ -f "$data/xvfb.log" ] && sed 's/^/Xvfb: /' "$data/xvfb.log"
  [ -f "$data/plunger.log" ] && tail -n 30 "$data/plunger.log"
  exit 1
fi
if [ ! -s "$shot" ]; then
  echo "FAIL: the run ended without writing $shot"
  cat "$data/stderr"
  exit 1
fi
"$checker" "$shot" "$@"
