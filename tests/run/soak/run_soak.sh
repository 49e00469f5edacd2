#!/usr/bin/env bash
# The run soak: seeded random whole runs through runsim and through the game's scenes (the scene
# player), each within a bound, failing on a crash, a hang, a sanitizer report (leaks included), an
# error log line, a placeholder scene, a deck that does not match a node's logged gains and removals,
# or HP out of (0, max] after a node (the last two the scene player checks itself). The scene runs
# between them press every kind of button the scenes offer (the list below), visit the in-run menu
# (its windows and settings, back to the run) and, home after the run, each book and the settings.
#   run_soak.sh BUILD_DIR [RUNSIM_COUNT] [SCENE_RUNS]
# SCENE_RUNS: a list of seeds, each with the random battle player or, as SEED:greedy, the greedy one
# (which goes deeper into a run), e.g. "2 4:greedy".
set -u
build="$1"
count="${2:-36}"
scene_runs="${3:-4 3:greedy}"
tmp=$(mktemp -d) || { echo "FAIL: no temporary folder (TMPDIR=${TMPDIR:-})"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
failed=0
report='^\[error\]|\[exception\]|runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer'

# A run that ends by itself with code 0 and nothing alarming on stderr.
check() {  # check WHAT CODE ERRFILE
  local what="$1" code="$2" err="$3"
  if [ "$code" = 124 ]; then echo "FAIL: $what hung"; failed=1
  elif [ "$code" != 0 ]; then echo "FAIL: $what exited $code"; failed=1
  elif grep -qE "$report" "$err"; then echo "FAIL: $what reported:"; failed=1
  else return 0
  fi
  grep -E "$report" "$err" | head -5
  tail -15 "$err"
  return 1
}

# The game's scenes, played by the random scene player from the title back home: every run starts now
# and plays beside runsim's; each is checked once all have ended.
scene_pids=()
scene_names=()
for run in $scene_runs; do
  seed="${run%%:*}"
  battles=random
  [ "$run" != "$seed" ] && battles="${run#*:}"
  timeout 300 "$build/zelt_scene_soak" --seed "$seed" --battles "$battles" --max-steps 8000 \
    > "$tmp/scene-$run.out" 2> "$tmp/scene-$run.err" &
  scene_pids+=($!)
  scene_names+=("seed $seed ($battles battles)")
done

# runsim: whole runs at random from a new player's save, one JSON record a run.
sim="$build/tools/runsim"
timeout 300 "$sim" --style s0001 --policy random --count "$count" --seed 17 --json > "$tmp/runs.json" 2> "$tmp/runs.err"
code=$?
if [ "$code" = 1 ] && grep -q "usage: runsim --scenario" "$tmp/runs.err"; then
  # A runsim without whole runs: its single-node scenarios instead.
  for scenario in "$(dirname "$0")/../../../tools/runsim/scenarios/"*.json; do
    timeout 60 "$sim" --scenario "$scenario" > "$tmp/node.json" 2> "$tmp/node.err"
    code=$?
    # 2: the node waits for moves the scenario does not have; still a sound stop.
    [ "$code" = 2 ] && code=0
    check "runsim $(basename "$scenario")" "$code" "$tmp/node.err" && echo "runsim $(basename "$scenario"): ok"
  done
elif check "runsim --count $count" "$code" "$tmp/runs.err"; then
  records=$(grep -c '^{' "$tmp/runs.json")
  ended=$(grep -cE '"result": *"(Clear|Failed|Retired)"' "$tmp/runs.json")
  if [ "$records" != "$count" ] || [ "$ended" != "$count" ]; then
    echo "FAIL: runsim printed $records records, $ended of them ended, for $count runs"; failed=1
  fi
  # The summary line (runs, clears, floors, speed), wherever runsim prints it.
  echo "runsim: $( (grep -v '^{' "$tmp/runs.json"; cat "$tmp/runs.err") | grep -v '^$' | tail -1)"
fi

# The kinds of button the scene runs must have pressed between them, as "scene/button" patterns of
# their "pressed:" lines.
kinds='
node choice=Map/node:
reward take=/Reward[0-9]
reward pick=/Choice[0-9]
reward skip=/SkipButton
next=/NextButton
dialog answer=/Button0
card pick=/DeckCardUI
shop buy=Shop/ProductButton_
shop removal=Shop/CardRemovalButton
shop leave=Shop/ShopCloseButton
rest heal=Rest/RestButton
rest enhance=Rest/CardEnhanceButton
treasure=Treasure/OpenButton
divination=Divination/DivinationButton
event choice=Event/SelectButton
event text=Event/-
title=Title/Button0
difficulty=Home/Difficulty_
style=Home/DivinerButton
home run=Home/Button_Home_Dungeon
home books=Home/Button_Home_History
home settings=Home/Button_Home_Setting
book story=Home/Home_History_Story
book play record=Home/Home_History_PlayRecord
book cards=Home/Home_History_CardBook
book charms=Home/Home_History_CharmBook
book characters=Home/Home_History_CharaBook
menu deck=/MENU_BUTTON_DECK
menu charms=/MENU_BUTTON_CHARM
menu map=/MENU_BUTTON_MAP
menu commissions=/MENU_BUTTON_COMMISSION
menu settings=/MENU_BUTTON_CONFIG
menu close=/MENU_BUTTON_CLOSE
'

i=0
for run in $scene_runs; do
  wait "${scene_pids[$i]}"
  code=$?
  grep '^seed ' "$tmp/scene-$run.err" | head -10
  check "the scene soak, ${scene_names[$i]}" "$code" "$tmp/scene-$run.err" && grep -v ' pressed:' "$tmp/scene-$run.out"
  i=$((i + 1))
done
# Across the scene runs (when they ran): every kind of button pressed.
pressed=$(grep -h '^seed [0-9]* pressed:' "$tmp"/scene-*.out 2>/dev/null | sed 's/^seed [0-9]* pressed://' | tr ' ' '\n' | sort -u)
if [ -n "$pressed" ]; then
  missed=""
  while IFS='=' read -r kind pattern; do
    [ -z "$kind" ] && continue
    echo "$pressed" | grep -q -- "$pattern" || missed="$missed, $kind ($pattern)"
  done <<< "$kinds"
  if [ -n "$missed" ]; then echo "FAIL: the scene runs pressed no button of these kinds: ${missed#, }"; failed=1
  else echo "the scene runs pressed every kind of button ($(echo "$kinds" | grep -c =) kinds)"
  fi
fi
exit $failed
