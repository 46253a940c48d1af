# Sourced by the install checks: a temporary work folder removed at exit, and
# failures counted so that every check runs and all failures are shown.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Ends the check: status 1 when anything failed, else prints the summary $1.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
}

# The program's --version, run with no display at all.
version_printed_by() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --version; }
