#!/bin/bash
# Master against level 5 on every board with two seats, Master in either seat, and Master against two
# level-5 opponents with three seats on the hexagon (the game seats rule opponents of level 3 there,
# and so does the runner). Each match plays on two threads. Writes each match's JSON report to OUT and
# prints the text summaries.
#
#   scripts/master-strength.sh BUILD GAMES [OUT]
#
# CORES: the cores every match is pinned to (default 0,1: one match at a time on two cores, the speed
# figures' setting). PARALLEL: how many matches run at once (default 1; at most 6), for a wider CORES.
# TWO_SEATS_ONLY=1 leaves out the three-seat match; BOARDS lists the boards of the two-seat matches
# (default "0 1 2 3 4 5"). FIRST_SEED and SECOND_SEED seed the matches with Master first and second
# (default 101 and 202): a second sample on other seeds needs no edit.
# MASTER_NODES=N plays Master on a node budget instead of its clock, so that load changes nothing;
# RANDOM_PLACEMENTS=K draws the first K placements of every game from its seed, so that the games of
# a match meet in many lines (with a node budget and no drawn placements, most games are one game).
set -euo pipefail
build=${1:?usage: master-strength.sh BUILD GAMES [OUT]}
games=${2:?usage: master-strength.sh BUILD GAMES [OUT]}
out=${3:-$build/master-strength}
cores=${CORES:-0,1}
parallel=${PARALLEL:-1}
((parallel >= 1 && parallel <= 6)) || { echo "PARALLEL is 1 to 6" >&2; exit 2; }
match="$build/tools/match/quarnix-match"
extra=()
if [[ -n ${MASTER_NODES:-} ]]; then extra+=(--master-ms 0 --master-nodes "$MASTER_NODES"); fi
if [[ -n ${RANDOM_PLACEMENTS:-} ]]; then extra+=(--random-placements "$RANDOM_PLACEMENTS"); fi
mkdir -p "$out"
run() {
    local name=$1
    shift
    taskset -c "$cores" "$match" "$@" "${extra[@]}" --games "$games" --jobs 2 --json >"$out/$name.json"
    echo "$name: $(grep -o '"seats":\[[^]]*\],"draws":[0-9]*' "$out/$name.json")"
}
started=0
start() {
    if ((started >= parallel)); then wait -n; fi
    run "$@" &
    started=$((started + 1))
}
if [[ ${TWO_SEATS_ONLY:-0} != 1 ]]; then
    start "board1-three-seats" --board 1 --seats 3 --levels 6,5,5 --seed 303
fi
for board in ${BOARDS:-0 1 2 3 4 5}; do
    start "board$board-master-first" --board "$board" --seats 2 --levels 6,5 --seed "${FIRST_SEED:-101}"
    start "board$board-master-second" --board "$board" --seats 2 --levels 5,6 --seed "${SECOND_SEED:-202}"
done
wait
