#!/usr/bin/env bash
# The coach's times in the window on two cores: a hint from the press of its button to the frame that
# shows it, and the review of recorded games of about 35 to 70 turns at the window's node budget,
# with the longest the window's event loop went unanswered meanwhile. The games are computer
# against computer from quarnix-match, so the run is the same every time.
# Targets: a hint within 1 s, the review of a 60-turn game within 10 s.
# Usage: bench/app/coach.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
QUARNIX_TARGETS="quarnix-coach-measure quarnix-match" "$root/scripts/build.sh" "$build" >/dev/null
records=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$records" "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime
taskset -c 0,1 "$build/tools/match/quarnix-match" --board 1 --seats 2 --levels 4,3 --games 4 --seed 11 --jobs 2 \
    --records "$records" >/dev/null
for record in "$records"/*.record; do
    echo "$(basename "$record"): $(grep -cE '^[0-9]+\.' "$record") numbered moves"
done
taskset -c 0,1 "$build/tests/app/quarnix-coach-measure" "$records"/*.record
