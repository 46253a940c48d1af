#!/usr/bin/env bash
# The manual pages render with man-db and groff without a warning, carry the
# program's version, and name every option the programs themselves list in
# their --help.
#   test_manual_pages.sh <source dir> <version> <vodovev> <vodovev-script>
set -euo pipefail
source_dir=$1 version=$2
declare -A programs=([vodovev]=$3 [vodovev-script]=$4)
source "$source_dir/tests/install/check_helpers.sh"

for name in "${!programs[@]}"; do
  page="$source_dir/docs/man/$name.1"
  rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/$name.warnings") \
    || fail "man -l $name.1 failed: $(cat "$work/$name.warnings")"
  [ ! -s "$work/$name.warnings" ] || fail "$name.1 renders with warnings: $(cat "$work/$name.warnings")"
  grep -q "^NAME" <<<"$rendered" || fail "$name.1 has no NAME section"
  grep -Eq "^ +$name +- " <<<"$rendered" || fail "$name.1 does not name $name in its NAME section"
  grep -q "^\.TH .*\"Vodovev $version\"" "$page" || fail "$name.1 is not marked as Vodovev $version"

  # Options as written in the page's source ("\-" is a hyphen there).
  written=$(sed 's/\\-/-/g' "$page")
  options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${programs[$name]}" --help \
              | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  [ -n "$options" ] || fail "$name --help lists no options"
  for option in $options; do
    grep -qF -- "$option" <<<"$written" || fail "$name.1 does not describe $option"
  done
done

finish "manual pages render without warnings and describe every option"
