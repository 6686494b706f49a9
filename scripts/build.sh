#!/usr/bin/env bash
# Configures and builds Quarnix into build/ (or the folder given as $1, with extra CMake arguments after it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$jobs" ${QUARNIX_TARGETS:+--target $QUARNIX_TARGETS}
