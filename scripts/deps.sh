# Sourced by run.sh and test.sh: makes sure the Debian packages the build needs are present.
# As root it installs what is missing; otherwise it prints the exact command and stops.

# What the build needs; run.sh installs only these.
TAVLIN_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-translations-l10n
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libpolyclipping-dev)
# What the tests check their output with, which test.sh adds: the install and package checkers,
# gerbv for the fabrication files, the readers of exported drawings, Python's JSON reader for the
# design rule check's report, and what LinuxCNC's G-code interpreter needs at run time (the
# interpreter itself comes unpacked, see tavlin_unpack_rs274).
TAVLIN_TEST_PACKAGES=(desktop-file-utils appstream shared-mime-info libglib2.0-bin xdg-utils
  dpkg-dev gerbv poppler-utils librsvg2-bin python3 libboost-python1.74.0)

tavlin_missing_packages() {
  local missing=() pkg
  for pkg in "${TAVLIN_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

tavlin_ensure_packages() {
  local missing
  missing=$(tavlin_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}

tavlin_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  # TAVLIN_TARGETS names the targets to build (run.sh builds only what it starts); all without.
  # shellcheck disable=SC2086
  cmake --build "$dir" -j"$(nproc)" ${TAVLIN_TARGETS:+--target $TAVLIN_TARGETS}
}

# LinuxCNC's G-code interpreter rs274 reads the tests' G-code. The whole LinuxCNC would bring a
# desktop and a real-time setup along, so its package is only unpacked into the build folder
# (DIR/linuxcnc, where the tests look for it). The package is fetched once into DEBDIR (DIR when
# not given).
tavlin_unpack_rs274() {
  local dir=$1 debdir=${2:-$1} deb
  [ -x "$dir/linuxcnc/usr/bin/rs274" ] && return 0
  # No package yet is no failure (ls fails, and test.sh runs with pipefail).
  deb=$(ls "$debdir"/linuxcnc-uspace_*.deb 2>/dev/null | head -n 1 || true)
  if [ -z "$deb" ]; then
    (cd "$debdir" && apt-get download -qq linuxcnc-uspace 2>/dev/null) ||
      (apt-get update -qq && cd "$debdir" && apt-get download -qq linuxcnc-uspace 2>/dev/null)
    deb=$(ls "$debdir"/linuxcnc-uspace_*.deb | head -n 1)
  fi
  dpkg -x "$deb" "$dir/linuxcnc"
}
