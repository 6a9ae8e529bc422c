#!/usr/bin/env bash
# Installs the Debian packages Parlevo needs, if any is missing.
#   install-deps.sh            what building and running the program needs
#   install-deps.sh --test     that, and the tools the test command uses
#   install-deps.sh --package  that, and what building the Debian package needs
#                              (dpkg-buildpackage, debhelper, lintian, the test run's tools)
#   --list after the option prints the packages instead of installing them.
# Without root and without sudo it prints the one command to run as root and stops.
set -euo pipefail

usage() {
    echo "使い方 / usage: bash scripts/install-deps.sh [--test | --package] [--list]" >&2
    exit 2
}
set_name=run
list=false
for arg in "$@"; do
    case "$arg" in
    --test | --package)
        [ "$set_name" = run ] || usage
        set_name="${arg#--}"
        ;;
    --list) list=true ;;
    *)
        echo "install-deps.sh: 知らないオプションです / unknown option: $arg" >&2
        usage
        ;;
    esac
done

# Building and running: the compiler, Qt 6 widgets, a Japanese font, the desktop's opener
# for the log folder, native Wayland, Qt's own Japanese texts for its standard buttons, and
# libxcb for bringing the running window forward on X11.
# The preview's browser engine: its headers (build), and at run time its helper program and
# its resources, packages of their own. SQLite for the index of past days (its library comes
# with its headers); qpdf's library joins a long HTML log's PDF pieces; zlib's CRC-32 checks the journal.
packages=(build-essential cmake ninja-build qt6-base-dev libxcb1-dev qt6-webengine-dev libsqlite3-dev zlib1g-dev
          libqt6webenginecore6-bin libqt6webengine6-data libqpdf-dev
          fonts-ipafont-gothic xdg-utils qt6-wayland qt6-translations-l10n)
# What the tests run by the package build need: GoogleTest, Xvfb and xdotool for the
# end-to-end runs (openbox and xprop for their part under a window manager), the desktop-file and
# AppStream validators for the install check, poppler's tools for reading the exported PDFs back.
checks=(libgtest-dev xvfb xdotool python3 libx11-6 openbox x11-utils desktop-file-utils appstream
        poppler-utils)
# Building the Debian package and checking it: the manual page is rendered with man-db.
packaging=(dpkg-dev debhelper fakeroot lintian man-db groff-base)
case "$set_name" in
test)
    # Benchmarks and fuzzers besides the checks; the packaging tools, so that the test
    # command also builds the package and runs lintian on it.
    packages+=("${checks[@]}" libbenchmark-dev clang libclang-rt-14-dev clang-format "${packaging[@]}")
    ;;
package) packages+=("${checks[@]}" "${packaging[@]}") ;;
esac

if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null; then
    SUDO=(sudo)
else
    echo "Parlevo needs these Debian packages. Run this as root, then run this script again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    echo "Parlevo に必要なパッケージがありません。root で次を実行してから、もう一度実行してください:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
