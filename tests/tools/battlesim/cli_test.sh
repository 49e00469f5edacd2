#!/usr/bin/env bash
# battlesim from the command line: its exit codes and what it prints.
#   cli_test.sh BATTLESIM SCENARIO_DIR MASTERDB MASTER_TABLES
set -u
sim="$1"
scenarios="$2"
masterdb="$3"
tables="$4"
failed=0
source "$(dirname "$0")/../../cli_support.sh"
expect() { local code="$1" what="$2"; shift 3; run_expecting "$code" "$what" -- "$sim" "$@"; }

expect 0 "a scripted win" -- --scenario "$scenarios/lantern_win.json"
grep -q '"result":"Win"' "$tmp/out" || { echo "FAIL: the win prints its state"; failed=1; }
grep -q '"alive":false' "$tmp/out" || { echo "FAIL: the killed enemies are in the state"; failed=1; }

# Each passive charm kind the battle asks about, read from the scenario's own run (the save store's
# holds none): with the charm and with its "charms" taken out.
#   scenario | with the charm | without it | exit without it
while IFS='|' read -r file with without code; do
  expect 0 "$file" -- --scenario "$scenarios/$file"
  grep -qF "$with" "$tmp/out" || { echo "FAIL: $file lacks $with"; cat "$tmp/out"; failed=1; }
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); s.pop("charms"); print(json.dumps(s))' \
    "$scenarios/$file" > "$tmp/plain.json"
  expect "$code" "$file without its charm" -- --scenario "$tmp/plain.json"
  grep -qF "$without" "$tmp/out" "$tmp/err" || { echo "FAIL: $file without its charm lacks $without"; cat "$tmp/out"; failed=1; }
done <<'TABLE'
charm_inherit_energy.json|"turn":2,"energy":6,|"turn":2,"energy":3,|0
charm_hp_magnification.json|"hp":16,"maxHp":16,|"hp":18,"maxHp":18,|0
charm_hp_down_elite.json|"hp":44,"maxHp":52,|"hp":52,"maxHp":52,|0
charm_protection_limit.json|"turn":2,"energy":3,"money":0,"partner":{"hp":100,"maxHp":100,"statuses":{"Protection":6}}|"turn":2,"energy":3,"money":0,"partner":{"hp":100,"maxHp":100,"statuses":{}}|0
charm_sabotage_unlocked.json|"discard":["card_cinder_curse"]|card "card_cinder_curse" was refused|3
TABLE

expect 0 "three random battles with --json" -- --battle battle_v1_a --style s0001 --policy random --count 3 --json
[ "$(grep -c '^{"result":' "$tmp/out")" = 3 ] || { echo "FAIL: --json prints one line per battle"; failed=1; }
grep -qE '^battles 3, wins [0-9]+, turns [0-9]+, decisions [0-9]+, .* battles/s, .* decisions/s, .* us/decision, peak RSS [0-9]+ KiB$' \
  "$tmp/out" || { echo "FAIL: the summary line"; cat "$tmp/out"; failed=1; }

expect 0 "greedy battles" -- --battle battle_v1_a --style s0001 --policy greedy --count 3 --json
[ "$(grep -c '^{"result":"Win"' "$tmp/out")" = 3 ] || { echo "FAIL: the greedy player wins the first battle"; cat "$tmp/out"; failed=1; }
expect 1 "an unknown policy" -- --battle battle_v1_a --style s0001 --policy best --count 1

echo '{"battle": "battle_v1_a", "style": "s0001", "deck": [], "moves": [{}]}' > "$tmp/bad.json"
expect 1 "a malformed scenario" -- --scenario "$tmp/bad.json"
echo '{"battle": "battle_none", "style": "s0001", "deck": []}' > "$tmp/unknown.json"
expect 1 "an unknown battle" -- --scenario "$tmp/unknown.json"
echo '{"battle": "battle_v1_a", "style": "s0001", "deck": [], "moves": [{"play": "card_lantern_strike", "target": 3}]}' \
  > "$tmp/move.json"
expect 3 "a move that cannot be made" -- --scenario "$tmp/move.json"
grep -q "move 0:" "$tmp/err" || { echo "FAIL: the failed move is named"; failed=1; }
echo '{"battle": "battle_v1_a", "style": "s0001", "deck": []}' > "$tmp/idle.json"
expect 0 "a battle whose moves run out waits" -- --scenario "$tmp/idle.json"
grep -q '"result":"Waiting","turn":1' "$tmp/out" || { echo "FAIL: the waiting state"; cat "$tmp/out"; failed=1; }
python3 -c 'import json; print(json.dumps({"battle": "battle_v1_a", "style": "s0001", "deck": [], "moves": [{"endTurn": True}] * 200}))' \
  > "$tmp/long.json"
expect 2 "a battle past the frame bound" -- --scenario "$tmp/long.json" --max-frames 200

