#!/usr/bin/env bash
# The first build as a fresh clone meets it: clones the committed HEAD of this repository into a
# temporary directory and runs scripts/run there up to the start of the window (set-up, configure,
# build), without ccache. Prints the wall time, the CPU seconds and the load of the machine around it,
# then the ten longest build steps from ninja's log.
#     bash bench/first_build.sh
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/pelsora-first-build-XXXXXX)"
trap 'rm -rf "$work"' EXIT
git clone -q --no-hardlinks "$repo" "$work/pelsora"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
CCACHE_DISABLE=1 PELSORA_RUN_BUILD_ONLY=1 /usr/bin/time -f "wall %e s, user %U s, system %S s" \
    -o "$work/time" bash "$work/pelsora/scripts/run" >"$work/build.log" 2>&1 ||
    { tail -20 "$work/build.log"; exit 1; }
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/time"
echo "longest steps (seconds, wall):"
grep -v '^#' "$work/pelsora/build-release/.ninja_log" |
    awk -F'\t' '{ printf "%8.1f %s\n", ($2 - $1) / 1000, $4 }' | sort -rn | head -10
