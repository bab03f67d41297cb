#!/usr/bin/env bash
# Makes the Debian package into a temporary folder and checks its control fields, its scripts
# and that it holds exactly the files that an install puts in a prefix. Installing it into the
# system is left to a person (see the README).
# usage: package_test.sh CMAKE CPACK BUILD_DIR VERSION
set -euo pipefail
cmake=$1 cpack=$2 build=$3 version=$4

for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$tmp/cpack.log")"
deb=$tmp/out/tavlin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$tmp/out")"
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tavlin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The libraries from dpkg-shlibdeps, and Qt's Czech texts at least recommended.
[[ "$(field Depends)" == *libqt6widgets6* ]] || fail "Depends: $(field Depends)"
[[ "$(field Depends), $(field Recommends)" == *qt6-translations-l10n* ]] ||
  fail "qt6-translations-l10n neither required nor recommended"
for script in postinst postrm; do
  dpkg-deb --info "$deb" "$script" | grep -q update-desktop-database ||
    fail "$script does not refresh the desktop's databases"
done

# The licence where Debian looks for it, in its machine-readable form.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tavlin/copyright >"$tmp/copyright" ||
  fail "no /usr/share/doc/tavlin/copyright"
grep -qx 'License: Expat' "$tmp/copyright" || fail "the copyright file names no MIT (Expat) licence"
grep -q '^Copyright: .*Tavlin authors$' "$tmp/copyright" || fail "the copyright file names no holder"
grep -q '^ Permission is hereby granted, free of charge' "$tmp/copyright" ||
  fail "the copyright file lacks the licence's text"

"$cmake" --install "$build" --prefix "$tmp/prefix" >/dev/null
diff <(cd "$tmp/prefix" && find . -type f | cut -c3- | sort) \
  <(dpkg-deb --contents "$deb" | awk '$1 ~ /^-/ { print $6 }' | sed 's|^\./usr/||' | sort) ||
  fail "the package's files differ from an install's (< only installed, > only packed)"
echo "package $(basename "$deb") complete"
