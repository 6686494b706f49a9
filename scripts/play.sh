#!/usr/bin/env bash
# Sets everything up and starts a game between two people on board 0, played as text in the terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
QUARNIX_WITH_MONO=0 "$root/scripts/install-packages.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
data="${XDG_DATA_HOME:-$HOME/.local/share}/quarnix"
mkdir -p "$data"
exec "$root/build/tools/driver/quarnix-driver" --interactive --data "$data" --script "$root/scripts/new-local-game.txt"
