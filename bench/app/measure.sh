#!/usr/bin/env bash
# Measures the game window against a bare Qt Quick window by the same method in the same run: the
# first frame after process start (median of several starts, taken in turn), resident memory in a
# two-person game, and CPU while each screen waits for the person (the first-start menu included).
# Targets: the first menu frame at most 2 times the bare window's, at most 120 MB resident in a
# game, idle at most 1 % of a core on every screen.
# Runs on a real X server (Xvfb, software rendering) when xvfb-run is installed, else offscreen;
# QUARNIX_MEASURE_PLATFORM=offscreen forces the latter.
# Usage: bench/app/measure.sh [build folder] [idle seconds per screen]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
idle=${2:-5}
if [ -z "${QUARNIX_MEASURE_UNDER_X:-}" ] && [ "${QUARNIX_MEASURE_PLATFORM:-}" != offscreen ] &&
    command -v xvfb-run >/dev/null; then
    QUARNIX_TARGETS="quarnix quarnix-window-measure quarnix-bare-window" "$root/scripts/build.sh" "$build" >/dev/null
    QUARNIX_MEASURE_UNDER_X=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$idle"
fi
if [ -n "${QUARNIX_MEASURE_UNDER_X:-}" ]; then
    export QT_QPA_PLATFORM=xcb
    platform="Xvfb ($DISPLAY)"
else
    QUARNIX_TARGETS="quarnix quarnix-window-measure quarnix-bare-window" "$root/scripts/build.sh" "$build" >/dev/null
    export QT_QPA_PLATFORM=offscreen
    platform=offscreen
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$runtime}
data=$(mktemp -d)
trap 'rm -rf "$data" "$runtime"' EXIT
echo "platform $platform"
game=()
bare=()
for run in 1 2 3 4 5 6 7; do
    # The first start writes the settings; later ones start as a returning player would.
    game+=("$("$build/app/quarnix" --data "$data" --no-sound --startup-time | awk '/first-menu-frame-ms/ {print $2}')")
    bare+=("$("$build/tests/app/quarnix-bare-window" | awk '/first-frame-ms/ {print $2}')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
g=$(median "${game[@]}")
b=$(median "${bare[@]}")
echo "first-menu-frame-ms-median $g (of ${#game[@]} starts)"
echo "bare-window-first-frame-ms-median $b (of ${#bare[@]} starts)"
awk -v g="$g" -v b="$b" 'BEGIN { printf "first-frame-ratio %.2f (target at most 2)\n", g / b }'
"$build/tests/app/quarnix-window-measure" "$idle"
