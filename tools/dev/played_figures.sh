#!/usr/bin/env bash
# What a played crowd costs the client: for each N, ./run.sh --bots N --play-demo in a real window on
# a virtual display of its own (Xvfb; the GL is Mesa's software one there), standing where the demo
# character enters (the market, where the bots wander). Once the client has gone into the game and a
# few seconds have settled (the entry cover gone), it measures for SECONDS_PER_RUN seconds and prints one line per N, all
# frame figures in ms from the client's --frame-stats (app/frame_stats_file.h has the columns):
#   fps; the frame's interval p50/p95; the main thread's own work p50/p95 as its CPU time (cpu);
#   the same span in wall time, waits on the GL inside the draw included, the present not (work);
#   the present p50/p95; the client's CPU share (cores, all its threads, from /proc/PID/stat over
#   the measured span), its resident memory at the end (VmRSS and VmHWM, MB) and the GPU draws a
#   frame, every view's (draws p50/p95).
#   tools/dev/played_figures.sh BIN_DIR [N ...]        (default N: 0 50 200)
# SECONDS_PER_RUN (default 40), SETTLE_S (default 8: the entry cover leaves), SHOT_DIR (a screenshot per N, crowd-N.png)
# and STATS_DIR (the client's frame lines per N, frames-N.txt) are read from the environment; extra client options go in CLIENT_ARGS (say "--window-size 1280x720").
# PERF_DATA=PREFIX records the client with perf record -g over the measured span into PREFIX-N.data
# (PERF_ARGS replaces -g, say "--call-graph dwarf -F 100"; the figures of such a run carry perf's own cost).
set -uo pipefail
bin_dir=$(realpath -m "${1:?the folder of client and local-world}")
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 50 200)
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${SECONDS_PER_RUN:-40}
settle_s=${SETTLE_S:-8}
shot_dir=${SHOT_DIR:-}
stats_dir=${STATS_DIR:-}
export LP_NUM_THREADS=${LP_NUM_THREADS:-} MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
[ -n "$LP_NUM_THREADS" ] || unset LP_NUM_THREADS  # a played window rasterises on Mesa's own threads
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} DBUS_SESSION_BUS_ADDRESS=disabled:
for tool in Xvfb xdotool import awk; do
  command -v "$tool" > /dev/null || { echo "played_figures: $tool is missing" >&2; exit 1; }
done
for program in client local-world; do
  [ -x "$bin_dir/$program" ] || { echo "played_figures: no $bin_dir/$program" >&2; exit 1; }
done
for n in "${counts[@]}"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "played_figures: a count of bots is a whole number, not \"$n\"" >&2; exit 2; }
done

