#!/usr/bin/env bash
# The road a player takes, in a real window on a virtual display: ./run.sh starts the local world
# and the client on the loopback set; this script types the demo account's password, presses Enter,
# clicks the first character card and Select where the client's layout dump says they are, and
# passes when the local world has the character in the world (its client_ready) and a screenshot of
# the window shows the world rather than a menu. Nothing it prints holds the password or a token.
#   window_road_check.sh BIN_DIR [SHOT_DIR]
# SHOT_DIR keeps the screenshots (login.png, select.png, world.png) to be looked at.
set -uo pipefail
bin_dir=${1:?the folder of client and local-world}
shot_dir=${2:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
export LP_NUM_THREADS=${LP_NUM_THREADS:-0} MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} DBUS_SESSION_BUS_ADDRESS=disabled:

fail() {
  echo "FAIL: $*"
  if [ -n "${window:-}" ] && import -window "$window" "$shot_dir/failed.png" 2>/dev/null; then
    echo "the window at the failure: $shot_dir/failed.png"
  fi
  [ -n "${log:-}" ] && [ -f "$log" ] && { echo "--- the run's output:"; masked_log; }
  [ -n "${layout:-}" ] && [ -f "$layout" ] && { echo "--- the last layout dump:"; cat "$layout"; }
  exit 1
}
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

home=$(mktemp -d)
run_pid=""
xvfb_pid=""
window=""
cleanup() {
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
    kill -TERM "$run_pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
[ -n "$shot_dir" ] || shot_dir="$home/shots"
mkdir -p "$shot_dir"
log="$home/run.log"
layout="$home/layout.txt"
account="$home/tileworld-client/demo_account.json"

password() { sed -n 's/.*"password" *: *"\([^"]*\)".*/\1/p' "$account" 2>/dev/null; }
# run.sh prints the demo password once, on purpose, for the player; it is masked here.
masked_log() {
  local secret
  secret=$(password)
  if [ -n "$secret" ]; then sed "s/$secret/********/g" "$log"; else cat "$log"; fi
}

# Waits up to $1 seconds for the command in the other arguments to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    kill -0 "$run_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
on_scene() { grep -qx "scene $1" "$layout" 2>/dev/null; }
has_control() { grep -q "^control $1 " "$layout" 2>/dev/null; }
enabled() { grep -q "^control $1 [0-9 -]*$" "$layout" 2>/dev/null; }
uncovered_game() { on_scene Game && grep -qx "cover 0" "$layout"; }
entered() { grep -q "player_entered" "$log"; }
# Waits until the layout dump has not changed for half a second (at most 10 s).
settle() {
  local last="" same=0
  for _ in $(seq 1 100); do
    local now
    now=$(cat "$layout" 2>/dev/null)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
    [ "$same" -ge 5 ] && return 0
    sleep 0.1
  done
}
# The middle of a control, in window pixels.
centre_of() { awk -v name="$1" '$1 == "control" && $2 == name { printf "%d %d\n", $3 + $5 / 2, $4 + $6 / 2; exit }' "$layout"; }
click() {
  local xy
  xy=$(centre_of "$1")
  [ -n "$xy" ] || fail "the layout dump has no $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $xy click 1
}
shoot() { import -window "$window" "$shot_dir/$1.png" || fail "no screenshot $1"; }

# --- a virtual display of its own (the X server picks a free number) ---
exec {display_fd}> "$home/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp > "$home/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 1 50); do [ -s "$home/display" ] && break; sleep 0.1; done
[ -s "$home/display" ] || fail "Xvfb did not start: $(cat "$home/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' < "$home/display")"

# --- ./run.sh as a player starts it, on the programs of this build ---
# Three ports of its own, above the ones the play-demo check (which may run beside it) takes.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
source "$root/tests/run/port_base.sh"
port_base=$(pick_port_base above)
# The world's clock starts at noon: at the wall clock's night hours the dark market is too
# close to character select's dark backdrop for the picture check below.
XDG_DATA_HOME="$home" RUN_BIN_DIR="$bin_dir" LOCAL_WORLD_PORT_BASE="$port_base" LOCAL_WORLD_SKY=12 \
  "$root/run.sh" --layout-dump "$layout" > "$log" 2>&1 &
run_pid=$!

wait_for 60 has_control LoginButton || fail "the login screen did not appear"
window=$(xdotool search --onlyvisible --name '^Client$' | head -n 1)
[ -n "$window" ] || fail "no client window on $DISPLAY"
wait_for 10 enabled LoginButton || fail "the login button stayed disabled"
shoot login

# The password as a player types it: into the field, over what the form was filled with.
settle
click Password
xdotool key ctrl+a
password | tr -d '\n' | xdotool type --delay 10 --file -
xdotool key Return

wait_for 30 has_control card1 || fail "character select did not show a card"
# A player clicks a screen that has stopped moving (the account line comes in late and
# shifts the list); should a click still miss, a player clicks again, and the check says so.
settle
clicks=0
until enabled SelectPlayerButton; do
  [ "$clicks" -lt 5 ] || fail "Select stayed disabled after $clicks clicks on the card"
  settle
  click card1
  clicks=$((clicks + 1))
  wait_for 5 enabled SelectPlayerButton
done
[ "$clicks" -eq 1 ] || echo "note: the card took $clicks clicks"
shoot select
click SelectPlayerButton

wait_for 60 entered || fail "the local world never had client_ready"
wait_for 30 uncovered_game || fail "the entry cover never left the game"
sleep 1  # the first uncovered picture reaches the window
shoot world

# --- the world on the window, not a menu: menus are mostly one backdrop colour ---
pixels=$(convert "$shot_dir/world.png" -format '%[fx:w*h]' info:)
commonest=$(convert "$shot_dir/world.png" -format %c histogram:info:- | sort -rn | head -n 1 | cut -d: -f1 | tr -d ' ')
differing=$(compare -metric AE -fuzz 10% "$shot_dir/select.png" "$shot_dir/world.png" null: 2>&1)
percent_of() { awk -v part="$1" -v whole="$pixels" 'BEGIN { if (part + 0 != part || whole <= 0) exit 1; printf "%d", 100 * part / whole }'; }
commonest_percent=$(percent_of "$commonest") || fail "cannot read the colours of the screenshot: $commonest"
differing_percent=$(percent_of "$differing") || fail "cannot compare the screenshots: $differing"
echo "world screenshot: ${pixels} pixels, the commonest colour covers ${commonest_percent} %, ${differing_percent} % differ from character select"
[ "$commonest_percent" -lt 50 ] || fail "the window shows one colour over ${commonest_percent} % of it, not the world"
[ "$differing_percent" -ge 50 ] || fail "the window still looks like character select"

# --- what the run printed keeps its secrets (besides run.sh's one line for the player) ---
secret=$(password)
[ -n "$secret" ] || fail "no demo password in the user data folder"
if grep -v "^Demo account created" "$log" | grep -qF "$secret"; then fail "the password appears in the output"; fi
if grep -qiE "(access_token|refresh_token|token|ticket)[\"']?[=:] *[\"']?[A-Za-z0-9_-]{16,}" "$log"; then
  fail "a token appears in the output"
fi

grep -E "world_entry_timing|player_entered" "$log"
kill -TERM "$run_pid"
wait "$run_pid" 2>/dev/null
run_pid=""
if listening "$port_base"; then fail "a server still listens on $port_base"; fi
echo "window road check passed"
