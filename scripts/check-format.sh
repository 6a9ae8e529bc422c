#!/usr/bin/env bash
# Fails, listing them, when one of the project's C++ files differs from its clang-format form.
# With --apply it formats them instead (the build's `format` target).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(bash scripts/source-files.sh)
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = --apply ]; then
  exec clang-format -i "${files[@]}"
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "Not clang-formatted: run  cmake --build build --target format" >&2
  exit 1
fi
