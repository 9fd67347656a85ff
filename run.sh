#!/usr/bin/env bash
# Installs what is missing, builds the client in Release and starts it.
# Extra arguments go to the client (./run.sh --help lists them). The working folder stays the
# caller's, so relative paths (--capture out.png, --data-root DIR, BUILD_DIR) mean what the
# caller means.
#
# With no server option the game is played in the local world: local-world starts in
# the background (with the demo account "demo" made on first run), the client opens on
# the loopback server set, and the server stops when the client exits (Ctrl-C too).
# --server public (or any other set) starts only the client, on that set.
# --bots N has the local world add N scripted characters who wander about the market and chat.
# --offer-update vX has the local world offer client version vX (its one file is data/VERSION).
# JOBS=N builds with N parallel compiles (default: one per core).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)

# --- which servers: the local world unless a set is named ---
server=local
bots=0
offer_update=
client_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --server)
      if [ $# -lt 2 ] || [[ "$2" == --* ]]; then
        echo "run.sh: --server needs a value: public, VPS or Localhost" >&2
        exit 2
      fi
      server=$2; shift 2 ;;
    --server=*) server=${1#--server=}; shift ;;
    --bots)
      if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
        echo "run.sh: --bots needs a number of wandering characters (0 to 1000)" >&2
        exit 2
      fi
      bots=$2; shift 2 ;;
    --offer-update)
      if [ $# -lt 2 ] || ! [[ "$2" =~ ^v?[0-9][0-9.]*$ ]]; then
        echo "run.sh: --offer-update needs a version such as v1.2.3" >&2
        exit 2
      fi
      offer_update=$2; shift 2 ;;
    --) client_args+=("$@"); break ;;  # a tool's own arguments, taken as they stand
    *) client_args+=("$1"); shift ;;
  esac
done

"$ROOT/scripts/install-deps.sh"
BUILD_DIR=$(realpath -m "${BUILD_DIR:-$ROOT/build/release}")
# RUN_BIN_DIR: already built programs (the checks run the test build's own).
if [ -n "${RUN_BIN_DIR:-}" ]; then
  BIN_DIR=$(realpath -m "$RUN_BIN_DIR")
else
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF > /dev/null
  targets=(client)
  [ "$server" = local ] && targets+=(local-world)
  cmake --build "$BUILD_DIR" --target "${targets[@]}" -j "${JOBS:-$(nproc)}"
  BIN_DIR=$BUILD_DIR
fi

if [ "$server" != local ]; then
  case "$server" in
    public) set_id=VPS ;;
    *) set_id=$server ;;
  esac
  exec "$BIN_DIR/client" --server "$set_id" "${client_args[@]}"
fi

# --- the local world ---
PORT_BASE=${LOCAL_WORLD_PORT_BASE:-}
server_args=(--demo-account --bots "$bots")
[ -n "$offer_update" ] && server_args+=(--offer-update "$offer_update")
client_local=(--server Localhost)
auth_port=8391
if [ -n "$PORT_BASE" ]; then
  server_args+=(--port-base "$PORT_BASE")
  client_local+=(--local-port-base "$PORT_BASE")
  auth_port=$PORT_BASE
fi

healthy() {
  # Plain bash: no HTTP tool needs to be installed for this.
  (
    exec 3<>"/dev/tcp/127.0.0.1/$auth_port" || exit 1
    printf 'GET /auth/health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
    read -r -t 2 status <&3 || exit 1
    [[ "$status" == *" 200 "* ]]
  ) 2>/dev/null
}

# A local world already answering (another ./run.sh): this client joins it and leaves it running.
if healthy; then
  echo "A local world already runs on 127.0.0.1:$auth_port: this client joins it (it stops with the run that started it)."
  exec "$BIN_DIR/client" "${client_local[@]}" "${client_args[@]}"
fi

"$BIN_DIR/local-world" "${server_args[@]}" &
server_pid=$!
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap 'stop_server; exit 130' INT TERM

echo "Starting the local world on 127.0.0.1:$auth_port ..."
# A loaded machine (a sanitizer build beside other builds) can take well over 10 s.
wait_s="${LOCAL_WORLD_WAIT_S:-45}"
deadline=$((SECONDS + wait_s))
while [ "$SECONDS" -lt "$deadline" ]; do
  if healthy; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "The local world did not start (see the message above)." >&2
    exit 1
  fi
  sleep 0.1
done
if ! healthy; then
  echo "The local world did not answer within $wait_s s (LOCAL_WORLD_WAIT_S sets the wait)." >&2
  exit 1
fi

# The client runs in the background too, so that Ctrl-C reaches this script at once.
"$BIN_DIR/client" "${client_local[@]}" "${client_args[@]}" &
client_pid=$!
stop_all() {
  if kill -0 "$client_pid" 2>/dev/null; then
    kill -TERM "$client_pid" 2>/dev/null || true
    for _ in $(seq 1 30); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$client_pid" 2>/dev/null || true
  fi
  stop_server
}
trap 'stop_all; exit 130' INT TERM
status=0
wait "$client_pid" || status=$?
stop_server
exit "$status"
