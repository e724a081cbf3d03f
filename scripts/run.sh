#!/usr/bin/env bash
# Builds the install tree and starts KWO. Without a display it runs under Xvfb.
# When KWO.conf beside the program points the service at this machine (as the shipped copy does,
# for lack of a real server), the local service stand-in is started first and stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${KWO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWO_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

stage="$build/stage"
program="$stage/KWO/KWO"
conf="$stage/KWO/KWO.conf"

# The service base URL (resource 65053) as KWO.conf sets it; empty when it sets none.
base=$(sed -n 's/^[[:space:]]*65053[[:space:]]*=[[:space:]]*//p' "$conf" 2>/dev/null | tr -d '\r' | tail -n1)
standin_pid=
if [[ "$base" =~ ^http://127\.0\.0\.1:([0-9]+)/ ]]; then
  port=${BASH_REMATCH[1]}
  "$stage/tools/kwo-standin" --port "$port" --fixtures "$stage/tools/standin" &
  standin_pid=$!
  trap '[[ -n "$standin_pid" ]] && kill "$standin_pid" 2>/dev/null || true' EXIT
  # Wait until it listens, so the window's first loads find it.
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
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
