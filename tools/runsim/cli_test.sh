#!/usr/bin/env bash
# runsim from the command line: its exit codes and what it prints.
#   cli_test.sh RUNSIM SCENARIO_DIR
set -u
sim="$1"
scenarios="$2"
tmp=$(mktemp -d) || { echo "FAIL: no temporary folder (TMPDIR=${TMPDIR:-})"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
failed=0
expect() {  # expect CODE DESCRIPTION -- ARGS...
  local code="$1" what="$2"
  shift 3
  timeout 120 "$sim" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  if [ "$got" != "$code" ]; then
    echo "FAIL: $what: exit $got, expected $code"; tail -5 "$tmp/err"; failed=1
  fi
}

expect 0 "a shop left after its draw" -- --scenario "$scenarios/shop_leave.json"
grep -q '"kind":"Removal","price":' "$tmp/out" || { echo "FAIL: the removal service is listed"; failed=1; }
grep -q '"scene":"Map"' "$tmp/out" || { echo "FAIL: a left shop goes back to the map"; failed=1; }
first=$(cat "$tmp/out")
expect 0 "the same seed again" -- --scenario "$scenarios/shop_leave.json"
[ "$(cat "$tmp/out")" = "$first" ] || { echo "FAIL: the same seed gives the same shop"; failed=1; }

# The shop's moves: a card, a charm, the removal of the deck's last card, a declined buy.
expect 0 "a shop's purchases" -- --scenario "$scenarios/shop_buy.json"
grep -q '"money":156' "$tmp/out" || { echo "FAIL: 400 less 80, 89 and 75"; cat "$tmp/out"; failed=1; }
grep -q '"charms":\[{"id":"charm_teapot","subAbilities":\["ca_maxhp_8"\]}\]' "$tmp/out" || { echo "FAIL: the charm is equipped with its drawn sub-ability"; failed=1; }
grep -q '"card_sweeping_arc"\]' "$tmp/out" || { echo "FAIL: the card ends the deck"; failed=1; }
grep -q '"deck":\[[^]]*card_omen_sight' "$tmp/out" && { echo "FAIL: the removed card left the deck"; failed=1; }
grep -q '"result":"Declined"' "$tmp/out" || { echo "FAIL: a declined buy"; failed=1; }
grep -q '"kind":"Removal","price":75,"sold":true' "$tmp/out" || { echo "FAIL: the removal is sold"; failed=1; }
echo '{"style": "s0001", "seed": 7, "node": {"kind": "Shop"}, "moves": [{"buy": 8}]}' > "$tmp/nobuy.json"
expect 3 "a buy of no rack position" -- --scenario "$tmp/nobuy.json"

expect 2 "a won battle waits at its rewards" -- --scenario "$scenarios/battle_pack.json"
[ "$(grep -o '"kind":' "$tmp/out" | wc -l)" -ge 4 ] || { echo "FAIL: the battle's money and three entries are printed"; cat "$tmp/out"; failed=1; }
grep -q '"scene":"Battle"' "$tmp/out" || { echo "FAIL: the battle node waits in the battle scene"; failed=1; }

grep -q '"battle: Win' "$tmp/out" || { echo "FAIL: the greedy player wins the first battle"; cat "$tmp/out"; failed=1; }
echo '{"style": "s0001", "seed": 3, "node": {"kind": "Battle"}, "moves": [{"leave": true}]}' > "$tmp/won.json"
expect 0 "a won battle left after its rewards" -- --scenario "$tmp/won.json"
grep -q '"scene":"Map"' "$tmp/out" || { echo "FAIL: the run goes back to the map"; failed=1; }
echo '{"style": "s0001", "seed": 3, "node": {"kind": "EliteBattle"}, "moves": [{"take": 3}, {"take": 1}, {"take": 0}, {"leave": true}]}' > "$tmp/taken.json"
expect 0 "a won battle's rewards taken, one passed by" -- --scenario "$tmp/taken.json"
grep -q '"specialCards":\["sp_fox"\]' "$tmp/out" || { echo "FAIL: the special card reaches the deck"; cat "$tmp/out"; failed=1; }
grep -q '"charms":\["charm_thick_wick"\]' "$tmp/out" || { echo "FAIL: the charm reaches the run"; failed=1; }
grep -q '"money":154' "$tmp/out" || { echo "FAIL: the money reaches the run"; failed=1; }
grep -q '"id":"card_radiant_aegis","kind":"Card","taken":false' "$tmp/out" || { echo "FAIL: the passed card stays"; failed=1; }
# A battle node is set up from the whole run: its levels, special cards, maximum HP and charms with
# their sub-abilities; the end goes back to the run.
echo '{"style": "s0001", "seed": 3, "maxHp": 140, "hp": 90, "specialCards": ["sp_moth"],
  "deck": [{"id": "card_lantern_strike", "level": 2}, {"id": "card_lantern_strike", "level": 2},
           {"id": "card_lantern_strike", "level": 2}, {"id": "card_lantern_strike", "level": 2},
           {"id": "card_warding_glow", "level": 2}, {"id": "card_warding_glow", "level": 2}],
  "charms": [{"id": "charm_wick_ring", "subAbilities": ["ca_maxhp_8"]}],
  "node": {"kind": "Battle"}, "moves": [{"leave": true}]}' > "$tmp/whole.json"
expect 0 "a battle node of the whole run" -- --scenario "$tmp/whole.json"
grep -q '"maxHp":140' "$tmp/out" || { echo "FAIL: the run keeps its maximum HP"; cat "$tmp/out"; failed=1; }
grep -q '"id":"card_lantern_strike","level":2' "$tmp/out" || { echo "FAIL: the levels stay"; failed=1; }
grep -q '"specialCards":\["sp_moth"' "$tmp/out" || { echo "FAIL: the special card stays"; failed=1; }
grep -q '"charms":\[{"id":"charm_wick_ring","subAbilities":\["ca_maxhp_8"\]}\]' "$tmp/out" || { echo "FAIL: the charm keeps its sub-ability"; cat "$tmp/out"; failed=1; }
grep -q '"battle: Win, HP ' "$tmp/out" || { echo "FAIL: the battle is won"; failed=1; }
sed 's/ca_maxhp_8/no_such_ability/' "$tmp/whole.json" > "$tmp/badsub.json"
expect 1 "a charm's sub-ability that does not exist" -- --scenario "$tmp/badsub.json"
echo '{"style": "s0001", "seed": 3, "node": {"kind": "Battle"}, "moves": [{"take": 7}]}' > "$tmp/notake.json"
expect 3 "a reward the panel does not hold" -- --scenario "$tmp/notake.json"
echo '{"style": "s0001", "seed": 3, "node": {"kind": "Treasure"}, "moves": [{"open": true}, {"take": 1}, {"take": 0}]}' > "$tmp/box.json"
expect 0 "a treasure opened and emptied ends by itself" -- --scenario "$tmp/box.json"
grep -q '"money":219' "$tmp/out" || { echo "FAIL: the treasure's money reaches the run"; cat "$tmp/out"; failed=1; }
echo '{"style": "s0001", "seed": 3, "node": {"kind": "Treasure"}, "moves": [{"take": 0}]}' > "$tmp/shut.json"
expect 3 "a treasure taken from before it is opened" -- --scenario "$tmp/shut.json"
echo '{"style": "s0001", "seed": 3, "hp": 20, "node": {"kind": "Rest"}, "moves": [{"rest": "heal"}]}' > "$tmp/heal.json"
expect 0 "a rest's heal" -- --scenario "$tmp/heal.json"
grep -q '"hp":48' "$tmp/out" || { echo "FAIL: the rest heals 40 % of 70"; cat "$tmp/out"; failed=1; }
echo '{"style": "s0001", "seed": 3, "node": {"kind": "Rest"}, "moves": [{"rest": "enhance", "cards": []}, {"rest": "enhance", "cards": [2]}]}' > "$tmp/enh.json"
expect 0 "a closed enhancement window, then an enhancement" -- --scenario "$tmp/enh.json"
grep -q '{"id":"card_lantern_strike","level":2}' "$tmp/out" || { echo "FAIL: the chosen card goes up a level"; cat "$tmp/out"; failed=1; }
echo '{"style": "s0001", "node": {"kind": "Rest"}, "moves": [{"rest": "nap"}]}' > "$tmp/nap.json"
expect 3 "an unknown rest choice" -- --scenario "$tmp/nap.json"
echo '{"style": "s0001", "seed": 3, "hp": 1, "node": {"kind": "BossBattle"}}' > "$tmp/lost.json"
expect 0 "a lost battle ends the node" -- --scenario "$tmp/lost.json"
grep -q '"scene":"MapFailed"' "$tmp/out" || { echo "FAIL: a lost battle goes to MapFailed"; cat "$tmp/out"; failed=1; }
# The node ends with the battle: the run's end (which starts fresh slots) is the failure scene's.
grep -q '"deck":\["card_' "$tmp/out" && grep -q '"hp":0,' "$tmp/out" || { echo "FAIL: a lost battle keeps the run's records"; cat "$tmp/out"; failed=1; }
echo '{"style": "s0001", "node": {"kind": "Battle"}, "battleMoves": [{"play": "card_lantern_strike", "target": 3}]}' > "$tmp/bm.json"
expect 3 "a battle move that cannot be made" -- --scenario "$tmp/bm.json"

