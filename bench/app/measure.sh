#!/usr/bin/env bash
# Measures the game window: the first menu frame after process start (median of several starts),
# resident memory during a two-person game, and CPU while that game waits for a move. Targets on a
# 2-core machine: first frame within 400 ms, at most 150 MB resident, idle at most 2 % of a core.
# Usage: bench/app/measure.sh [build folder] [idle seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
idle=${2:-10}
QUARNIX_TARGETS="quarnix quarnix-window-measure" "$root/scripts/build.sh" "$build" >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
times=()
for run in 1 2 3 4 5 6 7; do
    # The first start writes the settings; later ones start as a returning player would.
    times+=("$("$build/app/quarnix" --data "$data" --no-sound --startup-time | awk '/first-menu-frame-ms/ {print $2}')")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "first-menu-frame-ms-median %s (of %d starts)\n", v[int((NR + 1) / 2)], NR }'
"$build/tests/app/quarnix-window-measure" "$idle"
