#!/usr/bin/env bash
# battlesim plays battles headless: it must load no display, sound, font or image library, directly or
# through another library. Usage: links_test.sh <battlesim>
set -u
bin="$1"
if ! libs=$(ldd "$bin" 2>&1); then
  echo "ldd failed on $bin: $libs"
  exit 1
fi
bad=$(printf '%s\n' "$libs" | grep -Ei 'libSDL2|libX11|libxcb|libpulse|libasound|libwayland|libfreetype|libpng' || true)
if [ -n "$bad" ]; then
  echo "battlesim loads libraries it must not:"
  printf '%s\n' "$bad"
  exit 1
fi
echo "ok"
