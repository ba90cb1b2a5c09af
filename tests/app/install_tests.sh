#!/usr/bin/env bash
# cmake --install puts the program in PREFIX/bin and its content in PREFIX/share/plunger;
# the installed program, started from any folder, plays from that content, also after
# the whole prefix has moved.
source "$(dirname "$0")/lib.sh"
build="$1"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; exit 1; }
for f in bin/plunger share/plunger/scenes/main.json share/plunger/fonts/DejaVuSans-Bold.ttf; do
  [ -f "$work/prefix/$f" ] || fail "no $f in the prefix"
done

# From a folder with nothing of the game in it, without --assets.
play_from() {  # play_from PREFIX NAME
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && "$1/bin/plunger" --headless --frames 30 --data-dir "$work/$2" >"$work/$2.out" 2>&1)
  local rc=$?
  [ "$rc" -eq 0 ] || { fail "installed plunger in $1 exited $rc"; cat "$work/$2.out"; }
  grep -qF "assets from $1/share/plunger" "$work/$2/plunger.log" ||
    { fail "plunger in $1 did not play from its own share/plunger:"; grep -i assets "$work/$2/plunger.log"; }
}
play_from "$work/prefix" first
mv "$work/prefix" "$work/moved"
play_from "$work/moved" moved

[ "$failures" -eq 0 ] || { echo "$failures install check(s) failed"; exit 1; }
echo "installed and played from another folder"
