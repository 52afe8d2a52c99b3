#!/usr/bin/env bash
# Builds the example Meson host project from scratch with the tools of
# this build, then checks that a changed outline rebuilds the tables and
# the program, that a build with nothing changed does nothing, and that
# the installed-program search finds the tools on PATH.  Skipped (77)
# without meson or ninja, except under CI=true.
#   meson_check.sh <source folder> <build folder>
set -euo pipefail
src=$1 build=$2
. "$(dirname "$0")/host_build_checks.sh"
for tool in meson ninja; do
  if ! command -v $tool >/dev/null 2>&1; then
    [ "${CI:-}" = true ] && fail "$tool is missing"
    echo "$tool missing: the Meson example is not checked"; exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/examples" "$work/examples"
cp -r "$src/tests/host" "$work/host"
touch -d '1 hour ago' "$work/examples/menu.txt"
cd "$work/examples/meson-host"

meson setup "$work/b" -Dtools="$build" -Dhost_include="$work/host" >"$work/said" 2>&1 ||
  fail "meson setup: $(cat "$work/said")"
ninja -C "$work/b" >"$work/said" 2>&1 || fail "first build: $(cat "$work/said")"
"$work/b/menudemo" | grep -q '^File at x 6$' || fail "wrong menu"
[ "$(grep -c '^---------\*' "$work/b/headers.txt")" = 2 ] || fail "collection does not hold 2 entries"
[ -z "$(ls "$work/b" | grep 'headers\.txt\.')" ] || fail "the collection left $(ls "$work/b" | grep 'headers\.txt\.')"

ninja -C "$work/b" | grep -q '^ninja: no work to do\.$' || fail "work done with nothing changed"
# A comment edit of the outline runs barforge again and compiles nothing.
check_comment_edit "$work/b" "$work/b/menu.c" 'Generating menu\.c' 'Compiling C object|Linking target'
before=$(stamp "$work/b/menu.c")
printf 'Tools\n    Brush\n' >>../menu.txt
ninja -C "$work/b" >/dev/null
[ "$(stamp "$work/b/menu.c")" != "$before" ] || fail "tables not rebuilt after the outline changed"
"$work/b/menudemo" | grep -q '^Tools at x ' || fail "the changed outline's title is not in the program"
ninja -C "$work/b" | grep -q '^ninja: no work to do\.$' || fail "work done with nothing changed after a rebuild"

# Without the option, the tools are installed programs, found on PATH.
PATH="$build:$PATH" meson setup "$work/installed" -Dhost_include="$work/host" >"$work/said" 2>&1 ||
  fail "meson setup without tools: $(cat "$work/said")"
grep -qF "Program barforge found: YES ($build/barforge)" "$work/said" || fail "barforge not found on PATH: $(cat "$work/said")"

grep -qF "Program headskim-collect found: YES ($build/headskim-collect)" "$work/said" ||
  fail "the collection helper not found beside headskim: $(cat "$work/said")"

# A failed collection leaves nothing: neither the collection nor its fresh
# file.
: >"$work/b/headers.txt"
if "$build/headskim-collect" "$build/headskim" "$work/b/headers.txt" . "$work/b" ../menudemo.c ../notes.txt >/dev/null; then
  fail "the collection helper went on past a failed headskim run"
fi
[ -z "$(ls "$work/b" | grep headers)" ] || fail "a failed collection left $(ls "$work/b" | grep headers)"

# A second checkout at another path, its build folder inside it rather
# than beside it, in another build type, gives the same bytes.
second="$work/a second/check out"
mkdir -p "$second"
cp -r "$src/examples" "$second/examples"
(cd "$second/examples/meson-host" &&
  meson setup build --buildtype=release -Dtools="$build" -Dhost_include="$work/host" >"$work/said" 2>&1 &&
  ninja -C build >>"$work/said" 2>&1) || fail "second checkout: $(cat "$work/said")"
(cd "$work" && rm -rf b1 && cp -r "$src/examples" e1 && cd e1/meson-host &&
  meson setup "$work/b1" -Dtools="$build" -Dhost_include="$work/host" >"$work/said" 2>&1 &&
  ninja -C "$work/b1" >>"$work/said" 2>&1) || fail "first checkout: $(cat "$work/said")"
for made in headers.txt menu.c menutab.h; do
  cmp -s "$work/b1/$made" "$second/examples/meson-host/build/$made" || fail "$made differs between two checkouts"
done
tr -d '\r' <"$work/b1/headers.txt" | grep -qxF -- '---------************* ../menudemo.c *************-------' ||
  fail "the banner does not name the source from the source folder: $(cat "$work/b1/headers.txt")"
echo "Meson example: all checks passed"
