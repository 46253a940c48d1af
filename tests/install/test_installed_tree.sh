#!/usr/bin/env bash
# Installs the build tree into a temporary prefix with `cmake --install` and
# runs the installed tree: the program and the script tool beside it answer
# --version, the manual pages are in share/man/man1, and a program
# placed beside it finds the shipped lookup scripts under
# ../share/vodovev/scripts, also after the whole tree has been moved.
#   test_installed_tree.sh <build dir> <probe program> <source dir> <version>
set -euo pipefail
build=$1 probe=$2 source_dir=$3 version=$4
source "$(dirname "$0")/check_helpers.sh"

cmake --install "$build" --prefix "$work/prefix" >/dev/null

for file in bin/vodovev bin/vodovev-script share/man/man1/vodovev.1.gz share/man/man1/vodovev-script.1.gz \
            share/applications/vodovev.desktop \
            share/metainfo/io.github.vodovev.Vodovev.metainfo.xml \
            share/icons/hicolor/scalable/apps/vodovev.svg; do
  [ -f "$work/prefix/$file" ] || fail "not installed: $file"
done
for program in vodovev vodovev-script; do
  [ -x "$work/prefix/bin/$program" ] || fail "bin/$program is not executable"
done

printed=$(version_printed_by "$work/prefix/bin/vodovev")
[ "$printed" = "Vodovev $version" ] || fail "--version printed '$printed'"
printed=$(version_printed_by "$work/prefix/bin/vodovev-script")
[ "$printed" = "vodovev-script $version" ] || fail "vodovev-script --version printed '$printed'"

# The shipped scripts, by name, as the catalogue lists them.
expected=$(cd "$source_dir/scripts" && ls -- *.als | sed 's/\.als$//' | sort)
[ -n "$expected" ] || fail "the source tree ships no scripts"

check_scripts() {  # <installed prefix>
  local prefix=$1 output
  cp "$probe" "$prefix/bin/installed_tree_probe"
  output=$(env -u XDG_DATA_HOME HOME="$work/home" "$prefix/bin/installed_tree_probe")
  rm "$prefix/bin/installed_tree_probe"
  local shipped listed
  shipped=$(sed -n 's/^shipped //p' <<<"$output")
  listed=$(sed -n 's/^script //p' <<<"$output" | sort)
  [ "$shipped" = "$prefix/share/vodovev/scripts/" ] || fail "shipped folder is '$shipped' under $prefix"
  [ "$listed" = "$expected" ] || fail "scripts listed under $prefix: '$listed', expected '$expected'"
}

mkdir -p "$work/home"
check_scripts "$work/prefix"
mv "$work/prefix" "$work/moved"
check_scripts "$work/moved"

finish "installed tree: files in place, --version answered by both programs, shipped scripts found"
