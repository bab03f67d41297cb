#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop sees it: exactly the
# files that belong there, a valid launcher and store entry, boards known by their name and by
# their content, icons of the sizes their folders promise, and the versions of both programs.
# A missing checker skips only its own check; the test then ends as skipped (77), not passed.
# usage: install_test.sh CMAKE BUILD_DIR VERSION BOARD
set -euo pipefail
cmake=$1 build=$2 version=$3 board=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix share=$tmp/prefix/share
missing=()
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  missing+=("$1")
  return 1
}
# Runs a desktop tool that reads the given data folders and otherwise only temporary ones,
# never the user's or the session's settings.
desktop_env() {
  local data_dirs=$1
  shift
  env -i PATH="$PATH" HOME="$tmp/home" XDG_DATA_DIRS="$data_dirs" XDG_DATA_HOME="$tmp/home/data" \
    XDG_CONFIG_HOME="$tmp/home/config" XDG_CONFIG_DIRS="$tmp/etc" "$@"
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

sizes=(16 24 32 48 64 128 256)
expected=(bin/tavlin bin/tavlin-tool lib/tavlin/tavlin-tool-qt.so share/applications/tavlin.desktop
  share/mime/packages/tavlin.xml share/metainfo/tavlin.metainfo.xml
  share/icons/hicolor/scalable/apps/tavlin.svg share/man/man1/tavlin-tool.1
  share/doc/tavlin/copyright)
for page in index okna pohled upravy tisk vyroba ochrana nastroj kontrola frezovani kresleni \
  schranka soucastky; do
  expected+=("share/tavlin/manual/$page.html")
done
for picture in deska-prohlizeni deska-spoje deska-obrysy frezovani soucastky hlavni-okno pohled \
  vlastnosti oznacena-sit nastaveni-tisku podklady-pro-vyrobu kontrola-navrhu frezovani-g-kod \
  vlozit-soucastku; do
  expected+=("share/tavlin/manual/obrazky/$picture.png")
done
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/tavlin.png")
done
# Nothing else either: no libraries but tavlin-tool's own module, no tests or benchmarks.
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | cut -c3- | sort) ||
  fail "the installed files differ from the list (< missing, > unexpected)"

for size in "${sizes[@]}"; do
  png=$share/icons/hicolor/${size}x${size}/apps/tavlin.png
  # The signature, then the IHDR chunk's width and height as big-endian 32-bit numbers.
  read -r -d '' -a bytes < <(od -An -v -tu1 -N24 "$png") || true
  [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || fail "$png is not a PNG"
  width=$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))
  height=$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))
  [ "${width}x${height}" = "${size}x${size}" ] || fail "$png is ${width}x${height}"
done

if have desktop-file-validate; then
  desktop-file-validate "$share/applications/tavlin.desktop" || fail "desktop-file-validate"
fi
if have appstreamcli; then
  appstreamcli validate --no-net "$share/metainfo/tavlin.metainfo.xml" ||
    fail "appstreamcli validate"
fi

# The file type from the prefix's own database: a board by name and content, a board by its
# content alone, and any file by the name alone.
if have update-mime-database && have gio; then
  desktop_env "$share" update-mime-database "$share/mime"
  mkdir "$tmp/files"
  cp "$board" "$tmp/files/deska.TVL"
  cp "$board" "$tmp/files/deska"
  echo "not a board" >"$tmp/files/note.tvl"
  for file in deska.TVL deska note.tvl; do
    type=$(desktop_env "$share:/usr/share" gio info -a standard::content-type "$tmp/files/$file" |
      sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-tavlin ] || fail "$file is taken for '$type'"
  done
fi
if have update-desktop-database && have xdg-mime; then
  desktop_env "$share" update-desktop-database "$share/applications"
  default=$(desktop_env "$share" xdg-mime query default application/x-tavlin)
  [ "$default" = tavlin.desktop ] || fail "the default application of boards is '$default'"
fi

# Without a display: the version must be answered before Qt looks for one.
tavlin_version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/tavlin" --version) ||
  fail "tavlin --version"
[ "$tavlin_version" = "tavlin $version" ] || fail "tavlin --version says '$tavlin_version'"
tool_version=$("$prefix/bin/tavlin-tool" --version) || fail "tavlin-tool --version"
[ "$tool_version" = "tavlin-tool $version" ] || fail "tavlin-tool --version says '$tool_version'"
# The installed tool finds its module, which paints, beside itself.
"$prefix/bin/tavlin-tool" render "$board" "$tmp/board.png" --size 64x48 ||
  fail "the installed tavlin-tool cannot render"
[ -s "$tmp/board.png" ] || fail "the installed tavlin-tool rendered no picture"

if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped the checks that need: ${missing[*]}"
  exit 77
fi
echo "install tree complete and valid"
