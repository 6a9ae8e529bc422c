#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a packager would, and checks the layout:
# the program in bin/, a desktop entry and AppStream metainfo that validate without a remark,
# the icons in hicolor, the manual pages, and the portable layout of scripts/run.sh.
# Exit 77 (skipped) only when a validator is absent.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh --test installs it)"
    exit 77
  fi
done
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root/pkg" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/pkg/usr"
id=io.github.parlevo.parlevo
[ -x "$usr/bin/parlevo" ] || fail "usr/bin/parlevo missing"
[ ! -e "$usr/parlevo" ] || fail "a second copy of the program at usr/parlevo"
desktop="$usr/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "desktop entry missing"
out="$(desktop-file-validate "$desktop" 2>&1)" && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -q '^Name\[ja\]=\|^GenericName\[ja\]=' "$desktop" || fail "no Japanese name"
grep -q '^Comment\[ja\]=' "$desktop" || fail "no Japanese comment"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "metainfo missing"
out="$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)" || fail "appstreamcli refused: $out"
! grep -q '^[EWIP]: ' <<<"$out" || fail "appstreamcli remarks: $out"
icons="$usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/$id.svg" ] || fail "scalable icon missing"
for size in 16 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "icon $png missing"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  dims="$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')"
  want="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
  [ "$dims" = "$want" ] || fail "$png is not ${size}x${size} ($dims)"
done
for page in man1/parlevo.1 ja/man1/parlevo.1; do
  [ -f "$usr/share/man/$page" ] || fail "manual page share/man/$page missing"
done
# The installed program answers without a display.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/parlevo" --version)" ||
  fail "installed parlevo --version failed"
case "$out" in "Parlevo "[0-9]*) ;; *) fail "unexpected --version output: $out" ;; esac

# The portable layout: the program alone at the top of its folder, nothing else.
cmake --install "$build" --prefix "$root/portable" --component portable >/dev/null
[ -x "$root/portable/parlevo" ] || fail "portable install has no parlevo at its top"
extra="$(cd "$root/portable" && find . -mindepth 1 ! -name parlevo)"
[ -z "$extra" ] || fail "portable install holds more than the program: $extra"
echo "install layout ok"
