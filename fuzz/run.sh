#!/usr/bin/env bash
# Builds the reader's fuzz target with clang and fuzzes it for SECONDS (default 60). Fails on any
# crash, hang, leak or sanitizer report; prints libFuzzer's final statistics (number of executions).
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARNIX_FUZZ_BUILD:-$root/build-fuzz}
jobs=${QUARNIX_FUZZ_JOBS:-2}

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target nrbf_fuzz -j "$jobs"

# Seeds: the files the platform's BinaryFormatter wrote for the storage tests. libFuzzer adds what it
# finds to the corpus folder, so it works on a copy.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/storage/fixtures/*.dat "$corpus"/
cd "$build"
"$build/nrbf_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$root/fuzz/nrbf.dict" -print_final_stats=1 "$corpus"
