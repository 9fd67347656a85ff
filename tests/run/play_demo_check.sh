#!/usr/bin/env bash
# ./run.sh as a new user runs it, on already built programs: the local world starts,
# the client enters the world with the demo account, exits 0, and no server is left.
#   play_demo_check.sh BIN_DIR
set -uo pipefail
bin_dir=${1:?the folder of client and local-world}
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A port base of its own, so a local world someone is playing in stays out of the way.
source "$root/tests/run/port_base.sh"
port_base=$(pick_port_base below)
log="$home/run.log"
XDG_DATA_HOME="$home" RUN_BIN_DIR="$bin_dir" LOCAL_WORLD_PORT_BASE="$port_base" \
  "$root/run.sh" --headless --play-demo --frames 900 > "$log" 2>&1
status=$?
# run.sh prints the demo password once, for the player; not into the test's output.
secret=$(sed -n 's/.*"password" *: *"\([^"]*\)".*/\1/p' "$home/tileworld-client/demo_account.json" 2>/dev/null)
if [ -n "$secret" ]; then sed "s/$secret/********/g" "$log"; else cat "$log"; fi
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -eq 0 ] || fail "run.sh exited $status"
grep -q "world_entry_timing" "$log" || fail "the client never entered the world"
grep -q "Demo account created" "$log" || fail "no demo account was made"
[ "$(stat -c %a "$home/tileworld-client/demo_account.json")" = 600 ] || fail "the demo password file is not private"
if (exec 3<>"/dev/tcp/127.0.0.1/$port_base") 2>/dev/null; then fail "a server still listens on $port_base"; fi
echo "play demo check passed"