# Bad input ends with exit 1 and a message, never with a signal.
random=(--battle battle_v1_a --style s0001 --policy random)
expect 1 "--count 1e3" -- "${random[@]}" --count 1e3
said "bad value for --count: \"1e3\""
expect 1 "--seed abc" -- "${random[@]}" --count 1 --seed abc
said "bad value for --seed"
expect 1 "a seed of 2^64-1" -- "${random[@]}" --count 1 --seed 18446744073709551615
expect 1 "seeds running past the largest" -- "${random[@]}" --count 2 --seed 2147483647
said "runs past the largest seed"
expect 1 "--max-frames 0" -- --scenario "$scenarios/lantern_win.json" --max-frames 0
expect 1 "invalid UTF-8 in --battle" -- --battle $'battle\xff\xfe' --style s0001 --policy random --count 1
said 'Unknown battle ID "battle\xFF\xFE".'
expect 1 "invalid UTF-8 in --style" -- --battle battle_v1_a --style $'\xc3' --policy random --count 1
said 'Unknown style ID "\xC3".'
expect 1 "--scenario naming a folder" -- --scenario "$tmp"
said "is a folder"
expect 1 "--master naming a folder" -- --scenario "$scenarios/lantern_win.json" --master "$tmp"
said "is a folder"
expect 1 "a missing scenario" -- --scenario "$tmp/none.json"
said "cannot be read"
# A device or a pipe with no writer: refused before any read, so neither is read without end or waited on.
expect 1 "a device as the scenario" -- --scenario /dev/zero
said "/dev/zero is a device, not a regular file."
mkfifo "$tmp/fifo"
expect 1 "a pipe as the scenario" -- --scenario "$tmp/fifo"
said "is a pipe, not a regular file."
expect 1 "a pipe as the master data" -- --scenario "$scenarios/lantern_win.json" --master "$tmp/fifo"
said "is a pipe, not a regular file."
python3 -c 'print("{\"battle\": \"battle_v1_a\", \"style\": \"s0001\", \"deck\": [], \"moves\": " + "[" * 60000 + "]" * 60000 + "}")' > "$tmp/deep.json"
expect 1 "moves nested 60,000 deep" -- --scenario "$tmp/deep.json"
said "nests lists and objects deeper than 32 levels"
master="$(dirname "$sim")/../assets/Master/masterdata.bytes"
head -c 1000 "$master" > "$tmp/short.bytes"
expect 1 "a truncated master file" -- --scenario "$scenarios/lantern_win.json" --master "$tmp/short.bytes"
said "cannot be loaded"
printf 'not a master file' > "$tmp/junk.bytes"
expect 1 "a master file of junk" -- "${random[@]}" --count 1 --master "$tmp/junk.bytes"
# An ID with a NUL and one of 5000 bytes: the quote is closed, the long one cut.
printf '{"battle": "ab\\u0000cd", "style": "s0001", "deck": []}' > "$tmp/nul.json"
expect 1 "an ID holding a NUL" -- --scenario "$tmp/nul.json"
said 'Unknown battle ID "ab\x00cd".'
python3 -c 'import json; print(json.dumps({"battle": "x" * 5000, "style": "s0001", "deck": []}))' > "$tmp/longid.json"
expect 1 "a huge ID" -- --scenario "$tmp/longid.json"
said '..."'
[ "$(wc -c < "$tmp/err")" -lt 400 ] || { echo "FAIL: the huge ID is echoed whole"; failed=1; }
# Master data whose crab also names an action that does not exist: the battles end, the bad ID is
# logged as an error, and the batch says so with its own code.
cp -r "$tables" "$tmp/tables"
python3 - "$tmp/tables/EnemyActionPattern.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
for row in rows:
    if row["ActionID"] == "act_bite":
        row["ActionID"] = "act_bite,act_none"
json.dump(rows, open(sys.argv[1], "w"), ensure_ascii=False)
PY
"$masterdb" build "$tmp/tables" -o "$tmp/dangling.bytes" > /dev/null || { echo "FAIL: masterdb build"; failed=1; }
expect 4 "a scripted battle that logged an error" -- --scenario "$scenarios/lantern_win.json" --master "$tmp/dangling.bytes"
said "[act_none]"
grep -q '"result":"Win"' "$tmp/out" || { echo "FAIL: the battle still ends and prints its state"; failed=1; }
expect 4 "a batch that logged an error" -- "${random[@]}" --count 3 --master "$tmp/dangling.bytes"
said "[act_none]"
grep -q '^battles 3,' "$tmp/out" || { echo "FAIL: the batch still prints its summary"; failed=1; }
expect 0 "the same batch on the game's master data" -- "${random[@]}" --count 3
expect 0 "--help" -- --help
grep -q "4 the battles ended but an error was logged" "$tmp/out" || { echo "FAIL: --help lists exit 4"; failed=1; }
exit $failed
