# Shared by the command-line tests: a scratch folder, and checks of a run's exit code and stderr.
# The sourcing script sets `failed=0` first and exits with $failed.
tmp=$(mktemp -d) || { echo "FAIL: no temporary folder (TMPDIR=${TMPDIR:-})"; exit 1; }
cleanup() { rm -rf "$tmp"; }
trap 'cleanup' EXIT
run_expecting() {  # run_expecting CODE DESCRIPTION -- PROGRAM ARGS...
  local code="$1" what="$2"
  shift 3
  timeout 120 "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  if [ "$got" != "$code" ]; then
    echo "FAIL: $what: exit $got, expected $code"; tail -5 "$tmp/err"; failed=1
  fi
}
said() {  # said TEXT: the last run's stderr holds TEXT
  grep -qF -- "$1" "$tmp/err" || { echo "FAIL: stderr lacks '$1':"; tail -c 800 "$tmp/err"; echo; failed=1; }
}
