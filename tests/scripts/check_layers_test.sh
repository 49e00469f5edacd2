#!/usr/bin/env bash
# check-layers.sh on small fixture trees: each case writes a few headers into a tree whose layer tables
# are below, and says whether the check must pass or refuse it (with a word its message must hold).
# Usage: check_layers_test.sh <check-layers.sh>
set -u
check="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/check-layers-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Two engine modules, and game folders: core (1), three of rank 5 and one of rank 6.
write_doc() {
  mkdir -p "$1/docs"
  cat >"$1/docs/engine.md" <<'EOF'
# Engine

## 2. Module map

| Module | Contents | Uses | Wraps |
| --- | --- | --- | --- |
| `runtime` | basics | — | — |
| `scene` | nodes | runtime | — |

### 2.1 Game layers

| Rank | Folders | Contents |
| --- | --- | --- |
| 1 | `core` | the core |
| 5 | `run/a`, `run/b` | rules |
| 5 | `run/c` | more rules |
| 5 | `run/a/sub` | a part of run/a in a library of its own |
| 6 | `home` | the home |

| Battle folder | Battle rank | Contents |
| --- | --- | --- |
| `battle/flow` | 1 | the flow |

## 3. Modules
EOF
}

# "file:include" pairs; every file gets its includes, every included header exists. The libraries
# (src/CMakeLists.txt) are $libraries, none when it is empty.
libraries=""
make_tree() {
  local dir="$1"; shift
  write_doc "$dir"
  mkdir -p "$dir/src"
  [ -z "$libraries" ] || printf '%s\n' "$libraries" >"$dir/src/CMakeLists.txt"
  mkdir -p "$dir/src/engine/runtime" "$dir/src/engine/scene" "$dir/src/core"
  : >"$dir/src/engine/runtime/Log.h"
  : >"$dir/src/core/Util.h"
  local pair file inc
  for pair in "$@"; do
    file="${pair%%:*}"; inc="${pair#*:}"
    mkdir -p "$dir/src/$(dirname "$file")" "$dir/src/$(dirname "$inc")"
    [ -f "$dir/src/$inc" ] || : >"$dir/src/$inc"
    printf '#include "%s"\n' "$inc" >>"$dir/src/$file"
  done
}

failures=0
# name | expect (pass or a word of the refusal) | includes
run_case() {
  local name="$1" expect="$2"; shift 2
  local dir="$work/$name" out rc
  make_tree "$dir" "$@"
  out=$(bash "$check" --root "$dir" 2>&1); rc=$?
  if [ "$expect" = pass ]; then
    if [ $rc -ne 0 ]; then echo "FAIL $name: refused a tree it must pass:"; printf '%s\n' "$out"; failures=$((failures + 1)); fi
  elif [ $rc -ne 1 ] || ! printf '%s\n' "$out" | grep -q -- "$expect"; then
    echo "FAIL $name: expected a refusal naming \"$expect\" (exit $rc):"; printf '%s\n' "$out"; failures=$((failures + 1))
  fi
}

run_case clean pass \
  "run/a/A.h:run/b/B.h" "run/b/B.h:run/c/C.h" "home/H.h:run/a/A.h" "run/a/A.cpp:core/Util.h" \
  "engine/scene/Node.h:engine/runtime/Log.h" "run/a/A.cpp:engine/scene/Node.h"
# The same folder including itself is no ring.
run_case own_folder pass "run/a/A.h:run/a/Other.h" "run/a/Other.h:run/a/A.h"
run_case direct_ring "ring" "run/a/A.h:run/b/B.h" "run/b/B.cpp:run/a/A.h"
run_case ring_over_three "ring" "run/a/A.h:run/b/B.h" "run/b/B.h:run/c/C.h" "run/c/C.cpp:run/a/A.h"
# Through a lower folder the way back is no same-rank ring (and no break at all).
run_case back_through_lower pass "run/a/A.h:run/b/B.h" "run/b/B.h:core/Util.h"
run_case higher_rank "may not use home" "run/a/A.h:home/H.h"
run_case engine_includes_core "game code" "engine/scene/Node.h:core/Util.h"
run_case engine_includes_run "game code" "engine/runtime/Log.cpp:run/a/A.h"
run_case engine_includes_unlisted "game code" "engine/scene/Node.cpp:tools/Thing.h"

# A folder excluded from a library is its own library's, whichever line comes first.
libraries="zelt_library(zelt_core core)
zelt_library(zelt_sub run/a/sub DEPS zelt_core)
zelt_library(zelt_a run/a EXCLUDE_DIRS run/a/sub DEPS zelt_core)"
run_case excluded_folder_own_library pass "run/a/sub/S.cpp:core/Util.h" "run/a/A.cpp:core/Util.h"
libraries="zelt_library(zelt_core core)
zelt_library(zelt_sub run/a/sub)
zelt_library(zelt_a run/a EXCLUDE_DIRS run/a/sub DEPS zelt_core)"
run_case excluded_folder_lacks_deps "zelt_sub lacks DEPS zelt_core" "run/a/sub/S.cpp:core/Util.h" "run/a/A.cpp:core/Util.h"
libraries=""

if [ $failures -ne 0 ]; then echo "$failures case(s) failed"; exit 1; fi
echo "ok"
