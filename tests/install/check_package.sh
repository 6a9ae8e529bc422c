#!/usr/bin/env bash
# Builds the Debian package from a copy of the source tree, as a packager would, runs lintian
# on it (an error or a warning fails), unpacks it into a scratch root and checks its files:
# the program, the desktop files, both manual pages (rendered by man without a warning), the
# copyright, the control fields. Exit 77 (skipped) when the packaging tools are missing.
#   check_package.sh SOURCE_DIR VERSION
set -euo pipefail
src="$(cd "$1" && pwd)"
version="$2"
skip() {
    echo "SKIP: $* (bash scripts/install-deps.sh --package installs the packaging tools)"
    exit 77
}
for tool in dpkg-buildpackage dpkg-checkbuilddeps dh lintian man; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
(cd "$src" && dpkg-checkbuilddeps -Pnocheck) 2>&1 || skip "the build dependencies are not all installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# dpkg-buildpackage writes beside the tree it builds: build a copy, never the checkout. The
# copy holds the project's own files (the tracked and the new ones, as they are on disk).
tree="$work/parlevo-$version"
mkdir "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    (cd "$src" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
fi

echo "== dpkg-buildpackage (DEB_BUILD_OPTIONS=nocheck: the same tests run in this ctest run)"
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
    dpkg-buildpackage -us -uc -b -Pnocheck) >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    fail "dpkg-buildpackage failed"
fi
deb="$(ls "$work"/parlevo_"$version"_*.deb)"
changes="$(ls "$work"/parlevo_"$version"_*.changes)"

echo "== lintian $(basename "$changes")"
lintian --info --display-info --pedantic --fail-on error,warning "$changes" ||
    fail "lintian reported an error or a warning"

echo "== the package's files"
root="$work/root"
dpkg-deb -x "$deb" "$root"
outside="$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$outside" ] || fail "files outside /usr: $outside"
usr="$root/usr"
id=io.github.parlevo.parlevo
for f in bin/parlevo share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/16x16/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png share/man/man1/parlevo.1.gz \
    share/man/ja/man1/parlevo.1.gz share/doc/parlevo/copyright share/doc/parlevo/changelog.gz \
    share/doc/parlevo/guide/index.html share/doc/parlevo/guide/ja/index.html \
    share/doc/parlevo/guide/en/index.html share/doc/parlevo/guide/images/main.png; do
    [ -f "$usr/$f" ] || fail "/usr/$f missing"
done
cmp -s "$usr/share/doc/parlevo/copyright" "$src/debian/copyright" || fail "copyright is not debian/copyright"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
# The browser engine's module in the program's library folder, and the engine among the
# package's dependencies (the module links it; the program itself does not).
ls "$usr"/lib/*/parlevo/libparlevo-engine.so >/dev/null 2>&1 || fail "the engine's module is not in /usr/lib/<triplet>/parlevo"
for dep in libqt6widgets6 libc6 fonts-ipafont-gothic libqt6webenginecore6; do
    case "$depends" in *"$dep"*) ;; *) fail "Depends lacks $dep: $depends" ;; esac
done

# Both manual pages render, as man shows them, without a warning from groff; the Japanese
# one also as man lays it out for a Japanese reader (-L ja breaks lines between characters).
for page in man1/parlevo.1.gz:SYNOPSIS:C ja/man1/parlevo.1.gz:書式:C ja/man1/parlevo.1.gz:書式:ja; do
    IFS=: read -r file heading language <<<"$page"
    file="$usr/share/man/$file"
    out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -L "$language" -l "$file" 2>"$work/man.err")" ||
        fail "man -l $file failed"
    [ ! -s "$work/man.err" ] || fail "man -L $language -l $file warned: $(cat "$work/man.err")"
    case "$out" in *"$heading"*parlevo.lock*) ;; *) fail "man -L $language -l $file shows: $out" ;; esac
done

out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/parlevo" --version)" ||
    fail "the packaged parlevo --version failed"
case "$out" in "Parlevo $version"*GPL-3.0-or-later*) ;; *) fail "--version says: $out" ;; esac
# The packaged program finds its module: an HTML log exported, offscreen.
printf '<b>a</b>b<br>\r\n' >"$work/log.htm"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$usr/bin/parlevo" --export "$work/log.png" "$work/log.htm" ||
    fail "the packaged parlevo could not export an HTML log"
head -c 8 "$work/log.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "the packaged export wrote no PNG"
echo "package parlevo_$version ok"
