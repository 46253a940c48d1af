#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder, unpacks it
# there and checks that the program, the script tool, the manual pages, the
# shipped scripts, the desktop entry, the metainfo and the icons are where
# they belong, that man finds and renders the pages, that the desktop entry
# and the metainfo pass their validators, and that the package depends on
# the libraries the program links (dpkg-shlibdeps) and the one it loads
# on demand (Chromaprint).
#   test_deb_package.sh <build dir> <source dir> <version> <cpack command>
set -euo pipefail
build=$1 source_dir=$2 version=$3 cpack=$4
source "$(dirname "$0")/check_helpers.sh"

(cd "$build" && "$cpack" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }

deb="$work/out/vodovev_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }
root="$work/root"
dpkg-deb -x "$deb" "$root"

[ "$(dpkg-deb -f "$deb" Package)" = vodovev ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6network6 libtag1v5 libxml2 libc6 libchromaprint1 libmpg123-0; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

for program in vodovev vodovev-script; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program missing or not executable"
done

# `man vodovev` once installed: man finds the page under usr/share/man and renders it.
for page in vodovev vodovev-script; do
  found=$(man --manpath="$root/usr/share/man" -w "$page" 2>&1) \
    && [ "$found" = "$root/usr/share/man/man1/$page.1.gz" ] || fail "man does not find $page: $found"
  MANWIDTH=80 man --manpath="$root/usr/share/man" "$page" 2>&1 | grep -Eq "^ +$page +- " \
    || fail "man $page does not render its NAME section"
done
for script in "$source_dir"/scripts/*; do
  cmp -s "$script" "$root/usr/share/vodovev/scripts/$(basename "$script")" \
    || fail "shipped script $(basename "$script") not in usr/share/vodovev/scripts"
done

desktop="$root/usr/share/applications/vodovev.desktop"
metainfo="$root/usr/share/metainfo/io.github.vodovev.Vodovev.metainfo.xml"
# desktop-file-validate exits 0 on errors it calls "will be fatal in the
# future": any message at all counts as a failure.
messages=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$messages" ] \
  || fail "desktop entry: ${messages:-missing}"
[ -f "$metainfo" ] && appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" \
  || { cat "$work/appstream.log"; fail "metainfo"; }
grep -qx 'Exec=vodovev %F' "$desktop" || fail "desktop entry does not start vodovev with files"
grep -qx 'Icon=vodovev' "$desktop" || fail "desktop entry names another icon"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lists no release $version"

icons="$root/usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/vodovev.svg" ] || fail "scalable icon missing"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/vodovev.png"
  file -b "$png" 2>/dev/null | grep -q "^PNG image data, $size x $size," \
    || fail "icon ${size}x${size}: $(file -b "$png" 2>&1)"
done

# Nothing but the program's own files, all under /usr.
unexpected=$(cd "$root" && find . -type f ! -path './usr/bin/vodovev' ! -path './usr/bin/vodovev-script' \
  ! -path './usr/share/vodovev/*' ! -path './usr/share/man/man1/vodovev.1.gz' \
  ! -path './usr/share/man/man1/vodovev-script.1.gz' \
  ! -path './usr/share/applications/*' ! -path './usr/share/metainfo/*' ! -path './usr/share/icons/hicolor/*')
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

printed=$(version_printed_by "$root/usr/bin/vodovev")
[ "$printed" = "Vodovev $version" ] || fail "unpacked program printed '$printed'"
printed=$(version_printed_by "$root/usr/bin/vodovev-script")
[ "$printed" = "vodovev-script $version" ] || fail "unpacked vodovev-script printed '$printed'"

finish "package $(basename "$deb"): files in place, validators pass, Depends: $depends"
