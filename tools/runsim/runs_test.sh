#!/usr/bin/env bash
# runsim's whole runs from the command line: replays, determinism, the argument checks and the greedy
# player's clears of the sample dungeon.
#   runs_test.sh RUNSIM
set -u
sim="$1"
tmp=$(mktemp -d) || { echo "FAIL: no temporary folder (TMPDIR=${TMPDIR:-})"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
failed=0
# Exit 4 is an error line of the content's battles (not of the runs); a fault of a run is 2.
runs() {  # runs OUT ARGS...: the batch's stdout in OUT
  local out="$1"; shift
  "$sim" "$@" > "$out" 2> "$tmp/err"
  local got=$?
  if [ "$got" != 0 ] && [ "$got" != 4 ]; then echo "FAIL: runsim $*: exit $got"; tail -5 "$tmp/err"; failed=1; fi
  grep -q '^runsim: run ' "$tmp/err" && { echo "FAIL: runsim $*: a run stopped on a fault"; grep '^runsim:' "$tmp/err" | head -3; failed=1; }
}

# The same seed prints the same records; run i replays alone with --seed S+i --count 1.
for policy in greedy random; do
  runs "$tmp/a" --style s0001 --policy $policy --count 6 --seed 20 --json
  runs "$tmp/b" --style s0001 --policy $policy --count 6 --seed 20 --json
  [ "$(head -6 "$tmp/a")" = "$(head -6 "$tmp/b")" ] || { echo "FAIL: $policy: one seed, two sets of records"; failed=1; }
  [ "$(grep -c '^{' "$tmp/a")" = 6 ] || { echo "FAIL: $policy: one record per run"; cat "$tmp/a"; failed=1; }
  for i in 0 3 5; do
    runs "$tmp/one" --style s0001 --policy $policy --count 1 --seed $((20 + i)) --json
    [ "$(head -1 "$tmp/one")" = "$(sed -n "$((i + 1))p" "$tmp/a")" ] || { echo "FAIL: $policy: run $i does not replay alone"; failed=1; }
  done
  grep -q "\"seed\":25" "$tmp/a" || { echo "FAIL: $policy: the record names its seed"; failed=1; }
  grep -vq '"result":"\(Clear\|Failed\|Retired\)"' <(head -6 "$tmp/a") && { echo "FAIL: $policy: a result outside Clear, Failed, Retired"; failed=1; }
  tail -1 "$tmp/a" | grep -qE '^runs 6, clears [0-9]+, mean floors [0-9.]+, [0-9.]+ runs/s, [0-9.]+ us/decision' ||
    { echo "FAIL: $policy: the summary line"; tail -1 "$tmp/a"; failed=1; }
done

# A record's fields: a failed run passed fewer floors than a clear, and a clear passed every area.
runs "$tmp/g" --style s0001 --policy greedy --count 100 --seed 1 --json
clears=$(grep -c '"result":"Clear"' "$tmp/g")
# The greedy player clears the sample dungeon now and then (10 of these 100 when this was written):
# a floor under that figure, so that a content or battle change that makes it unwinnable shows.
[ "$clears" -ge 5 ] || { echo "FAIL: greedy cleared $clears of 100 runs (at least 5 expected)"; failed=1; }
grep '"result":"Clear"' "$tmp/g" | grep -vq '"floors":14,' && { echo "FAIL: a clear passes the seven levels of both areas"; failed=1; }
grep '"result":"Failed"' "$tmp/g" | grep -q '"floors":14,' && { echo "FAIL: a failed run did not pass every level"; failed=1; }

# The difficulty reaches the new-run set-up: Easy equips its charm.
runs "$tmp/e" --style s0001 --policy greedy --count 1 --seed 3 --difficulty Easy --json
grep -q '"charm_acorn"' "$tmp/e" || { echo "FAIL: --difficulty Easy equips its charm"; cat "$tmp/e"; failed=1; }

# A battle that runs into the frame bound (here a bound of 300 frames, which no battle ends in) ends
# its run as retired with its error, the battle torn down mid-turn; the batch goes on, prints every
# record and exits 2.
"$sim" --style s0001 --policy greedy --count 3 --seed 1251 --max-battle-frames 300 --json > "$tmp/bound" 2> "$tmp/err"
got=$?
[ "$got" = 2 ] || { echo "FAIL: a run past the frame bound: exit $got, expected 2"; tail -3 "$tmp/err"; failed=1; }
[ "$(grep -c '^{' "$tmp/bound")" = 3 ] || { echo "FAIL: a run past the frame bound: one record per run"; cat "$tmp/bound"; failed=1; }
grep '"seed":1252' "$tmp/bound" | grep -q '"error":"the battle [a-z0-9_]* did not end".*"result":"Retired"' ||
  { echo "FAIL: the stopped run's record names its error"; grep '"seed":1252' "$tmp/bound"; failed=1; }
grep -q '^runsim: run 1 (seed 1252): the battle [a-z0-9_]* did not end' "$tmp/err" ||
  { echo "FAIL: the stopped run is named on stderr"; cat "$tmp/err"; failed=1; }

# Bad arguments: exit 1 with a message naming what is wrong, and nothing on stdout.
while IFS='|' read -r want args; do
  # shellcheck disable=SC2086
  "$sim" $args > "$tmp/out" 2> "$tmp/err"
  got=$?
  [ "$got" = 1 ] || { echo "FAIL: runsim $args: exit $got, expected 1"; failed=1; }
  grep -qF -- "$want" "$tmp/err" || { echo "FAIL: runsim $args: stderr lacks '$want'"; head -3 "$tmp/err"; failed=1; }
  [ -s "$tmp/out" ] && { echo "FAIL: runsim $args: printed on stdout"; failed=1; }
done <<'TABLE'
bad value for --count|--style s0001 --policy greedy --count 0
bad value for --count|--style s0001 --policy greedy --count 12x
bad value for --count|--style s0001 --policy greedy --count -3
bad value for --max-battle-frames|--style s0001 --policy greedy --count 1 --max-battle-frames 0
bad value for --max-battle-frames|--style s0001 --policy greedy --count 1 --max-battle-frames 4294967297
bad value for --seed|--style s0001 --policy greedy --count 1 --seed 1.5
bad value for --seed|--style s0001 --policy greedy --count 1 --seed 99999999999
runs past the largest seed|--style s0001 --policy greedy --count 2 --seed 2147483647
unknown policy|--style s0001 --policy clever --count 1
--policy random|greedy is missing|--style s0001 --count 1
--style ID is missing|--policy random --count 1
--count N is missing|--style s0001 --policy random
missing value for --seed|--style s0001 --policy random --count 1 --seed
unknown switch|--style s0001 --policy random --count 1 --fast
names no style|--style s9999 --policy random --count 1
names no difficulty|--style s0001 --policy random --count 1 --difficulty Nightmare
names no difficulty|--style s0001 --policy random --count 1 --difficulty Default
cannot be read|--style s0001 --policy random --count 1 --master /nonexistent/master.bytes
is a folder|--style s0001 --policy random --count 1 --master /tmp
TABLE

exit $failed
