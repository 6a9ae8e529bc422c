#!/usr/bin/env bash
# Installs what running Parlevo needs if it is missing, builds Parlevo, installs it into its
# application directory and starts it. The application directory (settings, room data, logs)
# is PARLEVO_HOME, by default ~/Parlevo; a rebuild never touches it. The program stands alone
# at the top of that folder (the portable layout), so it keeps its files beside itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
home="${PARLEVO_HOME:-$HOME/Parlevo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLEVO_TESTS=OFF -DPARLEVO_BENCH=OFF >/dev/null
cmake --build build --target parlevo
cmake --install build --prefix "$home" --component portable >/dev/null
printf '%s\n' "Parlevo をインストールしました / Parlevo is installed in: $home" \
    "ビルドせずに起動するには / To start it again without building: \"$home/parlevo\""
exec "$home/parlevo" "$@"