# The board hears the node's battle: two crabs killed count for the crab hunt.
expect 0 "a won battle against crabs" -- --scenario "$scenarios/battle_commissions.json"
grep -q '{"cleared":false,"id":"comm_crab_hunt","progress":2}' "$tmp/out" || { echo "FAIL: the crab hunt counts the battle's kills"; cat "$tmp/out"; failed=1; }

# What each node tells the hubs: the shop's price paid (the thrifty commission counts the three
# prices), a rest's heal, a confirmed enhancement (a closed window is none), a treasure opened and
# its money added.
hubs() {  # hubs SCENARIO EXPECTED...
  local scenario="$1"; shift
  expect 0 "the hubs hear $scenario" -- --scenario "$scenario"
  for want in "$@"; do
    grep -qF "$want" "$tmp/out" || { echo "FAIL: $scenario: $want"; cat "$tmp/out"; failed=1; }
  done
}
hubs "$scenarios/shop_buy.json" '{"cleared":false,"id":"comm_thrifty","progress":244}' '{"completed":true,"id":"Achievements_023","progress":1}'
hubs "$tmp/heal.json" '"achievements":[{"completed":true,"id":"Achievements_027","progress":1}]'
hubs "$tmp/enh.json" '"achievements":[{"completed":true,"id":"Achievements_026","progress":1}]'
hubs "$tmp/box.json" '{"completed":false,"id":"Achievements_005","progress":120}' '{"completed":false,"id":"Achievements_022","progress":1}'
expect 0 "a shop left without buying" -- --scenario "$scenarios/shop_leave.json"
grep -q '"achievements":\[\]' "$tmp/out" || { echo "FAIL: a shop left pays nothing"; cat "$tmp/out"; failed=1; }

echo '{"style": "s0001", "node": {"kind": "Shop"}, "hp": "full"}' > "$tmp/bad.json"
expect 1 "a malformed key" -- --scenario "$tmp/bad.json"
grep -q "'hp'" "$tmp/err" || { echo "FAIL: the message names the key"; cat "$tmp/err"; failed=1; }
echo '{"style": "s0001", "node": {"kind": "Castle"}}' > "$tmp/kind.json"
expect 1 "an unknown node kind" -- --scenario "$tmp/kind.json"
echo '{"style": "s0001", "node": {"kind": "Shop"}, "moves": [{"rest": "heal"}]}' > "$tmp/other.json"
expect 3 "a move of another node's kind" -- --scenario "$tmp/other.json"
grep -q '"shop":\[' "$tmp/out" || { echo "FAIL: the state before the refused move is printed"; failed=1; }
echo '{"style": "s0001", "node": {"kind": "Treasure"}, "moves": [{"leave": true}, {"leave": true}]}' > "$tmp/twice.json"
expect 3 "a move after leaving" -- --scenario "$tmp/twice.json"
expect 1 "no scenario" --

# Bad scenarios: a malformed one exits 1, a refused move 3, each with a message naming what is wrong.
# (2^32 and its kin would wrap to small numbers: slot 0, 20 HP.)
while IFS='|' read -r code want scenario; do
  printf '%s\n' "$scenario" > "$tmp/case.json"
  expect "$code" "$want" -- --scenario "$tmp/case.json"
  grep -qF -- "$want" "$tmp/err" || { echo "FAIL: $scenario: stderr lacks '$want'"; head -3 "$tmp/err"; failed=1; }
