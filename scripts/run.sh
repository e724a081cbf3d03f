#!/usr/bin/env bash
# Builds the install tree and starts KWO from it (scripts/start.sh: the service stand-in when
# KWO.conf points at this machine, Xvfb without a display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${KWO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWO_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

KWO_STAGE_DIR="$build/stage" exec bash scripts/start.sh "$@"
