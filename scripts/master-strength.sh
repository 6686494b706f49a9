#!/bin/bash
# Master against level 5 on every board with two seats, Master in either seat, and Master against
# two level-3 opponents with three seats on the hexagon (levels 4 and 5 play only two seats), on two
# cores. Writes each match's JSON report to OUT and prints the text summaries.
#
#   scripts/master-strength.sh BUILD GAMES [OUT]
set -euo pipefail
build=${1:?usage: master-strength.sh BUILD GAMES [OUT]}
games=${2:?usage: master-strength.sh BUILD GAMES [OUT]}
out=${3:-$build/master-strength}
match="$build/tools/match/quarnix-match"
mkdir -p "$out"
run() {
    local name=$1
    shift
    taskset -c 0,1 "$match" "$@" --games "$games" --jobs 2 --json >"$out/$name.json"
    echo "$name: $(grep -o '"seats":\[[^]]*\],"draws":[0-9]*' "$out/$name.json")"
}
for board in 0 1 2 3 4 5; do
    run "board$board-master-first" --board "$board" --seats 2 --levels 6,5 --seed 101
    run "board$board-master-second" --board "$board" --seats 2 --levels 5,6 --seed 202
done
run "board1-three-seats" --board 1 --seats 3 --levels 6,3,3 --seed 303
