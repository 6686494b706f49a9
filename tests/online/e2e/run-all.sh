#!/bin/sh
# Runs every end-to-end game at once: the clients mostly wait for the game's pauses, so running the
# games side by side costs little more than the longest of them.
# usage: run-all.sh TEST_PROGRAM SUITE.GAME...
program=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
pids=""
for game in "$@"; do
    "$program" --gtest_filter="$game" >"$folder/$game.log" 2>&1 &
    pids="$pids $!"
done
failed=0
for pid in $pids; do
    wait "$pid" || failed=1
done
for game in "$@"; do
    if grep -q '\[  FAILED  \]' "$folder/$game.log"; then
        cat "$folder/$game.log"
    else
        grep -E '^\[ +(OK|SKIPPED) +\]' "$folder/$game.log"
    fi
done
exit $failed
