# The set-up every whole-program check shares. A check starts with
#   source "$(dirname "$0")/lib.sh"
# and gets `plunger` and `assets` from its first two arguments (`$1` stays as it was),
# a scratch folder `work` removed on exit (kept when KEEP is set), and a failure count:
# fail MESSAGE counts one, finish MESSAGE ends the check with the count or the message.
set -u
plunger="${1:-}"
assets="${2:-}"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$*"
}
# The windowed checks need a virtual display; without one they are skipped (CTest's 77).
need_xvfb() {
  command -v xvfb-run >/dev/null || {
    echo "xvfb-run not installed: skipped"
    exit 77
  }
}
# The stored number of won levels of data folder $1, read back by the game itself: the
# first level a run starts reports its number in its analytics (won levels + 1).
started_level() {
  rm -f "$1/analytics.ndjson"
  printf 'wait 5\nraise PlayButtonPressed\nwait 5\nquit\n' >"$work/peek.txt"
  "$plunger" --headless --assets "$assets" --data-dir "$1" --script "$work/peek.txt" >/dev/null 2>&1
  grep '"level_start"' "$1/analytics.ndjson" | grep -o '"level_number":[0-9]*' | head -1 | cut -d: -f2
}
