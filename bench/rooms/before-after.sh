#!/usr/bin/env bash
# Two builds of quarnix-rooms under the same load, alternately, each point RUNS times, and the peer
# after each round when PEER_POINTS is set. Loopback only; the cores and waits of compare.sh.
#   BEFORE=/tmp/old/build/server/quarnix-rooms bench/rooms/before-after.sh
# Env: BEFORE (required)  AFTER (build/server/quarnix-rooms)  POINTS ("c:2000:30000 c:2000:100000")
#      RUNS (3)  PEER_POINTS (none)  OUT (bench/rooms/results: before.jsonl, after.jsonl, peer.jsonl)
#      and those of compare.sh (PEER_DIR, WORKERS, PORT, QUIET_WAIT, ...)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
: "${BEFORE:?the quarnix-rooms to compare against}"
AFTER=${AFTER:-$root/build/server/quarnix-rooms} POINTS=${POINTS:-"c:2000:30000 c:2000:100000"}
RUNS=${RUNS:-3} OUT=${OUT:-$here/results}
for run in $(seq "$RUNS"); do
    for which in before after; do
        bin=$BEFORE
        [ "$which" = after ] && bin=$AFTER
        echo "== run $run, $which, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
        BIN=$bin RESULTS=$OUT/$which.jsonl POINTS=$POINTS SERVERS=quarnix "$here/compare.sh"
    done
    if [ -n "${PEER_POINTS:-}" ]; then
        echo "== run $run, peer, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
        RESULTS=$OUT/peer.jsonl POINTS=$PEER_POINTS SERVERS=colyseus "$here/compare.sh"
    fi
done
