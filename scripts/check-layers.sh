#!/usr/bin/env bash
# Checks the includes under src/ against the layer tables of docs/engine.md:
#  - an engine module includes only the engine modules in its row of the module map (section 2), and
#    never game code (any project header outside engine/);
#  - a game folder includes only game folders of its own rank or a lower one (the game's layer table),
#    and folders of one rank never include each other in a ring (A includes B, B includes A, directly
#    or through other folders of that rank);
#  - inside the battle, a folder includes only battle folders of its own inner rank or a lower one (the
#    battle's inner table);
#  - each library's zelt_* dependencies in src/CMakeLists.txt and src/engine/CMakeLists.txt are exactly
#    the libraries its own files include (nothing missing, nothing unused).
# Prints one line per break, naming the file and the include, and exits 1 when there is any.
# Needs only bash, grep and awk. With --deps, prints instead the zelt_* dependencies each library needs.
# With --root DIR, checks the tree under DIR (docs/engine.md, src/) instead of this checkout.
set -euo pipefail
print_deps=0
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
while [ $# -gt 0 ]; do
  case "$1" in
    --deps) print_deps=1 ;;
    --root) [ $# -ge 2 ] || { echo "check-layers: --root needs a folder" >&2; exit 2; }; root="$2"; shift ;;
    *) echo "check-layers: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
cd "$root"

doc=docs/engine.md
[ -f "$doc" ] || { echo "check-layers: $doc not found" >&2; exit 2; }

# "path<TAB>included path" for every quoted include of a project header.
includes="$(grep -rHo --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' src |
            sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/\t/; s/"$//')"

{
  echo "@DOC"
  cat "$doc"
  for f in src/engine/CMakeLists.txt src/CMakeLists.txt; do
    echo "@CMAKE $f"
    [ ! -f "$f" ] || cat "$f"
  done
  echo "@INCLUDES"
  printf '%s\n' "$includes"
} | awk -v print_deps="$print_deps" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
function unquote(s) { gsub(/`/, "", s); return trim(s) }
# The folder (engine/<module> or a game folder of the layer table) a src-relative path belongs to.
function folder_of(path,    parts, n, f, i, best) {
  best = ""
  n = split(path, parts, "/")
  if (parts[1] == "engine") return n >= 3 ? "engine/" parts[2] : ""
  f = ""
  for (i = 1; i < n; i++) {
    f = (i == 1) ? parts[1] : f "/" parts[i]
    if (f in rank) best = f
  }
  return (best != "" && index(path, best "/") == 1) ? best : ""
}
function report(msg) { print msg; failures++ }
BEGIN { section = ""; failures = 0 }
/^@DOC$/ { section = "doc"; next }
/^@CMAKE / { section = "cmake"; cmakefile = $2; next }
/^@INCLUDES$/ { section = "inc"; next }
section == "doc" {
  line = $0
  if (line ~ /^## /) { inmap = (line ~ /^## 2\. Module map/) }
  if (line ~ /^### /) { inlayers = (line ~ /Game layers/) }
  else if (line ~ /^## /) inlayers = 0
  if (line ~ /^\| Battle folder \|/) { ininner = 1; next }
  if (ininner && line !~ /^\|/) ininner = 0
  if (ininner && line ~ /^\| `battle\/[a-z_]+` \|/) {
    n = split(line, cells, "|")
    f = unquote(cells[2]); innerrank[f] = trim(cells[3]) + 0; inners++
    next
  }
  if (inmap && line ~ /^\| `[a-z_]+` \|/) {
    n = split(line, cells, "|")
    m = unquote(cells[2]); uses = trim(cells[4])
    order[++modules] = m; known["engine/" m] = 1
    if (uses == "all above") { for (i = 1; i < modules; i++) allowed["engine/" m, "engine/" order[i]] = 1 }
    else if (uses != "—" && uses != "-") {
      k = split(uses, list, ",")
      for (i = 1; i <= k; i++) allowed["engine/" m, "engine/" unquote(list[i])] = 1
    }
  }
  if (inlayers && line ~ /^\| [0-9]+ \|/) {
    n = split(line, cells, "|")
    r = trim(cells[2]) + 0
    k = split(cells[3], list, ",")
    for (i = 1; i <= k; i++) { f = unquote(list[i]); if (f != "") { rank[f] = r; layers++ } }
  }
  next
}
section == "cmake" {
  line = $0
  if (line !~ /^zelt_library\(/) next
  sub(/^zelt_library\(/, "", line); sub(/\).*$/, "", line)
  n = split(line, w, /[ \t]+/)
  lib = w[1]; mode = "dir"
  libs[lib] = cmakefile
  for (i = 2; i <= n; i++) {
    # Excluded folders belong to a library of their own, named on its own line.
    if (w[i] == "DEPS" || w[i] == "EXTRA_DIRS" || w[i] == "EXCLUDE_DIRS") { mode = w[i]; continue }
    if (mode == "dir" || mode == "EXTRA_DIRS") owner[w[i]] = lib
    else if (w[i] ~ /^zelt_/) declared[lib, w[i]] = 1
  }
  next
}
section == "inc" {
  if ($0 == "") next
  split($0, pair, "\t")
  file = pair[1]; inc = pair[2]
  rel = substr(file, 5)  # without "src/"
  from = folder_of(rel)
  to = folder_of(inc)
  if (rel ~ /^engine\//) {
    if (!(from in known)) { report(file ": module " from " is not in the module map of docs/engine.md"); next }
    if (inc !~ /^engine\//) {
      report(file ": includes game code \"" inc "\" (the engine includes only engine headers)")
    } else if (to == "") {
    } else if (to != from && !((from, to) in allowed)) {
      report(file ": includes \"" inc "\" but " from " may not use " to " (docs/engine.md, module map)")
    }
  } else if (rel ~ /\//) {
    if (from == "") { report(file ": its folder is in no row of the game layer table"); next }
    if (to != "" && to !~ /^engine\// && rank[to] > rank[from])
      report(file ": includes \"" inc "\" but " from " (rank " rank[from] ") may not use " to " (rank " rank[to] ")")
    # Same-rank includes between two folders, for the ring check at the end.
    if (to != "" && to !~ /^engine\// && to != from && rank[to] == rank[from] && !((from, to) in peer)) {
      peer[from, to] = file " includes \"" inc "\""
      peers[from] = peers[from] " " to
    }
    if (rel ~ /^battle\/[^\/]+\//) {
      split(rel, rp, "/"); fi = "battle/" rp[2]
      if (!(fi in innerrank)) { report(file ": its folder is in no row of the battle inner table"); next }
      if (inc ~ /^battle\/[^\/]+\//) {
        split(inc, ip, "/"); ti = "battle/" ip[2]
        if ((ti in innerrank) && innerrank[ti] > innerrank[fi])
          report(file ": includes \"" inc "\" but " fi " (battle rank " innerrank[fi] ") may not use " ti " (battle rank " innerrank[ti] ")")
      }
    }
  }
  # The library dependencies this include needs.
  if (to != "" && from != "") {
    lf = ""; lt = ""
    for (d in owner) {
      if (index(rel, d "/") == 1 && length(d) > length(lf)) lf = d
      if (index(inc, d "/") == 1 && length(d) > length(lt)) lt = d
    }
    if (lf != "" && lt != "" && owner[lf] != owner[lt]) {
      need[owner[lf], owner[lt]] = 1
      if (!((owner[lf], owner[lt]) in why)) why[owner[lf], owner[lt]] = file " includes \"" inc "\""
    }
  }
  next
}
# Whether folder b reaches folder a over same-rank includes (depth-first, each folder once per search).
function reaches(b, a,    k, n, list, i) {
  if (b == a) return 1
  if (b in seen) return 0
  seen[b] = 1
  n = split(peers[b], list, " ")
  for (i = 1; i <= n; i++) if (reaches(list[i], a)) return 1
  return 0
}
END {
  if (print_deps) {
    for (key in need) { split(key, p, SUBSEP); deplist[p[1]] = deplist[p[1]] " " p[2] }
    for (lib in deplist) print lib ":" deplist[lib]
    exit 0
  }
  # A same-rank include that closes a ring: the folder it includes leads back to the includer.
  for (key in peer) {
    split(key, p, SUBSEP)
    delete seen
    if (reaches(p[2], p[1]))
      report(peer[key] " but " p[2] " leads back to " p[1] " (same rank " rank[p[1]] "): folders of one rank may not include each other in a ring")
  }
  if (modules == 0) report("docs/engine.md: no module map found")
  if (layers == 0) report("docs/engine.md: no game layer table found")
  if (inners == 0) report("docs/engine.md: no battle inner table found")
  for (key in need) {
    split(key, p, SUBSEP)
    if (!(key in declared)) report(libs[p[1]] ": " p[1] " lacks DEPS " p[2] " (" why[key] ")")
  }
  for (key in declared) {
    split(key, p, SUBSEP)
    if ((p[2] in libs) && !(key in need)) report(libs[p[1]] ": " p[1] " lists DEPS " p[2] " but no file of it includes one of its headers")
  }
  if (failures) { printf "check-layers: %d break(s)\n", failures > "/dev/stderr"; exit 1 }
  print "check-layers: includes match the layer tables"
}'
