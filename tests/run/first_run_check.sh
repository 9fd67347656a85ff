#!/usr/bin/env bash
# A new user's first runs, on already built programs: ./run.sh's server option refused with
# one line, the demo account there by the local world's first health answer, a lost demo
# password file explained, a second ./run.sh joining the running world, and a demo capture
# in the window's size.
#   first_run_check.sh BIN_DIR
set -uo pipefail
bin_dir=${1:?the folder of client and local-world}
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$(mktemp -d)
world_pid=
cleanup() {
  [ -n "$world_pid" ] && kill -TERM "$world_pid" 2>/dev/null && wait "$world_pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
source "$root/tests/run/port_base.sh"
port_base=$(pick_port_base above)
fail() { echo "FAIL: $*"; exit 1; }
run() { XDG_DATA_HOME="$home" RUN_BIN_DIR="$bin_dir" LOCAL_WORLD_PORT_BASE="$port_base" "$root/run.sh" "$@"; }
healthy() {
  (
    exec 3<>"/dev/tcp/127.0.0.1/$port_base" || exit 1
    printf 'GET /auth/health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
    read -r -t 2 status <&3 || exit 1
    [[ "$status" == *" 200 "* ]]
  ) 2>/dev/null
}

# The server option: no value, and a set nobody knows.
out=$(run --server 2>&1); status=$?
[ "$status" -eq 2 ] || fail "--server with no value exited $status: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "--server with no value printed more than one line: $out"
[[ "$out" == *"--server needs a value"* ]] || fail "--server with no value: $out"
out=$(run --server nosuchset --headless 2>&1); status=$?
[ "$status" -eq 2 ] || fail "--server nosuchset exited $status: $out"
[[ "$out" == *'unknown server set "nosuchset"'*VPS*Localhost* ]] || fail "--server nosuchset: $out"

# The demo account exists by the first health answer, and its line is printed.
world_log="$home/world.log"
XDG_DATA_HOME="$home" "$bin_dir/local-world" --demo-account --port-base "$port_base" --data-root "$root" \
  > "$world_log" 2>&1 &
world_pid=$!
for _ in $(seq 1 200); do healthy && break; sleep 0.05; done
healthy || fail "the local world never answered"
[ -s "$home/tileworld-client/demo_account.json" ] || fail "the world answered before the demo password file was written"
grep -q "Demo account created" "$world_log" || fail "the world answered before the demo password line"

# A second ./run.sh joins the running world and leaves it running.
out=$(run --headless --frames 5 2>&1); status=$?
[ "$status" -eq 0 ] || fail "the second run exited $status: $out"
[[ "$out" == *"already runs on 127.0.0.1:$port_base"* ]] || fail "the second run did not say it joins: $out"
kill -0 "$world_pid" 2>/dev/null || fail "the second run stopped the first world"
healthy || fail "the first world stopped answering"

# The demo capture is the window's size (PNG width and height at bytes 16..23).
capture="$home/demo.png"
out=$(XDG_DATA_HOME="$home" "$bin_dir/client" --server Localhost --local-port-base "$port_base" --data-root "$root" \
  --headless-render --play-demo --frames 300 --capture "$capture" 2>&1); status=$?
[ "$status" -eq 0 ] || fail "the demo capture exited $status: $out"
size=$(od -An -tu1 -j16 -N8 "$capture" | awk '{printf "%d x %d", ($1*16777216)+($2*65536)+($3*256)+$4, ($5*16777216)+($6*65536)+($7*256)+$8}')
[ "$size" = "1152 x 648" ] || fail "the demo capture is $size, not the window's 1152 x 648"

# The password file lost: the next start says how to make the demo account again.
kill -TERM "$world_pid"; wait "$world_pid" 2>/dev/null; world_pid=
rm "$home/tileworld-client/demo_account.json"
XDG_DATA_HOME="$home" "$bin_dir/local-world" --demo-account --port-base "$port_base" --data-root "$root" \
  > "$world_log" 2>&1 &
world_pid=$!
for _ in $(seq 1 200); do healthy && break; sleep 0.05; done
grep -q "password file .* is gone; to make the demo account again" "$world_log" ||
  fail "a lost demo password file was not explained: $(cat "$world_log")"
echo "first run check passed"
