#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test, then
# runs each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
build=${KWO_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKWO_SANITIZE=ON -DKWO_BENCH=ON
cmake --build "$build" -j "$jobs"

# A private session bus for the whole run; e2e tests that need a bus of their own start one.
dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j "$jobs"

# Fuzzers: the parsers of outside bytes, built with clang's libFuzzer.
if [[ "${KWO_SKIP_FUZZ:-0}" != 1 ]]; then
  fuzz=${KWO_FUZZ_BUILD_DIR:-build-fuzz}
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKWO_GUI=OFF -DKWO_FUZZ=ON -DKWO_SANITIZE=ON
  cmake --build "$fuzz" -j "$jobs"
  seconds=${KWO_FUZZ_SECONDS:-20}
  shopt -s nullglob
  for f in "$fuzz"/tests/fuzz/fuzz_*; do
    [[ -x "$f" && ! -d "$f" ]] || continue
    name=$(basename "$f")
    corpus="$fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=tests/fuzz/seeds/$name
    echo "fuzzing $name for ${seconds}s"
    "$f" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" $( [[ -d $seeds ]] && echo "$seeds" ) \
      >"$fuzz/$name.log" 2>&1 || { tail -50 "$fuzz/$name.log"; echo "fuzz target $name failed"; exit 1; }
  done
fi
echo "all tests passed"
