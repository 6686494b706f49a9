#!/usr/bin/env bash
# One measured point of quarnix-rooms under the rooms-peer load generator, on a fresh server:
#   bench/rooms/run-point.sh LABEL CLIENTS RATE [more load/run.js options...]
# PEER_DIR is a copy of the shared rooms-peer folder with `npm ci` done (the generator and its ws
# package come from there; this script copies our adapter into its load/adapters/). The server is
# pinned to SERVER_CPUS, the generator to LOAD_CPUS; both talk over loopback only. The JSON result
# line is appended to RESULTS.
# Env: PEER_DIR (/tmp/rooms-peer)  BIN (build/server/quarnix-rooms)  SERVER_CPUS (0,1)  LOAD_CPUS (2-14)
#      THREADS (2)  PORT (8650)  WORKERS (8)  DURATION (20)  WARMUP (5)  RAMP (1000)
#      SERVER_ARGS (extra quarnix-rooms options)  RESULTS (bench/rooms/results/raw.jsonl)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
label=$1 clients=$2 rate=$3
shift 3
PEER_DIR=${PEER_DIR:-/tmp/rooms-peer} BIN=${BIN:-$root/build/server/quarnix-rooms}
SERVER_CPUS=${SERVER_CPUS:-0,1} LOAD_CPUS=${LOAD_CPUS:-2-14} THREADS=${THREADS:-2} PORT=${PORT:-8650}
WORKERS=${WORKERS:-8} DURATION=${DURATION:-20} WARMUP=${WARMUP:-5} RAMP=${RAMP:-1000}
RESULTS=${RESULTS:-$here/results/raw.jsonl}
[ -f "$PEER_DIR/load/run.js" ] || { echo "no load generator in $PEER_DIR" >&2; exit 1; }
cp "$here/quarnix.js" "$PEER_DIR/load/adapters/quarnix.js"

want=$((clients + 2000)) hard=$(ulimit -Hn)
[ "$hard" != unlimited ] && [ "$want" -gt "$hard" ] && want=$hard
ulimit -n "$want"

mkdir -p "$(dirname "$RESULTS")"
log=$(mktemp)
# shellcheck disable=SC2086
taskset -c "$SERVER_CPUS" "$BIN" --port "$PORT" --address 127.0.0.1 --threads "$THREADS" --log-level warn \
    ${SERVER_ARGS:-} >"$log" 2>&1 &
spid=$!
trap 'kill "$spid" 2>/dev/null || true; wait "$spid" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q listening "$log" && break; sleep 0.1; done
grep -q listening "$log" || { cat "$log" >&2; exit 1; }

taskset -c "$LOAD_CPUS" node "$PEER_DIR/load/run.js" --adapter quarnix --url "ws://127.0.0.1:$PORT/" \
    --clients "$clients" --rate "$rate" --duration "$DURATION" --warmup "$WARMUP" --ramp "$RAMP" \
    --workers "$WORKERS" --server-pid "$spid" --label "$label" "$@" | tee -a "$RESULTS"
