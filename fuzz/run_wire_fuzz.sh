#!/usr/bin/env bash
# Builds the codec's fuzz target with clang and runs it for the given seconds
# (default 300) on a corpus seeded from fuzz/corpus/wire and with large frames
# and hellos near the caps (fuzz/wire_seeds.cpp). Inputs up to 1 MiB; a run past
# 1024 MB of memory counts as a finding, so amplification shows. Non-zero on a
# crash, a sanitizer report or the memory limit; the failing input is left in build/fuzz/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-300}"
BUILD="$ROOT/build/fuzz"
cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" --target wire_fuzz wire_seeds
mkdir -p "$BUILD/corpus"
cp -n "$ROOT"/fuzz/corpus/wire/* "$BUILD/corpus/" 2>/dev/null || true
"$BUILD/wire_seeds" "$BUILD/corpus"
cd "$BUILD"
ASAN_OPTIONS=detect_leaks=1 ./wire_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=1048576 \
  -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 corpus
