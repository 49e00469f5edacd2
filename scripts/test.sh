#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
# PRESET=asan selects the sanitizer build; ZELT_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-default}"
bash scripts/setup.sh
cmake --preset "$preset" -DZELT_WERROR="${ZELT_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
