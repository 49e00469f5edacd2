#!/usr/bin/env bash
# The nightly soak: builds runsim under the sanitizers (the asan preset) and plays 2,000 whole runs over
# every style, both players and every difficulty (tests/run/soak/runsim_batch.sh). CI plays a part of it.
#   nightly-soak.sh [--runs N] [--seed S] [--jobs J]
# The seed defaults to the date (YYYYMMDD), so each night plays other runs; a failing combination's
# line gives its seeds, and `runsim --style ... --seed S+i --count 1` under build/asan replays run i.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=2000
seed=$(date -u +%Y%m%d)
jobs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: nightly-soak.sh [--runs N] [--seed S] [--jobs J]" >&2; exit 1 ;;
  esac
done
bash scripts/setup.sh
# A sanitizer compile peaks at about 1.5 GB.
build_jobs=$(bash scripts/jobs.sh 1572864)
cmake --preset asan -DZELT_WERROR="${ZELT_WERROR:-OFF}" >/dev/null
cmake --build --preset asan -j "$build_jobs" --target runsim
echo "nightly soak: $runs runs from seed $seed"
bash tests/run/soak/runsim_batch.sh build/asan "$runs" "$seed" $jobs
