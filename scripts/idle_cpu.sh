#!/usr/bin/env bash
# Measures how much of one core the client uses while it idles on its first screen in a real
# window, under a virtual display (Xvfb), with default settings (a fresh user data folder).
#
#   scripts/idle_cpu.sh [SECONDS]     default 10; the client gets 3 s to start first
#
# CLIENT=path picks the program (default: the Release build of ./run.sh, built when missing);
# LIMIT=percent sets the goal (default 25): exits 1 when the share is at or above it;
# FPS_LIMIT=N starts from a settings file with that frame-rate cap instead of the default.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_MEASURED=${1:-10}
LIMIT=${LIMIT:-25}
CLIENT=${CLIENT:-$ROOT/build/release/client}
if [ ! -x "$CLIENT" ]; then
  cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF > /dev/null
  cmake --build "$ROOT/build/release" --target client > /dev/null
fi
command -v Xvfb > /dev/null || { echo "Xvfb is missing: run scripts/install-deps.sh"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2> /dev/null && wait "$client_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number: Xvfb writes the one it took to the descriptor it is given.
exec {display_fd}> "$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n 1 "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }

if [ -n "${FPS_LIMIT:-}" ]; then
  mkdir -p "$work/data/tileworld-client"
  printf '[graphics]\nfps_limit=%s\n' "$FPS_LIMIT" > "$work/data/tileworld-client/settings.cfg"
fi
DISPLAY=":$display" XDG_DATA_HOME="$work/data" \
  "$CLIENT" > "$work/client.log" 2>&1 &
client_pid=$!
sleep 3
kill -0 "$client_pid" 2> /dev/null || { echo "the client ended early:"; cat "$work/client.log"; exit 1; }

# utime + stime of every thread of the client, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$client_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$SECONDS_MEASURED"
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)

share=$(awk -v t=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "%.1f", 100 * (t / hz) / (ns / 1e9) }')
echo "idle CPU of the first screen: $share % of one core over $SECONDS_MEASURED s (goal: under $LIMIT %)"
awk -v s="$share" -v l="$LIMIT" 'BEGIN { exit !(s < l) }'
