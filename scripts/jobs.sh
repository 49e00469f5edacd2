#!/usr/bin/env bash
# Prints how many compiles fit at once: the cores, but no more than memory holds at $1 KiB a compile.
set -euo pipefail
per_job_kb=${1:?KiB a compile}
avail_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo)
jobs=$(( avail_kb / per_job_kb ))
cores=$(nproc)
[ "$jobs" -gt "$cores" ] && jobs=$cores
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
