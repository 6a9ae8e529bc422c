#!/usr/bin/env bash
# Fails, listing them, when a tracked C++ file differs from its clang-format form.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "Not clang-formatted: run  cmake --build build --target format" >&2
  exit 1
fi
