#!/usr/bin/env bash
# runsim from the command line: its exit codes and what it prints.
#   cli_test.sh RUNSIM SCENARIO_DIR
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

expect 0 "a shop left after its draw" -- --scenario "$scenarios/shop_leave.json"
grep -q '"kind":"Removal","price":' "$tmp/out" || { echo "FAIL: the removal service is listed"; failed=1; }
grep -q '"scene":"Map"' "$tmp/out" || { echo "FAIL: a left shop goes back to the map"; failed=1; }
first=$(cat "$tmp/out")
expect 0 "the same seed again" -- --scenario "$scenarios/shop_leave.json"
[ "$(cat "$tmp/out")" = "$first" ] || { echo "FAIL: the same seed gives the same shop"; failed=1; }

# The shop's moves: a card, a charm (once only), the removal of the deck's last card, a declined buy.
expect 0 "a shop's purchases" -- --scenario "$scenarios/shop_buy.json"
grep -q '"money":156' "$tmp/out" || { echo "FAIL: 400 less 80, 89 and 75"; cat "$tmp/out"; failed=1; }
grep -q '"charms":\["charm_teapot"\]' "$tmp/out" || { echo "FAIL: the charm is equipped"; failed=1; }
grep -q '"card_sweeping_arc"\]' "$tmp/out" || { echo "FAIL: the card ends the deck"; failed=1; }
grep -q '"deck":\[[^]]*card_omen_sight' "$tmp/out" && { echo "FAIL: the removed card left the deck"; failed=1; }
grep -q '"buy":6,"paid":0,"result":"Unavailable"' "$tmp/out" || { echo "FAIL: a sold charm sells once"; failed=1; }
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

exit $failed
