#!/usr/bin/env bash
# --check-content and the player's belongings: a copy of the assets whose look catalogue
# gives two looks one id and a video look a price, and whose reward ladder has a day of
# no coins, is refused with exit 2 and one 'file: /pointer: message' line per fault.
source "$(dirname "$0")/lib.sh"

cp -r "$assets" "$work/assets"
python3 - "$work/assets" <<'PY'
import json, sys
root = sys.argv[1]
path = f"{root}/settings/LookCatalog.json"
doc = json.load(open(path))
doc["looks"][1]["id"] = doc["looks"][0]["id"]
video = next(i for i, look in enumerate(doc["looks"]) if look.get("video"))
doc["looks"][video]["price"] = 50
json.dump(doc, open(path, "w"))
path = f"{root}/settings/RewardSettings.json"
doc = json.load(open(path))
doc["dailyLadder"][2] = 0
json.dump(doc, open(path, "w"))
PY
"$plunger" --check-content --assets "$work/assets" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" -eq 2 ] || fail "--check-content with a broken catalogue -> rc=$rc (want 2)"
grep -q '^settings/LookCatalog\.json: /looks/1/id: .* is already the id of an earlier look' "$work/err.txt" ||
  fail "no line for the repeated id: $(cat "$work/err.txt")"
grep -qE '^settings/LookCatalog\.json: /looks/[0-9]+/price: a look unlocked by a video has no coin price' "$work/err.txt" ||
  fail "no line for the priced video look: $(cat "$work/err.txt")"
grep -q '^settings/RewardSettings\.json: /dailyLadder/2: ' "$work/err.txt" ||
  fail "no line for the empty day: $(cat "$work/err.txt")"
[ "$(wc -l <"$work/err.txt")" -eq 3 ] || fail "want one line per fault: $(cat "$work/err.txt")"
finish "a broken catalogue or ladder is refused, each fault on its line"
