#!/usr/bin/env bash
# Installs the build into a temporary prefix, and again under a DESTDIR, and
# checks the installed files: the binary runs, the manual pages carry the
# version, pass man's warnings and fit 80 columns, the README is there.
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

installed_files() { (cd "$1" && find . -type f | sort); }
expected_files="./bin/zor
./share/doc/zor/README.md
./share/man/man1/zor.1
./share/man/ru/man1/zor.1"

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
[[ "$(installed_files "$tmp/prefix")" == "$expected_files" ]] || fail "files in the prefix: $(installed_files "$tmp/prefix")"
[[ -x "$tmp/prefix/bin/zor" ]] || fail "bin/zor is not executable"
[[ "$(LANG=C.UTF-8 "$tmp/prefix/bin/zor" --version)" == "zor $version" ]] || fail "installed zor --version"

# DESTDIR puts the prefix below it and nothing elsewhere.
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/zor >/dev/null
[[ "$(installed_files "$tmp/stage/opt/zor")" == "$expected_files" ]] || fail "files under DESTDIR"
[[ "$(cd "$tmp/stage" && ls)" == "opt" ]] || fail "DESTDIR holds more than the prefix"

for page in "$tmp/prefix/share/man/man1/zor.1" "$tmp/prefix/share/man/ru/man1/zor.1"; do
  grep -q "^\.TH ZOR 1 \"[0-9-]*\" \"zor $version\"" "$page" || fail "$page: no .TH line with the version"
  iconv -f UTF-8 -t UTF-8 "$page" >/dev/null || fail "$page: not UTF-8"
  # The English page is plain ASCII and renders in any locale; the Russian
  # one wants a UTF-8 locale.
  langs=(C.UTF-8)
  [[ $page == */man1/zor.1 && $page != */ru/* ]] && langs+=(C)
  for lang in "${langs[@]}"; do
    warnings=$(LANG=$lang LC_ALL= MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "$page: man failed"
    [[ -z "$warnings" ]] || fail "$page under $lang: $warnings"
  done
  width=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -L)
  ((width <= 80)) || fail "$page: $width columns wide"
  # No blank row inside a table: below each table's rule, as many rows start
  # in the first column as the source has, before any blank line.
  rows=$(awk '/^\.TS/ { t = 1; r = 0; below = 0 } t && /^_$/ { below = 1; next }
              t && /^\.TE/ { printf "%d ", r; t = 0 } t && below && /\|/ { r++ }' "$page")
  [[ -n "$rows" ]] || fail "$page: no table found"
  gap=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null |
    awk -v rows="$rows" 'BEGIN { n = split(rows, want, " ") }
         /^ +(─)+$/ { k++; seen = 0; next }
         k && seen < want[k] { if ($0 ~ /^ *$/) { print "table " k " after row " seen; exit }
                               if (substr($0, 8, 1) != " ") seen++ }')
  [[ -z "$gap" ]] || fail "$page: a blank row inside $gap"
done
english=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$tmp/prefix/share/man/man1/zor.1" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION KEYS "NUMBER SYNTAX" "BATCH MODE" "EXIT STATUS" SIGNALS ENVIRONMENT NOTES; do
  grep -qx "$section" <<<"$english" || fail "English page: no section $section"
done
grep -q '[^ -~]' "$tmp/prefix/share/man/man1/zor.1" && fail "English page: not plain ASCII"
russian=$(LANG=C.UTF-8 MANWIDTH=80 man -l "$tmp/prefix/share/man/ru/man1/zor.1" 2>/dev/null)
for section in ИМЯ СИНТАКСИС ОПИСАНИЕ КЛАВИШИ "ЗАПИСЬ ЧИСЕЛ" "РАСЧЁТ ИЗ КОМАНДНОЙ СТРОКИ" "КОД ВОЗВРАТА" СИГНАЛЫ ОКРУЖЕНИЕ ЗАМЕЧАНИЯ; do
  grep -qx "$section" <<<"$russian" || fail "Russian page: no section $section"
done
# Each exit code in both pages.
for code in 0 1 2 106 200 205 255; do
  grep -qE "^       $code( |$)" <<<"$english" || fail "English page: exit code $code"
  grep -qE "^       $code( |$)" <<<"$russian" || fail "Russian page: exit code $code"
done
cmp -s "$tmp/prefix/share/doc/zor/README.md" "$(dirname "$0")/../../README.md" || fail "README differs"

((failures == 0)) && echo "installed files as expected"
exit $((failures > 0))
