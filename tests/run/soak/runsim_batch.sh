#!/usr/bin/env bash
# A batch of seeded whole runs through runsim over every style, both players and every difficulty of
# the content, TOTAL runs in all, shared evenly between the combinations (the first ones take one more
# when it does not divide). Each combination is one runsim batch from seed SEED; it fails on an exit
# other than 0 (a run stopped on a fault, an error logged), a sanitizer report (leaks included), a hang,
# or fewer ended records than runs.
#   runsim_batch.sh BUILD_DIR TOTAL [SEED] [JOBS]
# JOBS batches run side by side (default: the cores, at most 4).
set -u
build="$1"
total="$2"
seed="${3:-1}"
cores=$(nproc)
jobs="${4:-$((cores < 4 ? cores : 4))}"
here="$(cd "$(dirname "$0")" && pwd)"
ids="$here/../../../scripts/content-ids.sh"
sim="$build/tools/runsim"
tmp=$(mktemp -d) || { echo "FAIL: no temporary folder (TMPDIR=${TMPDIR:-})"; exit 1; }
trap 'rm -rf "$tmp"' EXIT
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
report='^\[error\]|\[exception\]|runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer'

combos=()
for style in $(bash "$ids" Style); do
  for policy in random greedy; do
    # The difficulties, in the table's order (DifficultyInfo has no ID column).
    for difficulty in $(grep -o '"Difficulty": *"[^"]*"' "$here/../../../content/master/DifficultyInfo.json" |
                        sed 's/.*"\([^"]*\)"$/\1/'); do
      combos+=("$style $policy $difficulty")
    done
  done
done
n=${#combos[@]}
if [ "$total" -lt "$n" ]; then
  echo "runsim_batch: $total runs cannot cover the $n combinations"; exit 1
fi

# play INDEX COUNT: one combination's batch, its exit code in $tmp/INDEX.code.
play() {
  local i="$1" count="$2" style policy difficulty
  read -r style policy difficulty <<< "${combos[$i]}"
  # A run takes well under 10 s under the sanitizers; a batch far past that hangs.
  timeout $((60 + 10 * count)) "$sim" --style "$style" --policy "$policy" --difficulty "$difficulty" \
    --count "$count" --seed "$seed" --json > "$tmp/$i.out" 2> "$tmp/$i.err"
  echo $? > "$tmp/$i.code"
}

started=$SECONDS
running=0
for ((i = 0; i < n; i++)); do
  count=$((total / n + (i < total % n ? 1 : 0)))
  echo "$count" > "$tmp/$i.count"
  play "$i" "$count" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
for ((i = 0; i < n; i++)); do
  what="runsim ${combos[$i]}"
  code=$(cat "$tmp/$i.code")
  count=$(cat "$tmp/$i.count")
  records=$(grep -c '^{' "$tmp/$i.out")
  ended=$(grep -cE '"result": *"(Clear|Failed|Retired)"' "$tmp/$i.out")
  problem=""
  if [ "$code" = 124 ]; then problem="hung"
  elif [ "$code" != 0 ]; then problem="exited $code"
  elif grep -qE "$report" "$tmp/$i.err"; then problem="reported"
  elif [ "$records" != "$count" ] || [ "$ended" != "$count" ]; then
    problem="printed $records records, $ended of them ended, for $count runs"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $what (seeds $seed to $((seed + count - 1))): $problem"
    grep -E "$report|^runsim: run" "$tmp/$i.err" | head -5
    tail -15 "$tmp/$i.err"
    failed=1
  else
    echo "$what: $(grep -v '^{' "$tmp/$i.out" | tail -1)"
  fi
done
echo "runsim batch: $total runs in $((SECONDS - started)) s, $([ "$failed" = 0 ] && echo ok || echo FAILED)"
exit $failed