home=$(mktemp -d)
xvfb_pid=""
run_pid=""
stop_run() {
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
    # run.sh leads a process group of its own (setsid): the client and the local world go with it.
    kill -TERM -- "-$run_pid" 2>/dev/null
    for _ in $(seq 1 150); do kill -0 -- "-$run_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$run_pid" 2>/dev/null
    wait "$run_pid" 2>/dev/null
  fi
  run_pid=""
}
cleanup() {
  stop_run
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT

exec {display_fd}> "$home/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp > "$home/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 1 50); do [ -s "$home/display" ] && break; sleep 0.1; done
[ -s "$home/display" ] || { echo "played_figures: Xvfb did not start: $(cat "$home/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' < "$home/display")"
source "$root/tests/run/port_base.sh"

clock_ticks=$(getconf CLK_TCK)
now_ms() { date +%s%3N; }
# utime + stime of a process, in clock ticks (fields 14 and 15; the name in brackets may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status" 2>/dev/null; }
# p50 and p95 of column $2 of the frame lines with wall_ms from $3 to $4.
quantiles() {
  awk -v col="$2" -v from="$3" -v to="$4" '!/^#/ && $1 >= from && $1 <= to { print $col }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "- -"; exit }
           i50 = int(0.5 * NR); i95 = int(0.95 * NR); if (i50 < 1) i50 = 1; if (i95 < 1) i95 = 1;
           printf "%.2f %.2f\n", v[i50], v[i95] }'
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-5s %6s %14s %14s %14s %14s %6s %7s %7s %6s %12s\n' bots fps frame_p50/p95 cpu_p50/p95 work_p50/p95 \
  present_p50/p95 cores rss_MB hwm_MB frames draws_p50/p95
for n in "${counts[@]}"; do
  run_home="$home/run-$n"
  mkdir -p "$run_home"
  stats="$run_home/frames.txt"
  port_base=$(pick_port_base below)
  # shellcheck disable=SC2086
  XDG_DATA_HOME="$run_home" RUN_BIN_DIR="$bin_dir" LOCAL_WORLD_PORT_BASE="$port_base" LOCAL_WORLD_SKY=12 \
    setsid "$root/run.sh" --bots "$n" --play-demo --frame-stats "$stats" ${CLIENT_ARGS:-} \
    > "$run_home/run.log" 2>&1 &
  run_pid=$!
  entered=""
  for _ in $(seq 1 1200); do
    # The client says so as it goes into the game (no layout dump: its walks would be measured too).
    if grep -q "world_entry_timing" "$run_home/run.log" 2>/dev/null; then entered=1; break; fi
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  client_pid=$(pgrep -P "$run_pid" -x client | head -n 1)
  if [ -z "$entered" ] || [ -z "$client_pid" ]; then
    echo "played_figures: bots=$n never entered the world; the run said:" >&2
    tail -n 20 "$run_home/run.log" >&2
    stop_run
    continue
  fi
  sleep "$settle_s"
  from_ms=$(now_ms)
  from_ticks=$(cpu_ticks "$client_pid")
  if [ -n "${PERF_DATA:-}" ]; then
    perf record ${PERF_ARGS:--g} -o "$PERF_DATA-$n.data" -p "$client_pid" -- sleep "$seconds" > /dev/null 2>&1
  else
    sleep "$seconds"
  fi
  to_ms=$(now_ms)
  to_ticks=$(cpu_ticks "$client_pid")
  rss_kb=$(status_kb "$client_pid" VmRSS)
  hwm_kb=$(status_kb "$client_pid" VmHWM)
  if [ -n "$shot_dir" ]; then
    mkdir -p "$shot_dir"
    window=$(xdotool search --onlyvisible --name '^Client$' | head -n 1)
    [ -n "$window" ] && import -window "$window" "$shot_dir/crowd-$n.png"
  fi
  stop_run
  if [ -n "$stats_dir" ]; then
    mkdir -p "$stats_dir"
    cp "$stats" "$stats_dir/frames-$n.txt"
  fi
  frames=$(awk -v from="$from_ms" -v to="$to_ms" '!/^#/ && $1 >= from && $1 <= to' "$stats" | wc -l)
  fps=$(awk -v f="$frames" -v ms=$((to_ms - from_ms)) 'BEGIN { printf "%.1f", f * 1000 / ms }')
  cores=$(awk -v t=$((to_ticks - from_ticks)) -v hz="$clock_ticks" -v ms=$((to_ms - from_ms)) \
    'BEGIN { printf "%.2f", t / hz / (ms / 1000) }')
  read -r frame50 frame95 <<< "$(quantiles "$stats" 5 "$from_ms" "$to_ms")"
  read -r cpu50 cpu95 <<< "$(quantiles "$stats" 2 "$from_ms" "$to_ms")"
  read -r work50 work95 <<< "$(quantiles "$stats" 3 "$from_ms" "$to_ms")"
  read -r present50 present95 <<< "$(quantiles "$stats" 4 "$from_ms" "$to_ms")"
  read -r draws50 draws95 <<< "$(quantiles "$stats" 6 "$from_ms" "$to_ms")"
  printf '%-5s %6s %14s %14s %14s %14s %6s %7s %7s %6s %12s\n' "$n" "$fps" "$frame50/$frame95" "$cpu50/$cpu95" \
    "$work50/$work95" "$present50/$present95" "$cores" "$((rss_kb / 1024))" "$((hwm_kb / 1024))" "$frames" \
    "${draws50%.00}/${draws95%.00}"
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
