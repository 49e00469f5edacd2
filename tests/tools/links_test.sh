#!/usr/bin/env bash
# A headless simulator (battlesim, runsim) plays without a window or a speaker: it must load no display,
# sound, font or image library, directly or through another library. Usage: links_test.sh <program>
set -u
bin="$1"
if ! libs=$(ldd "$bin" 2>&1); then
  echo "ldd failed on $bin: $libs"
  exit 1
fi
bad=$(printf '%s\n' "$libs" | grep -Ei 'libSDL2|libX11|libxcb|libpulse|libasound|libwayland|libfreetype|libpng' || true)
if [ -n "$bad" ]; then
  echo "$(basename "$bin") loads libraries it must not:"
  printf '%s\n' "$bad"
  exit 1
fi
echo "ok"
