#!/usr/bin/env bash
# The manual's sample runs of the tool must show what the tool prints today: every block
# <pre>$ tavlin-tool ARGS ... </pre> of a page is run in the source folder and its standard
# output compared with the lines shown below the command.
# usage: manual_samples_test.sh MANUAL_DIR TOOL SOURCE_DIR
set -euo pipefail
manual=$1 tool=$2 source_dir=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
samples=0
for page in "$manual"/*.html; do
  # Splits each sample into its command (tmp/N.cmd) and the output shown (tmp/N.out).
  awk -v dir="$tmp" -v base="$(basename "$page")" '
    function decode(s) { gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&amp;/, "\\&", s); return s }
    /^<pre>\$ / { n++; file = dir "/" base "." n; cmd = substr($0, 8); print decode(cmd) > (file ".cmd");
                  printf "" > (file ".out"); inside = 1; next }
    inside { line = $0; done = sub(/<\/pre>$/, "", line); print decode(line) > (file ".out");
             if (done) inside = 0 }' "$page"
done
for cmd in "$tmp"/*.cmd; do
  [ -e "$cmd" ] || break
  samples=$((samples + 1))
  read -r program args <"$cmd"
  [ "$program" = tavlin-tool ] || { echo "FAIL: $cmd runs '$program', not tavlin-tool" >&2; exit 1; }
  # shellcheck disable=SC2086
  (cd "$source_dir" && "$tool" $args) >"${cmd%.cmd}.actual" 2>/dev/null || true
  if ! diff -u "${cmd%.cmd}.out" "${cmd%.cmd}.actual"; then
    echo "FAIL: the sample '$(cat "$cmd")' of $(basename "${cmd%.*.cmd}") prints otherwise now" >&2
    exit 1
  fi
done
[ "$samples" -gt 0 ] || { echo "FAIL: no sample run found in $manual" >&2; exit 1; }
echo "$samples sample runs of the manual print what they show"
