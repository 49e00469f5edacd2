#!/usr/bin/env bash
# Prints the IDs of a sample content table, one a line, in the table's order:
#   content-ids.sh Battle
set -euo pipefail
table=${1:?a table name, as Battle}
file="$(dirname "$0")/../content/master/$table.json"
[ -f "$file" ] || { echo "content-ids: no table $table" >&2; exit 1; }
grep -o '"ID": *"[^"]*"' "$file" | sed 's/.*"\([^"]*\)"$/\1/'
