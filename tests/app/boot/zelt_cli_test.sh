#!/usr/bin/env bash
# The game binary from the command line: bad scripts end with exit 1 and their reason; a start-up that
# cannot go on (no input actions, save data that cannot be read or written) ends headless with exit 3,
# names the step, and leaves the save data as it was; so does a run whose changes could not be saved.
#   zelt_cli_test.sh ZELT
set -u
zelt="$1"
failed=0
source "$(dirname "$0")/../../cli_support.sh"
holder=""
cleanup() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"; }
expect() { run_expecting "$@"; }

expect 0 "--help" -- "$zelt" --help
grep -q "3 a start-up step failed" "$tmp/out" || { echo "FAIL: --help lists exit 3"; cat "$tmp/out"; failed=1; }

printf '[{"frame": 10, "tap": "Gamepad/Sou' > "$tmp/truncated.json"
expect 1 "a truncated script" -- "$zelt" --headless --frames 10 --script "$tmp/truncated.json"
said "zelt: Input script: not a JSON array"
expect 1 "a missing script" -- "$zelt" --headless --frames 10 --script "$tmp/none.json"
said "cannot be read"
expect 1 "a device as the script" -- "$zelt" --headless --frames 10 --script /dev/zero
said "is a device, not a regular file"

# A copy of the game whose input actions are missing, then damaged.
mkdir -p "$tmp/game"
ln "$zelt" "$tmp/game/zelt" 2>/dev/null || cp "$zelt" "$tmp/game/zelt"
cp -r "$(dirname "$zelt")/assets" "$tmp/game/assets"
rm "$tmp/game/assets/Input/actions.json"
expect 3 "missing input actions" -- "$tmp/game/zelt" --headless --frames 600
said "start-up stopped at the input actions step"
echo '{"maps": [' > "$tmp/game/assets/Input/actions.json"
expect 3 "damaged input actions" -- "$tmp/game/zelt" --headless --frames 600
said "start-up stopped at the input actions step"

# A data folder that cannot be made (a plain file is in the way).
touch "$tmp/file"
expect 3 "a data folder that cannot be written" -- "$zelt" --headless --frames 600 --data-dir "$tmp/file/data"
said "The save data cannot be read or written"
said "start-up stopped at the save data step"

# A store another program holds: nothing is read as a new player's, nothing is written.
mkdir -p "$tmp/data"
python3 - "$tmp/data/prefs.sqlite3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")
db.execute("INSERT INTO prefs VALUES('PlayerParameter', 0, '{\"kept\":1}')")
db.close()
PY
python3 - "$tmp/data/prefs.sqlite3" "$tmp/held" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA locking_mode=EXCLUSIVE")
db.execute("BEGIN EXCLUSIVE")
db.execute("UPDATE prefs SET kind = 0")
db.execute("COMMIT")
open(sys.argv[2], "w").close()
time.sleep(120)
PY
holder=$!
for _ in $(seq 100); do [ -e "$tmp/held" ] && break; sleep 0.1; done
before=$(cd "$tmp/data" && cat prefs.sqlite3* | sha256sum)
expect 3 "a store another program holds" -- "$zelt" --headless --frames 600 --data-dir "$tmp/data"
said "locked by another program"
said "start-up stopped at the save data step"
grep -q "System Initialized" "$tmp/err" && { echo "FAIL: the boot went on as for a new player"; failed=1; }
kill "$holder"; wait "$holder" 2>/dev/null; holder=""
after=$(cd "$tmp/data" && cat prefs.sqlite3* | sha256sum)
[ "$before" = "$after" ] || { echo "FAIL: the held store was written"; failed=1; }
python3 -c 'import sqlite3,sys; v=sqlite3.connect(sys.argv[1]).execute("SELECT value FROM prefs WHERE key=?", ("PlayerParameter",)).fetchone(); sys.exit(0 if v == ("{\"kept\":1}",) else 1)' \
  "$tmp/data/prefs.sqlite3" || { echo "FAIL: the stored player is gone"; failed=1; }

# Closed in the middle of the opening story (its stage still moving a figure): the program ends cleanly
# and the story stays unread for the next start.
expect 0 "closed in mid-story" -- "$zelt" --headless --seed 3 --frames 720 --data-dir "$tmp/mid" \
  --script "$(dirname "$0")/../../../scripts/road-en.json"
python3 -c 'import sqlite3,sys; v=sqlite3.connect(sys.argv[1]).execute("SELECT value FROM prefs WHERE key=?", ("StoryParameter",)).fetchone(); sys.exit(1 if v and "story_opening" in v[0] else 0)' \
  "$tmp/mid/prefs.sqlite3" || { echo "FAIL: the story left in mid-play counts as read"; failed=1; }

# A new player's road with the mouse alone: each screen on it takes the clicks it is timed for, from the
# title through the divination's card, two battles and their rewards, the peddler's choice and the lost
# elite battle to the run's record and back home.
mkdir -p "$tmp/mouse"
LANGUAGE=ja expect 0 "the mouse road" -- "$zelt" --headless --seed 1 --frames 31200 --data-dir "$tmp/mouse" \
  --script "$(dirname "$0")/../../../scripts/road-mouse-ja.json" --log "$tmp/mouse.log"
python3 - "$tmp/mouse.log" <<'PY' || failed=1
import sys
log = open(sys.argv[1], encoding="utf-8").read()
at = 0
for mark in ["ChangeScene(Divination)", "[Reward]card: [card_bulwark]", "[Reward]card: [card_broch_bite]",
             "event_lost_peddler", "se_add_Upgrade", "ChangeScene(MapFailed)", "ChangeScene(Home)", "Selected Index => 0"]:
    found = log.find(mark, at)
    if found < 0:
        sys.exit(f"FAIL: the mouse road stops before {mark!r}")
    at = found + len(mark)
PY

# Saves that fail after the start (the store is written by another program, as a full disk fails every
# write): the run ends with exit 3 and says what was lost, not as a success.
expect 0 "a first start" -- "$zelt" --headless --frames 120 --data-dir "$tmp/later"
python3 - "$tmp/later/prefs.sqlite3" "$tmp/writing" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
open(sys.argv[2], "w").close()
time.sleep(120)
PY
holder=$!
for _ in $(seq 100); do [ -e "$tmp/writing" ] && break; sleep 0.1; done
expect 3 "saves that keep failing" -- "$zelt" --headless --frames 600 --data-dir "$tmp/later"
said "Quit: changes could not be saved (database is locked); they are lost."
kill "$holder"; wait "$holder" 2>/dev/null; holder=""
exit $failed
