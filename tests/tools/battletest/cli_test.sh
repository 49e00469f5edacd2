#!/usr/bin/env bash
# battletest from the command line: bad switches and scripts end with exit 1 and their reason, never
# with a signal, and the game's switches are taken (or refused with a reason).
#   cli_test.sh BATTLETEST
set -u
tool="$1"
failed=0
source "$(dirname "$0")/../../cli_support.sh"
expect() { local code="$1" what="$2"; shift 3; run_expecting "$code" "$what" -- "$tool" "$@"; }

expect 1 "a missing script" -- --headless --script "$tmp/none.json"
said "Input script: $tmp/none.json cannot be read"
printf '[{"frame": 10, "press": "Keyboard/Ent' > "$tmp/truncated.json"
expect 1 "a truncated script" -- --headless --script "$tmp/truncated.json"
said "Input script: not a JSON array"
echo '[{"frame": 10, "press": "Keyboard/Nope"}]' > "$tmp/unknown.json"
expect 1 "an unknown control" -- --headless --script "$tmp/unknown.json"
said "Keyboard/Nope"
python3 -c 'import json; print(json.dumps([{"frame": 1, "press": "Keyboard/" + "x" * 5000 + "\u0000"}]))' > "$tmp/huge.json"
expect 1 "a huge unknown control" -- --headless --script "$tmp/huge.json"
said 'xxx..."'
[ "$(wc -c < "$tmp/err")" -lt 400 ] || { echo "FAIL: the huge control path is echoed whole"; failed=1; }
expect 1 "a script naming a folder" -- --headless --script "$tmp"
said "is a folder"
expect 1 "a device as the script" -- --headless --script /dev/zero
said "is a device, not a regular file"
expect 1 "a bad seed" -- --headless --seed 1e3
said "Invalid value for --seed"
expect 1 "an unknown battle" -- --headless --battle $'nope\x01'
said 'unknown battle "nope\x01"'
expect 1 "an unknown special card" -- --headless --special-card nope
said 'unknown special card "nope"'
expect 1 "--data-dir is refused" -- --headless --data-dir "$tmp/data"
said "--data-dir is not taken"
[ ! -e "$tmp/data" ] || { echo "FAIL: --data-dir made its folder"; failed=1; }
expect 0 "--help" -- --help
grep -q -- "--fail-on-error" "$tmp/out" && grep -q "Not taken: --data-dir" "$tmp/out" && grep -q "^Exit codes:" "$tmp/out" \
  || { echo "FAIL: --help names the switches and exit codes"; cat "$tmp/out"; failed=1; }
[ ! -s "$tmp/err" ] || { echo "FAIL: --help started something"; head -5 "$tmp/err"; failed=1; }
# --log and --fail-on-error as in the game: a short run that does not end its battle.
expect 2 "a run cut short, logged to a file" -- --headless --frames 30 --fail-on-error --log "$tmp/run.log"
grep -q "battletest: battle " "$tmp/run.log" || { echo "FAIL: --log writes the log"; failed=1; }
grep -q "did not end within" "$tmp/run.log" || { echo "FAIL: the log file has the last lines"; tail -3 "$tmp/run.log"; failed=1; }
# A whole battle played at random: the bindings' composites are known when the bindings are read, and
# after the battle nothing it loaded is still held.
expect 0 "a whole battle" -- --headless --log "$tmp/whole.log"
grep -q "unknown composite" "$tmp/whole.log" && { echo "FAIL: the bindings were read before their composites"; grep -m3 "unknown composite" "$tmp/whole.log"; failed=1; }
grep -q "Leak Check." "$tmp/whole.log" || { echo "FAIL: no leak check after the battle"; failed=1; }
grep -q "Leak Asset:" "$tmp/whole.log" && { echo "FAIL: the battle left assets held"; grep -m5 "Leak Asset:" "$tmp/whole.log"; failed=1; }
exit $failed
