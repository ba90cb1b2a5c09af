#!/usr/bin/env bash
# A full disk loses nothing of the session: with the data directory on a file system that
# takes no more bytes, the bot still advances level after level on the values it set
# (kept in memory), the run ends normally with a few warnings at most, and what was saved
# before stays as it was. Uses a small tmpfs where one can be mounted, else a file-size
# limit of zero (ulimit -f), which fails every write the same way.
source "$(dirname "$0")/lib.sh"
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

data="$work/data"
if mkdir -p "$work/mnt" && mount -t tmpfs -o size=4m tmpfs "$work/mnt" 2>/dev/null; then
  mounted="$work/mnt"
  data="$work/mnt/data"
  echo "data directory on a 4 MB tmpfs"
else
  echo "no tmpfs (not allowed here): a file-size limit of zero instead"
fi

levels_of() { grep -o '"level":[0-9]*' "$1" | cut -d: -f2 | tr '\n' ' '; }
play() {  # play LEVELS OUT [full]
  local n="$1" out="$2" full="${3:-}"
  if [ -n "$full" ] && [ -z "$mounted" ]; then
    # The limit holds for the game alone; its output goes through pipes, which it does not limit.
    (trap '' XFSZ; ulimit -f 0; exec "$plunger" --headless --autoplay --levels "$n" --seed 5 --assets "$assets" \
      --data-dir "$data") 2> >(cat >"$out.err") | cat >"$out"
    local rc=${PIPESTATUS[0]}
    wait 2>/dev/null
    return "$rc"
  else
    "$plunger" --headless --autoplay --levels "$n" --seed 5 --assets "$assets" --data-dir "$data" >"$out" 2>"$out.err"
  fi
}

# Two levels with room to spare: "level" is saved as 2 won (or fewer, if the bot lost one).
play 2 "$work/before.ndjson" || fail "the first run exited with $?"
before=$(levels_of "$work/before.ndjson")
won_before=$(grep -c '"result":"won"' "$work/before.ndjson")

if [ -n "$mounted" ]; then  # fill the file system to the last byte
  dd if=/dev/zero of="$mounted/filler" bs=4k 2>/dev/null
  dd if=/dev/zero of="$mounted/filler2" bs=1 2>/dev/null
fi

# Four levels on the full disk: the level number still advances with every win.
play 4 "$work/full.ndjson" full
rc=$?
[ "$rc" -eq 0 ] || { fail "the full-disk run exited with $rc"; tail -5 "$work/full.ndjson.err"; }
[ "$(grep -c '"level"' "$work/full.ndjson")" -eq 4 ] || fail "the full-disk run reported $(grep -c '"level"' "$work/full.ndjson") levels, want 4"
expected=$((won_before + 1))
while read -r level result; do
  [ "$level" -eq "$expected" ] || fail "full disk: level $level reported where $expected was due"
  [ "$result" = "won" ] && expected=$((expected + 1))
done < <(grep -o '"level":[0-9]*,"result":"[a-z]*"' "$work/full.ndjson" | sed 's/"level":\([0-9]*\),"result":"\([a-z]*\)"/\1 \2/')
warnings=$(grep -c . "$work/full.ndjson.err")
[ "$warnings" -le 4 ] || { fail "full disk: $warnings lines on stderr, want a warning per file at most"; head -8 "$work/full.ndjson.err"; }
grep -q "prefs: " "$work/full.ndjson.err" || fail "full disk: no warning about the saved values"

# With room again, the values saved before the full-disk run are still there.
[ -n "$mounted" ] && rm -f "$mounted/filler" "$mounted/filler2"
play 1 "$work/after.ndjson" || fail "the run after the full disk exited with $?"
[ "$(levels_of "$work/after.ndjson")" = "$((won_before + 1)) " ] ||
  fail "after the full disk: level $(levels_of "$work/after.ndjson")reported, want $((won_before + 1)) (before: $before)"

# Files the run was asked to write on a device that takes nothing: the run plays exactly as
# it does with a file that takes everything, then says what was lost in one line, exit 2.
run_writing() {  # run_writing OUT OPTION FILE (each run on a fresh data directory)
  "$plunger" --headless --autoplay --levels 1 --seed 5 --assets "$assets" --data-dir "$1.data" \
    "$2" "$3" >"$1" 2>"$1.err"
}
run_writing "$work/written" --trace-events "$work/written.trace" || fail "a trace to a real file exited with $?"
for option in --trace-events --audio-out; do
  run_writing "$work/lost$option" "$option" /dev/full
  rc=$?
  [ "$rc" -eq 2 ] || fail "$option /dev/full exited with $rc, want 2"
  lines=$(grep -c . "$work/lost$option.err")
  [ "$lines" -eq 1 ] || { fail "$option /dev/full: $lines lines on stderr, want one"; head -5 "$work/lost$option.err"; }
  grep -q "/dev/full" "$work/lost$option.err" || fail "$option /dev/full: the line does not name the file"
  cmp -s "$work/written" "$work/lost$option" || fail "$option /dev/full: the level played differently"
done

finish "full disk: levels $(levels_of "$work/full.ndjson")played on, saved values kept; failed writes said"
