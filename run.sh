#!/usr/bin/env bash
# Installs what is missing, builds the client in Release and starts it.
# Extra arguments go to the client (for example --headless --frames 60).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF > /dev/null
cmake --build "$BUILD_DIR" --target client -j "$(nproc)"
exec "$BUILD_DIR/client" "$@"
