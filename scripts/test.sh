#!/usr/bin/env bash
# Installs what is missing, checks formatting, fuzzes each reader of outside bytes for a few
# seconds, builds everything with warnings as errors and runs every test headless, then runs
# the same tests again under the sanitizers. Each stage runs whatever an earlier one found;
# the run fails at the end, naming every stage that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

format() {
  bash scripts/check-format.sh
}

fuzz() {
  bash scripts/fuzz.sh 5
}

# Every option said here, so a build/ folder configured otherwise (scripts/run.sh turns the
# tests off) still builds and runs every test.
build_and_test() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEVO_TESTS=ON \
    -DPARLEVO_BENCH=ON -DPARLEVO_FUZZ=OFF -DPARLEVO_SANITIZE=OFF -DPARLEVO_WERROR=ON >/dev/null &&
    cmake --build build &&
    ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
}

# The same tests, the end-to-end runs of the sanitized program among them, under
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer; any report fails. Leaks
# inside the system's libraries are let through by tests/lsan.supp, never one of ours. The
# package is built once, by the first stage (it does not use this build).
sanitizers() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEVO_TESTS=ON \
    -DPARLEVO_BENCH=OFF -DPARLEVO_FUZZ=OFF -DPARLEVO_SANITIZE=ON -DPARLEVO_WERROR=ON \
    -DPARLEVO_PACKAGE_CHECK=OFF >/dev/null &&
    cmake --build build-asan &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"
}

failed=()
for stage in format fuzz build_and_test sanitizers; do
  echo "== $stage"
  # Called in a condition a stage runs without set -e: its steps are chained with &&.
  "$stage" || failed+=("$stage")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "test.sh: every stage passed"
