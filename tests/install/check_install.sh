#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a packager would, and checks the layout:
# the program in bin/, a desktop entry and AppStream metainfo that validate without a remark,
# the icons in hicolor, the manual pages, the browser engine's module where the program finds it,
# and the portable layout of scripts/run.sh.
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
# The user's guide, which F1 opens from there, its pictures and links whole.
python3 "$(dirname "$0")/check_guide.py" "$usr/share/doc/parlevo/guide" >/dev/null ||
  fail "the user's guide under share/doc/parlevo/guide is missing or broken"
# The browser engine's module in the program's own library folder, found from the program
# (an HTML export draws with it).
module="$(find "$usr/lib" -name libparlevo-engine.so)"
[ -n "$module" ] && [ "$(wc -l <<<"$module")" -eq 1 ] || fail "the engine's module is not in usr/lib/.../parlevo: $module"
case "$module" in "$usr"/lib/*/parlevo/libparlevo-engine.so | "$usr"/lib/parlevo/libparlevo-engine.so) ;;
  *) fail "the engine's module at ${module#"$usr"/}" ;; esac
! ldd "$usr/bin/parlevo" | grep -q WebEngine || fail "the program links the browser engine itself"
# export_html <program>: an HTML log drawn as a PNG, offscreen, by the program's module.
export_html() {
  printf '<b>a</b>b<br>\r\n' >"$root/log.htm"
  rm -f "$root/log.png"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$1" --export "$root/log.png" "$root/log.htm" ||
    fail "$1 --export of an HTML log failed"
  head -c 8 "$root/log.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$1 wrote no PNG"
}
export_html "$usr/bin/parlevo"

# The installed program answers without a display.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/parlevo" --version)" ||
  fail "installed parlevo --version failed"
case "$out" in "Parlevo "[0-9]*) ;; *) fail "unexpected --version output: $out" ;; esac

# The portable layout: the program and its engine's module at the top of its folder, the guide
# in guide/ beside them, nothing else.
cmake --install "$build" --prefix "$root/portable" --component portable >/dev/null
[ -x "$root/portable/parlevo" ] || fail "portable install has no parlevo at its top"
[ -f "$root/portable/libparlevo-engine.so" ] || fail "portable install has no libparlevo-engine.so beside the program"
python3 "$(dirname "$0")/check_guide.py" "$root/portable/guide" >/dev/null || fail "portable install has no whole guide/"
extra="$(cd "$root/portable" && find . -mindepth 1 ! -name parlevo ! -name libparlevo-engine.so ! -path './guide' ! -path './guide/*')"
[ -z "$extra" ] || fail "portable install holds more than the program and its module: $extra"
export_html "$root/portable/parlevo"
echo "install layout ok"
