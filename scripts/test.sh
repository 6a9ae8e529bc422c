#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

# The readers of outside bytes, each fuzzed for a few seconds (the long runs: README).
if command -v clang++ >/dev/null; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPARLEVO_FUZZ=ON -DPARLEVO_TESTS=OFF -DPARLEVO_BENCH=OFF >/dev/null
  cmake --build build-fuzz
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] || continue
    echo "fuzzing $(basename "$f") for 5 s"
    "$f" -max_total_time=5 -timeout=10 -print_final_stats=0 2>&1 | tail -n 2
  done
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure
