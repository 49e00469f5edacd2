#!/usr/bin/env bash
# zelt_scene_soak from the command line: a sound random run (the in-run menu's windows and settings,
# the home's books and settings visited), the same run again (also without
# fast-forward, so the player's idle frames let none of its moves slip), a run cut by its
# step bound, screenshots along the run (the same run), and bad switches.
#   scene_soak_test.sh ZELT_SCENE_SOAK
set -u
soak="$1"
tmp=$(mktemp -d) || { echo "FAIL: no temporary folder (TMPDIR=${TMPDIR:-})"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
failed=0
run() {  # run CODE DESCRIPTION -- ARGS...
  local code="$1" what="$2"
  shift 3
  "$soak" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  if [ "$got" != "$code" ]; then
    echo "FAIL: $what: exit $got, expected $code"; grep '^seed' "$tmp/err" | head -5; failed=1
  fi
}

run 0 "a random run from the title back home" -- --seed 2 --trace "$tmp/first.txt"
grep -q '^seed 2: sound, [1-9][0-9]* nodes' "$tmp/out" || { echo "FAIL: the run passes nodes"; cat "$tmp/out"; failed=1; }
grep -q '^run end in ' "$tmp/first.txt" || { echo "FAIL: the trace holds the run's end"; failed=1; }
grep -q '^---- final save ----$' "$tmp/first.txt" || { echo "FAIL: the trace ends with the final save"; failed=1; }
grep -q '^seed 2 in-run menu visits [1-9]' "$tmp/out" || { echo "FAIL: the run visits the in-run menu"; cat "$tmp/out"; failed=1; }
for button in Map/MENU_BUTTON_CONFIG Map/MENU_BUTTON_CLOSE Home/Button_Home_Setting Home/Home_History_Story Home/Home_History_CharaBook; do
  grep -q "^seed 2 pressed:.* $button\( \|$\)" "$tmp/out" || { echo "FAIL: the run presses $button"; failed=1; }
done
run 0 "the same seed again" -- --seed 2 --trace "$tmp/second.txt"
cmp -s "$tmp/first.txt" "$tmp/second.txt" || { echo "FAIL: the same seed plays the same run"; diff "$tmp/first.txt" "$tmp/second.txt" | head -5; failed=1; }

run 0 "the same run without fast-forward" -- --seed 2 --every-frame --trace "$tmp/every.txt"
cmp -s "$tmp/first.txt" "$tmp/every.txt" || { echo "FAIL: fast-forward changes the run"; diff "$tmp/first.txt" "$tmp/every.txt" | head -5; failed=1; }

run 0 "the same run with screenshots" -- --seed 2 --shots "$tmp/shots" --trace "$tmp/shots.txt"
cmp -s "$tmp/first.txt" "$tmp/shots.txt" || { echo "FAIL: screenshots change the run"; diff "$tmp/first.txt" "$tmp/shots.txt" | head -5; failed=1; }
ls "$tmp/shots" | grep -q '^[0-9][0-9][0-9]-Map-choice\.png$' || { echo "FAIL: the map is shot before its choice"; ls "$tmp/shots" | head; failed=1; }
ls "$tmp/shots" | grep -q '^[0-9][0-9][0-9]-Battle\.png$' || { echo "FAIL: a battle is shot"; failed=1; }
first=$(ls "$tmp/shots" | head -1)
[ "$(head -c 8 "$tmp/shots/$first" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || { echo "FAIL: the shots are PNGs"; failed=1; }

run 2 "a run past its step bound" -- --seed 2 --max-steps 60
grep -q '^seed 2: no end within 60 steps (in [A-Za-z]*)$' "$tmp/err" || { echo "FAIL: the bound and the scene are named"; grep '^seed' "$tmp/err"; failed=1; }

run 1 "no seed" -- --max-steps 10
run 1 "an unknown switch" -- --seed 1 --speed 3
run 1 "a seed that is no number" -- --seed x
exit $failed
