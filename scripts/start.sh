#!/usr/bin/env bash
# Starts KWO from a built install tree (scripts/run.sh builds it first). Without a display it runs
# under Xvfb. When KWO.conf beside the program points the service at this machine (as the shipped
# copy does, for lack of a real server), the local service stand-in is started first and stopped
# afterwards; a port already in use stops the start, so KWO never talks to someone else's server.
set -euo pipefail
cd "$(dirname "$0")/.."

stage=${KWO_STAGE_DIR:-${KWO_BUILD_DIR:-build}/stage}
program="$stage/KWO/KWO"
conf="$stage/KWO/KWO.conf"
if [[ ! -x "$program" ]]; then
  echo "start: no program at $program; build it with scripts/run.sh" >&2
  exit 1
fi

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The service base URL (resource 65053) as KWO.conf sets it; empty when it sets none.
base=$(sed -n 's/^[[:space:]]*65053[[:space:]]*=[[:space:]]*//p' "$conf" 2>/dev/null | tr -d '\r' | tail -n1)
standin_pid=
if [[ "$base" =~ ^http://127\.0\.0\.1:([0-9]+)/ ]]; then
  port=${BASH_REMATCH[1]}
  in_use="start: port $port on 127.0.0.1 is already in use (a stand-in left running, a second checkout's"
  in_use+=" run, or another server); stop that one first. KWO was not started."
  if answers "$port"; then
    echo "$in_use" >&2
    exit 1
  fi
  "$stage/tools/kwo-standin" --port "$port" --fixtures "$stage/tools/standin" &
  standin_pid=$!
  # Ended, and waited for, with this script: the port is free again when the command returns.
  trap '[[ -n "$standin_pid" ]] && { kill "$standin_pid" 2>/dev/null; wait "$standin_pid" 2>/dev/null; } || true' EXIT
  # Wait until it listens, so the window's first loads find it; a stand-in that ended could not
  # have the port, and whatever answers there then is not ours.
  ready=
  for _ in $(seq 100); do
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      break
    fi
    if answers "$port"; then
      ready=1
      break
    fi
    sleep 0.1
  done
  if [[ -z "$ready" ]] || ! kill -0 "$standin_pid" 2>/dev/null; then
    status=0
    wait "$standin_pid" 2>/dev/null || status=$?
    standin_pid=
    if answers "$port"; then
      echo "$in_use" >&2
    else
      echo "start: the service stand-in did not start (status $status). KWO was not started." >&2
    fi
    exit 1
  fi
fi

# The POS program reaches KWO over the session bus; without one (a bare console) KWO gets its own.
launch=("$program" "$@")
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  launch=(dbus-run-session -- "${launch[@]}")
fi
status=0
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${launch[@]}" || status=$?
else
  "${launch[@]}" || status=$?
fi
exit "$status"
