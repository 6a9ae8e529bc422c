#!/usr/bin/env bash
# Fails, listing them, when one of the project's C++ files differs from its clang-format form.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(bash scripts/source-files.sh)
[ ${#files[@]} -eq 0 ] && exit 0
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "Not clang-formatted: run  cmake --build build --target format" >&2
  exit 1
fi
