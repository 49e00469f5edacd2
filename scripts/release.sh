#!/usr/bin/env bash
# Builds battlesim and runsim for speed, into build/release/tools/: a build with profile counters plays
# a fixed table of battles, and the release build is optimised from what they counted and across files.
# Both builds play the same battles and runs to the same end; only their speed differs.
#   release.sh [--no-profile]
# --no-profile skips the counting build and its training: the release build is then optimised across
# files only, in a third of the time (CI checks that build).
# ZELT_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
profiled=1
case "${1:-}" in
  "") ;;
  --no-profile) profiled=0 ;;
  *) echo "usage: release.sh [--no-profile]" >&2; exit 1 ;;
esac
bash scripts/setup.sh
# A batch of files compiled with counters peaks at about 1.4 GB; the optimising link runs its parts
# side by side, at under 1 GB each.
jobs=$(bash scripts/jobs.sh 2097152)
if [ "$profiled" = 0 ]; then
  cmake --preset release -DZELT_WERROR="${ZELT_WERROR:-OFF}" -DZELT_PGO= >/dev/null
  cmake --build --preset release -j "$jobs" --target battlesim runsim
  # The next profiled build starts clean: no object may keep code built without the counters.
  rm -rf build/release/pgo-profile-used
  exit 0
fi
cmake --preset pgo-train -DZELT_WERROR="${ZELT_WERROR:-OFF}" >/dev/null
cmake --build --preset pgo-train -j "$jobs" --target battlesim runsim

# Training: every sample battle with both styles and both policies, a long batch of the first, and
# whole runs of both styles and policies.
# A fresh profile each time, so that no counts of an older build are summed in.
profile=build/pgo-profile
rm -rf "$profile"
train=build/pgo-train/tools
# Some counters follow addresses (pointer-keyed tables): with the same layout every time, the same
# training gives the same profile, and an unchanged object keeps its cached build.
fixed=()
setarch -R true 2>/dev/null && fixed=(setarch -R)
battles=$(bash scripts/content-ids.sh Battle)
styles=$(bash scripts/content-ids.sh Style)
for battle in $battles; do
  for style in $styles; do
    for policy in random greedy; do
      "${fixed[@]}" "$train/battlesim" --battle "$battle" --style "$style" --policy "$policy" --count 20 --seed 3 >/dev/null
    done
  done
done
"${fixed[@]}" "$train/battlesim" --battle battle_v1_a --style s0001 --policy random --count 500 --seed 1 >/dev/null
# Whole runs too, so that what a run does between its battles is laid out as hot as the battles.
for style in $styles; do
  for policy in random greedy; do
    "${fixed[@]}" "$train/runsim" --style "$style" --policy "$policy" --count 250 --seed 3 >/dev/null
  done
done
[ -n "$(ls -A "$profile" 2>/dev/null)" ] || { echo "release: the training wrote no profile" >&2; exit 1; }

cmake --preset release -DZELT_WERROR="${ZELT_WERROR:-OFF}" -DZELT_PGO=use >/dev/null
# The build does not know which objects read which counters: each object whose counters changed since
# it was built is removed, so that it is made again. One training gives the next one's counters unless
# the code changed, but for battlesim's main file's.
used=build/release/pgo-profile-used
if [ -d "$used" ]; then
  for f in "$profile"/*.gcda "$used"/*.gcda; do
    name=$(basename "$f")
    cmp -s "$profile/$name" "$used/$name" && continue
    rm -f "build/release/$(echo "${name%.gcda}.o" | tr '#' '/')"
  done
else
  cmake --build --preset release --target clean >/dev/null
fi
cmake --build --preset release -j "$jobs" --target battlesim runsim
rm -rf "$used"
cp -r "$profile" "$used"
