#!/usr/bin/env bash
# Renders the game window's screens offscreen into build/screenshots/<language>-<size>/, for a person
# to look at: consent, menu, settings, the local setup of every board, a game on each board, the
# removal prompt, the questions and an end of game, the move list with a replay and a refused
# record file, the coach (a hint on the board, a game reviewed with its evaluation graph and marks),
# and online (against a room server of this run on
# loopback and driver processes as the other players) the setup, the waiting room with two and three
# players and a game a player left; in English and German, phone and desktop size, and the phone on a
# screen of twice the pixel density.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
QUARNIX_TARGETS=quarnix-screenshots "$root/scripts/build.sh" "$build" >/dev/null
out="$build/screenshots"
rm -rf "$out"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
status=0
for language in en de; do
    # name:size:scale; the scaled phone is a high-density screen.
    for shot in phone:405x720:1 desktop:1280x800:1 phone-2x:405x720:2; do
        IFS=: read -r name size scale <<<"$shot"
        QT_SCALE_FACTOR=$scale "$build/tests/app/quarnix-screenshots" --lang "$language" --size "$size" \
            --out "$out/$language-$name" || status=1
    done
done
echo "screenshots in $out"
exit $status