done <<'TABLE'
1|'hp' is out of range|{"style": "s0001", "hp": 4294967316, "node": {"kind": "Rest"}}
1|'maxHp' is out of range|{"style": "s0001", "maxHp": -2147483649, "node": {"kind": "Rest"}}
1|'seed' is out of range|{"style": "s0001", "seed": 18446744073709551615, "node": {"kind": "Rest"}}
1|'level' is out of range|{"style": "s0001", "deck": [{"id": "card_flare", "level": 4294967297}], "node": {"kind": "Rest"}}
1|'moves' entry 0: 'buy' is out of range|{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": 4294967296}]}
1|'moves' entry 1: 'card' is out of range|{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": 0}, {"buy": "Removal", "card": 4294967296}]}
1|'moves' entry 0: 'take' is out of range|{"style": "s0001", "seed": 3, "node": {"kind": "Treasure"}, "moves": [{"take": 4294967296}]}
1|'moves' entry 1: 'pick' is out of range|{"style": "s0001", "seed": 3, "node": {"kind": "Treasure"}, "moves": [{"open": true}, {"take": 0, "pick": -4294967296}]}
1|'moves' entry 0: 'cards' is out of range|{"style": "s0001", "seed": 3, "node": {"kind": "Rest"}, "moves": [{"rest": "enhance", "cards": [0, 4294967298]}]}
1|'moves' entry 0: 'confirm' must be true or false|{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": 0, "confirm": "no"}]}
1|unknown move 'remove'|{"style": "s0001", "seed": 7, "node": {"kind": "Shop"}, "moves": [{"remove": 0}]}
3|move 0: the purchase was refused (NotEnoughMoney)|{"style": "s0001", "seed": 7, "money": 0, "node": {"kind": "Shop"}, "moves": [{"buy": 0}, {"leave": true}]}
3|move 1: the purchase was refused (Unavailable)|{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": 6}, {"buy": 6}, {"leave": true}]}
3|move 0: the deck card 99 is out of range|{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": "Removal", "card": 99}]}
3|move 0: 'take' is no move of a Shop node|{"style": "s0001", "seed": 7, "node": {"kind": "Shop"}, "moves": [{"take": 0}]}
3|move 0: 'open' is no move of a Battle node|{"style": "s0001", "seed": 3, "node": {"kind": "Battle"}, "moves": [{"open": true}]}
3|move 0: the battle was lost, which ends the node|{"style": "s0001", "seed": 3, "hp": 1, "node": {"kind": "BossBattle"}, "moves": [{"leave": true}]}
TABLE
# A declined removal removes nothing.
echo '{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": "Removal", "card": 9, "confirm": false}, {"leave": true}]}' > "$tmp/keep.json"
expect 0 "a declined removal" -- --scenario "$tmp/keep.json"
grep -q '"money":400' "$tmp/out" && grep -q 'card_omen_sight' "$tmp/out" || { echo "FAIL: a declined removal keeps the card and the money"; cat "$tmp/out"; failed=1; }
# The refused purchase is in the state printed.
echo '{"style": "s0001", "seed": 7, "money": 400, "node": {"kind": "Shop"}, "moves": [{"buy": 6}, {"buy": 6}]}' > "$tmp/again.json"
expect 3 "a sold charm bought again" -- --scenario "$tmp/again.json"
grep -q '"buy":6,"paid":0,"result":"Unavailable"' "$tmp/out" || { echo "FAIL: a sold charm sells once"; cat "$tmp/out"; failed=1; }

# About 60,000 levels of nesting in the moves or the battle's moves: refused before they are copied.
for key in moves battleMoves; do
  python3 - "$tmp/deep.json" "$key" <<'PY'
import sys
n = 60000
open(sys.argv[1], "w").write('{"style": "s0001", "node": {"kind": "Battle"}, "%s": %s%s}' % (sys.argv[2], "[" * n, "]" * n))
PY
  expect 1 "deep nesting in $key" -- --scenario "$tmp/deep.json"
  grep -q "nests lists and objects deeper than 32 levels" "$tmp/err" || { echo "FAIL: $key: the nesting is named"; head -3 "$tmp/err"; failed=1; }
done
# Brackets (and escaped quotes) inside a text are no nesting.
python3 - "$tmp/text.json" <<'PY'
import json, sys
json.dump({"style": "s0001", "seed": 3, "node": {"kind": "Rest"}, "character": '[{"' * 100}, open(sys.argv[1], "w"))
PY
expect 1 "brackets in a text" -- --scenario "$tmp/text.json"
grep -q "'character' names no character" "$tmp/err" || { echo "FAIL: brackets in a text are text"; head -3 "$tmp/err"; failed=1; }

# A pipe (no writer) or a device as the scenario is refused at once, never waited on.
mkfifo "$tmp/fifo"
expect 1 "a pipe as the scenario" -- --scenario "$tmp/fifo"
grep -q "is a pipe, not a regular file" "$tmp/err" || { echo "FAIL: the pipe is named"; cat "$tmp/err"; failed=1; }
expect 1 "a device as the scenario" -- --scenario /dev/zero
grep -q "is a device, not a regular file" "$tmp/err" || { echo "FAIL: the device is named"; cat "$tmp/err"; failed=1; }

expect 0 "--help" -- --help
for want in "runsim --scenario FILE" "runsim --style ID --policy random|greedy --count N" --master --seed --difficulty \
            --json --help "Exit codes of a scenario" "3 a move was refused" "Exit codes of the runs" "4 the runs ended"; do
  grep -qF -- "$want" "$tmp/out" || { echo "FAIL: --help lacks '$want'"; failed=1; }
done

# An Event node plays its event to its end: the drawn one, a record's, or a scenario file's.
echo '{"style": "s0001", "seed": 7, "node": {"kind": "Event", "id": "event_lost_peddler"}, "moves": [{"choose": 3}]}' > "$tmp/event.json"
expect 0 "an event record played to its end" -- --scenario "$tmp/event.json"
grep -q '"battle":null' "$tmp/out" || { echo "FAIL: an event without a battle sets none"; cat "$tmp/out"; failed=1; }
grep -q '"scene":"Map"' "$tmp/out" || { echo "FAIL: the event returns to the map"; failed=1; }
grep -q 'Speaker_Peddler: Event_LostPeddler_004' "$tmp/out" || { echo "FAIL: the event's last line is shown"; cat "$tmp/out"; failed=1; }
grep -q 'stand-in' "$tmp/out" "$tmp/err" && { echo "FAIL: no stand-in plays the event"; failed=1; }
echo '{"name": "Event_fight", "commands": [{"type": "BattleSetCommand", "m_battleID": "battle_v1_b"}]}' > "$tmp/fight.json"
echo '{"style": "s0001", "seed": 7, "node": {"kind": "Event", "scenarioFile": "'"$tmp"'/fight.json"}}' > "$tmp/event_file.json"
expect 0 "a scenario file played as the node's event" -- --scenario "$tmp/event_file.json"
grep -q '"battle":"battle_v1_b"' "$tmp/out" || { echo "FAIL: the file's battle is set"; cat "$tmp/out"; failed=1; }
grep -q '"scene":"Battle"' "$tmp/out" || { echo "FAIL: the event goes on to its battle"; failed=1; }
for bad in '{"name": "Event_bad", "commands": [{"type": "JumpCommand", "m_targetLabel": "nowhere"}]}|no label "nowhere"' \
           '{"name": "Event_bad", "commands": [{"type": "FlyCommand"}]}|unknown command type' \
           '{"name": "Event_bad", "commands": [{"type": "WaitSecCommand", "m_wait": 1}]}|m_wait: no field' \
           '{"name": "Event_bad", "commands": [{"type": "BattleSetCommand", "m_battleID": "battle_nowhere"}]}|no battle' \
           '{"name": "Event_bad", "commands": [|not JSON'; do
  echo "${bad%%|*}" > "$tmp/bad_event.json"
  echo '{"style": "s0001", "seed": 7, "node": {"kind": "Event", "scenarioFile": "'"$tmp"'/bad_event.json"}}' > "$tmp/event_bad.json"
  expect 1 "a faulty scenario file: ${bad##*|}" -- --scenario "$tmp/event_bad.json"
  grep -q "bad_event.json: .*${bad##*|}" "$tmp/err" || { echo "FAIL: the checker's message names ${bad##*|}"; cat "$tmp/err"; failed=1; }
done
# A choice takes {"choose": i}; an unusable option exits 3 and a choice without a move 2, listing the options.
cat > "$tmp/choice.json" <<'JSON'
{"name": "Event_choice", "commands": [
  {"type": "SelectCommand", "m_selectDatas": [
    {"m_label": "poor", "m_textEntry": "opt_poor"},
    {"m_label": "rich", "m_textEntry": "opt_rich", "m_conditionDatas": [{"m_condition": 0, "m_fomula": 0, "m_conditionValue": "100"}]}]},
  {"type": "LabelCommand", "m_name": "poor"}, {"type": "SetTextBoxCommand", "m_textEntry": "went_poor"},
  {"type": "JumpCommand", "m_targetLabel": "end"},
  {"type": "LabelCommand", "m_name": "rich"}, {"type": "BattleSetCommand", "m_battleID": "battle_v1_b"},
  {"type": "LabelCommand", "m_name": "end"}]}
JSON
for case in '150|[{"choose": 1}]|0|"battle":"battle_v1_b"' '50|[{"choose": 0}]|0|went_poor' \
            '50|[{"choose": 1}]|3|option 1 is not a usable option' '150|[{"choose": 2}]|3|option 2 is not a usable option' \
            '150|[{"choose": 0}, {"choose": 0}]|3|move 1: the event has ended' '150|[]|2|waits for a choice'; do
  IFS='|' read -r money moves code want <<< "$case"
  echo '{"style": "s0001", "seed": 7, "money": '"$money"', "node": {"kind": "Event", "scenarioFile": "'"$tmp"'/choice.json"}, "moves": '"$moves"'}' > "$tmp/event_choice.json"
  expect "$code" "a choice with $money money and moves $moves" -- --scenario "$tmp/event_choice.json"
  grep -q -- "$want" "$tmp/out" "$tmp/err" || { echo "FAIL: $want"; cat "$tmp/out" "$tmp/err"; failed=1; }
done
grep -q '1: "opt_rich" -> rich' "$tmp/err" || { echo "FAIL: a choice waiting for its move lists the options"; cat "$tmp/err"; failed=1; }
# The wishing well's options follow the money: a purse of 100 is out of reach with 50.
echo '{"style": "s0001", "seed": 7, "money": 50, "node": {"kind": "Event", "id": "event_wishing_well"}, "moves": [{"choose": 2}]}' > "$tmp/well.json"
expect 3 "the wishing well's purse with 50 money" -- --scenario "$tmp/well.json"
echo '{"style": "s0001", "seed": 7, "money": 50, "node": {"kind": "Event", "id": "event_wishing_well"}, "moves": [{"choose": 1}]}' > "$tmp/well.json"
expect 0 "the wishing well's coin with 50 money" -- --scenario "$tmp/well.json"
grep -q '"money":40' "$tmp/out" || { echo "FAIL: the coin costs 10"; cat "$tmp/out"; failed=1; }
# The peddler takes a card for 30 (the headless deck window picks the first); with 20 the offer is out of reach.
echo '{"style": "s0001", "seed": 7, "money": 100, "node": {"kind": "Event", "id": "event_lost_peddler"}, "moves": [{"choose": 0}]}' > "$tmp/peddler.json"
expect 0 "the peddler's card removal with 100 money" -- --scenario "$tmp/peddler.json"
grep -q '"money":70' "$tmp/out" || { echo "FAIL: the removal costs 30"; cat "$tmp/out"; failed=1; }
grep -q 'カード削除: card_lantern_strike' "$tmp/out" || { echo "FAIL: the deck's first card goes"; cat "$tmp/out"; failed=1; }
echo '{"style": "s0001", "seed": 7, "money": 20, "node": {"kind": "Event", "id": "event_lost_peddler"}, "moves": [{"choose": 0}]}' > "$tmp/peddler.json"
expect 3 "the peddler's card removal with 20 money" -- --scenario "$tmp/peddler.json"
echo '{"style": "s0001", "seed": 7, "node": {"kind": "Event", "id": "event_nowhere"}}' > "$tmp/event_none.json"
expect 1 "an Event node naming no record" -- --scenario "$tmp/event_none.json"

# A whole run's record carries its HP.
expect 0 "one whole run" -- --style s0001 --policy greedy --count 1 --seed 1 --json
grep -qE '^\{.*"hp":[0-9]+,.*"maxHp":[1-9][0-9]*,' "$tmp/out" || { echo "FAIL: the record carries hp and maxHp"; cat "$tmp/out"; failed=1; }

exit $failed
