#!/usr/bin/env bash
# Follows the README as a new user does: a fresh copy of the sources, `./run.sh` (which builds
# only the program and the tool), then the README's install and package commands. Both must
# work and give the same files as an install of the fully built folder.
# usage: readme_setup_test.sh SOURCE_DIR FULL_BUILD_DIR VERSION
set -euo pipefail
source_dir=$1 full_build=$2 version=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What a clone holds: the committed files and any new ones not ignored, no build folders.
mkdir "$tmp/clone"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents -t "$tmp/clone")
else
  (cd "$source_dir" && find . -mindepth 1 -maxdepth 1 ! -name 'build*' -exec cp -r -t "$tmp/clone" {} +)
fi

cd "$tmp/clone"
./run.sh --version >"$tmp/run.log" 2>&1 || fail "./run.sh --version: $(tail -20 "$tmp/run.log")"
[ "$(tail -1 "$tmp/run.log")" = "tavlin $version" ] || fail "./run.sh --version: $(tail -1 "$tmp/run.log")"

# The README's install, into a prefix of the test's own.
cmake --install build --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install after run.sh: $(tail -20 "$tmp/install.log")"
(cd build && cpack -G DEB >"$tmp/cpack.log" 2>&1) || fail "cpack after run.sh: $(tail -20 "$tmp/cpack.log")"
deb=build/tavlin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack after run.sh made no $(basename "$deb")"

cmake --install "$full_build" --prefix "$tmp/full" >/dev/null
diff <(cd "$tmp/full" && find . -type f | sort) <(cd "$tmp/prefix" && find . -type f | sort) ||
  fail "the install after run.sh differs from that of a full build (< full only, > run.sh only)"
if command -v dpkg-deb >/dev/null; then
  diff <(cd "$tmp/full" && find . -type f | cut -c3- | sort) \
    <(dpkg-deb --contents "$deb" | awk '$1 ~ /^-/ { print $6 }' | sed 's|^\./usr/||' | sort) ||
    fail "the package after run.sh differs from a full build's install"
fi
echo "run.sh, then the README's install and package commands: all work"
