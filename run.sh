#!/usr/bin/env bash
# Installs what is missing, builds the client in Release and starts it.
# Extra arguments go to the client (./run.sh --help lists them). The working folder stays the
# caller's, so relative paths (--capture out.png, --data-root DIR, BUILD_DIR) mean what the
# caller means.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
"$ROOT/scripts/install-deps.sh"
BUILD_DIR=$(realpath -m "${BUILD_DIR:-$ROOT/build/release}")
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF > /dev/null
cmake --build "$BUILD_DIR" --target client -j "$(nproc)"
exec "$BUILD_DIR/client" "$@"
