#!/usr/bin/env bash
# A short stand run of the map render benchmark drawn off-screen, its metrics.json holding
# every key a comparison and a reader need, then the comparison of that result with itself:
# every shot identical, status 0.
#   map_render_benchmark_check.sh BIN_DIR
set -uo pipefail
bin_dir=${1:?the folder of client}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
client() { (cd "$root" && XDG_DATA_HOME="$work/user" SDL_AUDIODRIVER=dummy "$bin_dir/client" --headless-render "$@"); }

# Refusals before anything is built: a run without a renderer, and a walk with nowhere to go
# (no chunk holds the start, so no cell is walkable).
(cd "$root" && XDG_DATA_HOME="$work/user" SDL_AUDIODRIVER=dummy "$bin_dir/client" --headless \
   --tool map_render_benchmark -- "out=$work/refused") >/dev/null 2>"$work/refused.err"
status=$?
[ "$status" -eq 2 ] || fail "a run without a renderer gave status $status"
grep -q '^MAP_RENDER_BENCHMARK FAIL: Expected a real renderer, out=<absolute dir>' "$work/refused.err" ||
  fail "no usage line: $(cat "$work/refused.err")"
client --tool map_render_benchmark -- "out=$work/nowhere" mode=walk "at=-50000,-50000,0" >/dev/null 2>"$work/nowhere.err"
status=$?
[ "$status" -eq 1 ] || fail "a walk with no route gave status $status"
grep -q '^MAP_RENDER_BENCHMARK FAIL: Expected a long collision-valid route$' "$work/nowhere.err" ||
  fail "no route line: $(cat "$work/nowhere.err")"

out="$work/results/stand-day"
# Few frames: a software rasteriser draws the 1920 x 1080 view slowly.
client --tool map_render_benchmark -- "out=$out" settle=10 samples=20 "at=342,71,0;350,75,0" >"$work/run.out" 2>"$work/run.err"
status=$?
[ "$status" -eq 0 ] || fail "benchmark status $status: $(tail -n 5 "$work/run.err")"
grep -q '^MAP_RENDER_BENCHMARK PASS {"draw_calls":{' "$work/run.out" || fail "no pass line: $(cat "$work/run.out")"
for file in metrics.json shot_0.png shot_1.png; do
  [ -s "$out/$file" ] || fail "no $file"
done
[ "$(head -n 1 "$out/metrics.json")" = "{" ] || fail "metrics.json does not open an object"
grep -q $'^\t"adapter": ' "$out/metrics.json" || fail "metrics.json is not tab-indented"
for key in adapter draw_calls engine frames map memory minimap mode nodes objects positions primitives \
           render_cpu_ms render_gpu_ms renderer screen_hz time viewport vsync zoom \
           count mean p50 p95 p99 max over_ms static_mb texture_mb video_mb; do
  grep -q "\"$key\": " "$out/metrics.json" || fail "metrics.json has no $key"
done
grep -q '"count": 20,' "$out/metrics.json" || fail "not 20 sampled frames"
keys=$(grep -o $'^\t"[a-z_]*"' "$out/metrics.json" | tr -d '\t"' | tr '\n' ' ')
[ "$keys" = "$(echo "$keys" | tr ' ' '\n' | grep -v '^$' | sort | tr '\n' ' ')" ] || fail "keys not sorted: $keys"

client --tool map_render_compare -- "$work/results" "$work/results" >"$work/compare.out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "comparison status $status: $(cat "$work/compare.out")"
grep -Eq '^stand-day +shot_0.png +identical$' "$work/compare.out" || fail "shot_0 not identical: $(cat "$work/compare.out")"
grep -Eq '^stand-day +frames +[0-9.]+ +[0-9.]+ +0.0%$' "$work/compare.out" || fail "no frames line: $(cat "$work/compare.out")"
echo "PASS"
