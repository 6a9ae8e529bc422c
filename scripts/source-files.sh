#!/usr/bin/env bash
# Prints the project's own C++ sources (*.cpp, *.h), one a line, relative to the top of the
# tree: the tracked ones in a git checkout, else (a release tarball) every one outside the build
# trees: build*/, any folder holding a CMakeCache.txt (dh's obj-*), and hidden folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
  git ls-files '*.cpp' '*.h'
  exit 0
fi
find . -mindepth 1 \( -type d \( -name 'build*' -o -name '.*' -o -exec test -e '{}/CMakeCache.txt' \; \) -prune \) \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort
