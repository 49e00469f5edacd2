#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (try --help or --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zelt
exec ./build/default/zelt "$@"
