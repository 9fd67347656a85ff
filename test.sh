#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test with CTest. Exits non-zero on any failure.
#
#   JOBS=N       parallel compiles and tests (default: the cores, but no more than the
#                free memory allows at about 2 GB a sanitizer compile)
#   BUILD_DIR    the build folder (default build/asan, inside the repository)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build/asan}

default_jobs() {
  local cores free_kb by_memory
  cores=$(nproc)
  free_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
  by_memory=$(( ${free_kb:-0} / (2 * 1024 * 1024) ))
  (( by_memory < 1 )) && by_memory=1
  echo $(( cores < by_memory ? cores : by_memory ))
}
JOBS=${JOBS:-$(default_jobs)}
echo "test.sh: $JOBS jobs ($(nproc) cores, $(awk '/^MemAvailable:/ {printf "%.1f", $2 / 1048576}' /proc/meminfo) GB free)"

mkdir -p "$BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCH=ON > "$BUILD_DIR.cmake.log" 2>&1 \
  || { cat "$BUILD_DIR.cmake.log"; exit 1; }

# In a terminal the build shows its progress on one line; piped, it prints nothing unless it fails.
build_log="$BUILD_DIR.build.log"
if [ -t 1 ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS"
elif ! cmake --build "$BUILD_DIR" -j "$JOBS" > "$build_log" 2>&1; then
  grep -A 30 -E '^FAILED:|error:' "$build_log" | head -n 200
  echo "build failed with $JOBS jobs; the whole log: $build_log"
  exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The software GL driver rasterises on the calling thread and keeps no shader cache: CTest runs
# many pixel tests at once, and a rasteriser pool per test would oversubscribe the cores.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}

# Passing tests print nothing; each failure prints its line and its output, then CTest ends with
# its summary and the names of the failed tests.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 \
  | { grep --line-buffered -v -E '^ *Start +[0-9]+: |Passed +[0-9.]+ sec$' || true; }
