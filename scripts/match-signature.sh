#!/usr/bin/env bash
# The match signature: seeded computer-against-computer matches on every board, at every level, with
# two and three seats, folded into one value, the way chess engines pin their bench signature. A change
# to how the game or an opponent plays changes it; a change that only moves code around must not.
# Every game is seeded from the match seed and its number alone, so the value is the same for any
# number of jobs.
#
#   scripts/match-signature.sh [BUILD_DIR]            prints the value (BUILD_DIR defaults to build/)
#   scripts/match-signature.sh --check [BUILD_DIR]    fails when it differs from .ci/match-signature
#   scripts/match-signature.sh --update [BUILD_DIR]   pins the value in .ci/match-signature
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=print
case "${1:-}" in
--check | --update)
    mode=${1#--}
    shift
    ;;
-*)
    sed -n 's/^#   \(scripts\/match-signature\.sh\)/\1/p' "$0" >&2
    exit 2
    ;;
esac
build=${1:-$root/build}
match=$build/tools/match/quarnix-match
pinned=$root/.ci/match-signature
if [ ! -x "$match" ]; then
    echo "match-signature: no $match; build first (scripts/build.sh)" >&2
    exit 2
fi

# Levels 1 to 3 are the rule opponent, 4 and 5 the rating-and-search one (two seats only). A change
# to this list changes the value too: re-pin with --update.
matches=(
    "--board 0 --seats 2 --levels 1,2 --games 12 --seed 1"
    "--board 1 --seats 2 --levels 2,3 --games 12 --seed 2"
    "--board 2 --seats 2 --levels 3,1 --games 12 --seed 3"
    "--board 3 --seats 2 --levels 4,2 --games 8 --seed 4"
    "--board 4 --seats 2 --levels 5,3 --games 6 --seed 5"
    "--board 5 --seats 2 --levels 4,5 --games 6 --seed 6"
    "--board 0 --seats 2 --levels 5,4 --games 6 --seed 7"
    "--board 1 --seats 3 --levels 1,2,3 --games 12 --seed 8"
    "--board 0 --seats 2 --levels 3,2 --games 8 --seed 9 --option Jump=false --option MultiSteal=true"
    "--board 2 --seats 2 --levels 5,2 --games 12 --seed 23"
    "--board 1 --seats 2 --levels 5,4 --games 8 --seed 11"
)
jobs=$(nproc)
lines=""
for args in "${matches[@]}"; do
    # shellcheck disable=SC2086 # the arguments are words
    if ! report=$("$match" $args --jobs "$jobs"); then
        printf '%s\n' "$report" >&2
        echo "match-signature: quarnix-match $args found a fault (above)" >&2
        exit 1
    fi
    signature=$(sed -n 's/^signature: //p' <<<"$report")
    lines+="$signature  $args"$'\n'
done
printf '%s' "$lines"
value=$(printf '%s' "$lines" | sha256sum | cut -c1-16)
echo "match signature: $value"

case $mode in
check)
    expected=$(grep -v '^#' "$pinned" | head -n 1)
    if [ "$value" != "$expected" ]; then
        echo "match-signature: the games play differently now: pinned $expected, played $value." >&2
        echo "If the change of play is intended, re-pin with scripts/match-signature.sh --update and" >&2
        echo "commit .ci/match-signature with the change that caused it." >&2
        exit 1
    fi
    echo "match signature as pinned"
    ;;
update)
    {
        echo "# Pinned by scripts/match-signature.sh --update; CI fails when the games play otherwise."
        echo "$value"
    } >"$pinned"
    echo "pinned in ${pinned#"$root"/}"
    ;;
esac
