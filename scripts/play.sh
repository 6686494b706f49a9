#!/usr/bin/env bash
# Sets everything up, builds the game and opens its window. Without a display (no $DISPLAY or
# $WAYLAND_DISPLAY) it draws the menu once off screen into build/menu.png and exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
QUARNIX_WITH_MONO=0 "$root/scripts/install-packages.sh"
QUARNIX_TARGETS="quarnix quarnix-rooms" "$root/scripts/build.sh" "$root/build" >/dev/null
data="${XDG_DATA_HOME:-$HOME/.local/share}/quarnix"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: drawing the menu off screen instead."
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    QT_QPA_PLATFORM=offscreen "$root/build/app/quarnix" --data "$data" --screenshot "$root/build/menu.png"
    exit
fi
# Not exec: the game times its first frame from its own process's start, and an exec'd process
# would start with this script, build included.
"$root/build/app/quarnix" --data "$data"
