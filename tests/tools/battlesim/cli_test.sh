#!/usr/bin/env bash
# battlesim from the command line: its exit codes and what it prints.
#   cli_test.sh BATTLESIM SCENARIO_DIR
set -u
sim="$1"
scenarios="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
expect() {  # expect CODE DESCRIPTION -- ARGS...
  local code="$1" what="$2"
  shift 3
  "$sim" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  if [ "$got" != "$code" ]; then
    echo "FAIL: $what: exit $got, expected $code"; tail -5 "$tmp/err"; failed=1
  fi
}

expect 0 "a scripted win" -- --scenario "$scenarios/lantern_win.json"
grep -q '"result":"Win"' "$tmp/out" || { echo "FAIL: the win prints its state"; failed=1; }
grep -q '"alive":false' "$tmp/out" || { echo "FAIL: the killed enemies are in the state"; failed=1; }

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
exit $failed
