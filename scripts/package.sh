#!/usr/bin/env bash
# Builds the Debian package of the game from a Release build of its own (build-package/, or the
# folder given as $1) and prints its size: quarnix and quarnix-rooms, stripped, with the desktop
# entry, icon, AppStream metadata and copyright file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
QUARNIX_WITH_MONO=0 "$root/scripts/install-packages.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNIX_TESTS=OFF -DQUARNIX_BENCH=OFF >/dev/null
cmake --build "$build" -j "${QUARNIX_JOBS:-$(nproc)}" >/dev/null
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
deb=$(ls -t "$build"/quarnix_*.deb | head -n 1)
echo "$deb: $(stat -c %s "$deb") bytes"
