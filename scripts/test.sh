#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
# PRESET=asan selects the sanitizer build; ZELT_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-default}"
bash scripts/setup.sh
cmake --preset "$preset" -DZELT_WERROR="${ZELT_WERROR:-OFF}" >/dev/null
# Keep parallel compiles within memory: the largest batches peak at about 1.5 GB (1.7 GB with
# sanitizers), so 2 GB each.
jobs=$(bash scripts/jobs.sh 2097152)
# The sanitizer build makes only what its tests and the soak run.
targets=()
[ "$preset" = asan ] && targets=(--target test_programs)
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
# Tests name their scratch folders after themselves: each build's suite gets a temporary folder of
# its own, so that two builds' suites can run at the same time.
export TMPDIR="$PWD/build/$preset/test-tmp"
mkdir -p "$TMPDIR"
ctest --preset "$preset"
