#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 5), seeded from the
# fixtures under tests/data. Any sanitizer report or crash fails the run and is shown whole;
# crash inputs land in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEVO_FUZZ=ON \
    -DPARLEVO_TESTS=OFF -DPARLEVO_BENCH=OFF -DPARLEVO_SANITIZE=OFF -DPARLEVO_WERROR=ON >/dev/null
# Only the fuzzers and what they link: the rest of the program is the other builds' (and qpdf's
# headers, which the export includes, do not compile under clang with GCC 12's library).
cmake --build build-fuzz --target fuzz_cp932 fuzz_record fuzz_roomfile fuzz_settings fuzz_journal fuzz_names

# The fixtures each reader is seeded with.
declare -A seeds=(
  [fuzz_cp932]="tests/data/storage/all_bytes.bin tests/data/storage/today_log.txt tests/data/save_dialog/cp932_copy.txt"
  [fuzz_record]="tests/data/storage/*.dat tests/data/storage/*.ini tests/data/chat_window/*.dat"
  [fuzz_roomfile]="tests/data/storage/*.dat tests/data/chat_window/*.dat tests/data/room_editor/*.dat"
  [fuzz_settings]="tests/data/storage/*.ini"
  [fuzz_journal]="tests/data/storage/*.journal"
  [fuzz_names]="tests/data/storage/*_name.bin"
)
mkdir -p build-fuzz/artifacts
status=0
for f in build-fuzz/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  # shellcheck disable=SC2086 # the seed lists are globs
  for s in ${seeds[$name]:-}; do [ -f "$s" ] && cp -f "$s" "$corpus/"; done
  echo "fuzzing $name for $seconds s (seeds: $(ls "$corpus" | wc -l))"
  log="build-fuzz/$name.log"
  if ! "$f" "$corpus" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix=build-fuzz/artifacts/ >"$log" 2>&1; then
    cat "$log"
    echo "$name FAILED (log above; inputs in build-fuzz/artifacts/)" >&2
    status=1
  elif grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: libFuzzer" "$log"; then
    cat "$log"
    echo "$name reported an error (log above)" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units" "$log" || true
  fi
done
exit $status
