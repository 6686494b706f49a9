#!/usr/bin/env bash
# quarnix-rooms and the peer server side by side: for each point, both servers in turn under the
# same load, on the same cores, each on a fresh process. Loopback only.
#   bench/rooms/compare.sh                         # the points below
#   POINTS="c:2000:120000" bench/rooms/compare.sh  # NAME:CLIENTS:RATE ...
# Env: PEER_DIR (/tmp/rooms-peer: a copy of the shared rooms-peer folder after `npm ci`)
#      SERVERS ("quarnix colyseus")  SERVER_CPUS (0,1)  LOAD_CPUS (2-14)  WORKERS (12)  DURATION (20)
#      WARMUP (5)  QUIET_WAIT (300 s to wait for idle server cores)  RESULTS (bench/rooms/results/raw.jsonl)
#      QUARNIX_ARGS (extra quarnix-rooms options for the c points; default raises the message rate
#      limit, which the c points exceed by design). Every point also lifts the per-address limits:
#      the whole generator connects from 127.0.0.1, which the server would otherwise take for one host.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PEER_DIR=${PEER_DIR:-/tmp/rooms-peer} SERVER_CPUS=${SERVER_CPUS:-0,1} LOAD_CPUS=${LOAD_CPUS:-2-14}
export WORKERS=${WORKERS:-12} DURATION=${DURATION:-20} WARMUP=${WARMUP:-5}
export RESULTS=${RESULTS:-$here/results/raw.jsonl}
POINTS=${POINTS:-"b:10000:10000 c:2000:30000 c:2000:100000 c:2000:120000 c:2000:140000"}
SERVERS=${SERVERS:-"quarnix colyseus"} QUIET_WAIT=${QUIET_WAIT:-300}
QUARNIX_ARGS=${QUARNIX_ARGS:---message-rate 1000 --message-burst 2000}
ONE_HOST_ARGS="--max-connections-per-address 100000 --max-handshakes-per-address 100000 --max-rooms-per-address 100000"

# Busiest of the server's cores over 2 s, in percent.
busiest() {
    local a b
    a=$(grep -E '^cpu[0-9]+ ' /proc/stat)
    sleep 2
    b=$(grep -E '^cpu[0-9]+ ' /proc/stat)
    paste <(echo "$a") <(echo "$b") | awk -v list="$SERVER_CPUS" '
        BEGIN { n = split(list, parts, ","); for (i = 1; i <= n; i++) { if (parts[i] ~ /-/) { split(parts[i], r, "-");
                for (c = r[1]; c <= r[2]; c++) want["cpu" c] = 1 } else want["cpu" parts[i]] = 1 } }
        want[$1] { t1 = 0; for (i = 2; i <= 9; i++) t1 += $i; i1 = $5 + $6
                   t2 = 0; for (i = 13; i <= 20; i++) t2 += $i; i2 = $16 + $17
                   busy = t2 > t1 ? 100 * (1 - (i2 - i1) / (t2 - t1)) : 0; if (busy > max) max = busy }
        END { printf "%d", max }'
}

waitQuiet() {
    local b
    for ((waited = 0; waited < QUIET_WAIT; waited += 2)); do
        b=$(busiest)
        [ "$b" -lt 15 ] && return 0
        [ $((waited % 30)) = 0 ] && echo "cores $SERVER_CPUS busy ($b %), waiting" >&2
    done
    echo "warning: cores $SERVER_CPUS still busy, measuring anyway" >&2
}

mkdir -p "$(dirname "$RESULTS")"
for point in $POINTS; do
    IFS=: read -r name clients rate <<<"$point"
    for server in $SERVERS; do
        label="$server-$name-${clients}c-${rate}r"
        waitQuiet
        echo "== $label" >&2
        if [ "$server" = quarnix ]; then
            args=$ONE_HOST_ARGS
            [ "$name" = c ] && args="$args $QUARNIX_ARGS"
            SERVER_ARGS="$args" "$here/run-point.sh" "$label" "$clients" "$rate" | tail -n 1
        else
            (cd "$PEER_DIR" && QUIET_WAIT=0 ./run-point.sh "$label" "$clients" "$rate" 2>/dev/null | tail -n 1) |
                tee -a "$RESULTS"
        fi
    done
done
