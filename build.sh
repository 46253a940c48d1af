#!/usr/bin/env bash
# Installs what is missing from Debian's packages, builds Vodovev, then runs it or its tests.
#   bash build.sh run     build and start Vodovev
#   bash build.sh test    build and run every test
#   bash build.sh build   build only
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-base-dev-tools
          libtag1-dev zlib1g-dev libxml2-dev libpcre2-dev libgl-dev python3 fonts-dejavu-core
          librsvg2-bin dpkg-dev file desktop-file-utils appstream
          libchromaprint-dev libmpg123-dev libchromaprint-tools lame python3-mutagen
          libxcb1-dev man-db groff-base)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# build [target...]: configures into build/ and builds the targets named,
# or everything (tests and benchmarks too) when none is named.
build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build build -j "$(nproc)" "${targets[@]}"
}

case "${1:-run}" in
  run)   install_missing; build vodovev; exec ./build/vodovev ;;
  test)  install_missing; build
         cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" ;;
  build) install_missing; build ;;
  *)     echo "usage: bash build.sh [run|test|build]" >&2; exit 2 ;;
esac
