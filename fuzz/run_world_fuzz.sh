#!/usr/bin/env bash
# Builds the world readers' fuzz targets (chunk records, map-object packs) with clang
# and runs each for the given seconds (default 300), one after the other, on corpora
# seeded from fuzz/corpus/map_chunk and fuzz/corpus/object_pack. Non-zero on a crash,
# a leak or a sanitizer report in either; failing inputs are left in build/fuzz-world/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-300}"
BUILD="$ROOT/build/fuzz-world"
# SANITIZE puts the libraries the readers call (the record parser among them) under the
# same sanitizers, and fuzzer-no-link gives the fuzzer their coverage as well.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DWORLD_FUZZ=ON -DSANITIZE=ON -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$BUILD" --target fuzz_map_chunk fuzz_object_pack

status=0
for target in map_chunk object_pack; do
  mkdir -p "$BUILD/corpus/$target"
  cp -n "$ROOT"/fuzz/corpus/"$target"/* "$BUILD/corpus/$target/" 2>/dev/null || true
  echo "== fuzz_$target for ${SECONDS_TO_RUN}s"
  (cd "$BUILD" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "./tools/content/fuzz_$target" -max_total_time="$SECONDS_TO_RUN" -max_len=8192 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/$target-" \
    "corpus/$target") || status=1
done
exit "$status"
