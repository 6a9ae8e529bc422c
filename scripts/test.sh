#!/usr/bin/env bash
# Installs what is missing, checks formatting, builds everything with warnings as errors,
# fuzzes each reader of outside bytes for a few seconds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
export QT_QPA_PLATFORM=offscreen

echo "== format"
bash scripts/check-format.sh

echo "== fuzz"
bash scripts/fuzz.sh 5

echo "== build and test"
# Every option said here, so a build/ folder configured otherwise (scripts/run.sh turns the
# tests off) still builds and runs every test.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEVO_TESTS=ON \
      -DPARLEVO_BENCH=ON -DPARLEVO_FUZZ=OFF -DPARLEVO_SANITIZE=OFF -DPARLEVO_WERROR=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"

echo "== sanitizers"
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
# The package is built once, by the first run (it does not use this build).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEVO_TESTS=ON \
      -DPARLEVO_BENCH=OFF -DPARLEVO_FUZZ=OFF -DPARLEVO_SANITIZE=ON -DPARLEVO_WERROR=ON \
      -DPARLEVO_PACKAGE_CHECK=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$(nproc)" -E '^e2e_'
