#!/usr/bin/env bash
# Builds the local world's fuzz targets (HTTP requests, game socket messages) with clang and
# runs each for the given seconds (default 300), one after the other, on corpora seeded from
# fuzz/corpus/http_request and fuzz/corpus/game_message. Inputs up to 1 MiB; a run past
# 2048 MB of memory counts as a finding. Non-zero on a crash, a leak, a sanitizer report or a
# world that stops answering; failing inputs are left in build/fuzz-server/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-300}"
BUILD="$ROOT/build/fuzz-server"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DSERVER_FUZZ=ON -DSANITIZE=ON -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$BUILD" --target fuzz_http_request fuzz_game_message

status=0
for target in http_request game_message; do
  mkdir -p "$BUILD/corpus/$target"
  cp -n "$ROOT"/fuzz/corpus/"$target"/* "$BUILD/corpus/$target/" 2>/dev/null || true
  echo "== fuzz_$target for ${SECONDS_TO_RUN}s"
  (cd "$BUILD" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "./server/fuzz_$target" -max_total_time="$SECONDS_TO_RUN" -max_len=1048576 \
    -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/$target-" \
    "corpus/$target") || status=1
done
exit "$status"
