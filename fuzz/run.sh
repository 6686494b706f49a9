#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes them for SECONDS in all (default 60): the file reader
# for 30 % of it, the room server's request handling, its lobby filters and the game's room client
# for 20 % each, the game record reader for 10 %, and then the room server's frame reader for another 10 %. Fails on
# any crash, hang, leak or sanitizer report; prints libFuzzer's final statistics (number of executions).
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARNIX_FUZZ_BUILD:-$root/build-fuzz}
jobs=${QUARNIX_FUZZ_JOBS:-2}

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target nrbf_fuzz rooms_protocol_fuzz rooms_filter_fuzz rooms_client_fuzz record_fuzz rooms_frames_fuzz -j "$jobs"
rooms_seconds=$((seconds / 5))
record_seconds=$((seconds / 10 > 0 ? seconds / 10 : 1))
nrbf_seconds=$((seconds - 3 * rooms_seconds - record_seconds))

# Seeds: the files the platform's BinaryFormatter wrote for the storage tests. libFuzzer adds what it
# finds to the corpus folder, so it works on a copy.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/storage/fixtures/*.dat "$corpus"/
cd "$build"
"$build/nrbf_fuzz" -max_total_time="$nrbf_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$root/fuzz/nrbf.dict" -print_final_stats=1 "$corpus"

for target in protocol filter client; do
    rooms_corpus="$corpus/rooms_$target"
    mkdir "$rooms_corpus"
    cp "$root"/fuzz/rooms_seeds/$target/* "$rooms_corpus"/
    dict=()
    [ "$target" != filter ] && dict=(-dict="$root/fuzz/rooms_$target.dict")
    "$build/rooms_${target}_fuzz" -max_total_time="$rooms_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        "${dict[@]}" -print_final_stats=1 "$rooms_corpus"
done

record_corpus="$corpus/record"
mkdir "$record_corpus"
cp "$root"/fuzz/record_seeds/* "$record_corpus"/
"$build/record_fuzz" -max_total_time="$record_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 "$record_corpus"

# The frame reader starts from no seeds: its input is raw bytes, and a masked frame is a few bytes.
frames_corpus="$corpus/rooms_frames"
mkdir "$frames_corpus"
"$build/rooms_frames_fuzz" -max_total_time="$record_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 "$frames_corpus"
