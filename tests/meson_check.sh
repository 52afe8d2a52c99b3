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
[ ! -e "$work/b/headers.txt.work" ] || fail "the collection's work folder was left behind"

ninja -C "$work/b" | grep -q '^ninja: no work to do\.$' || fail "work done with nothing changed"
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

# A failed collection leaves nothing: neither the collection nor its folder.
: >"$work/b/headers.txt"
if python3 headskim_collect.py "$build/headskim" "$work/b/headers.txt" ../menudemo.c ../notes.txt >/dev/null; then
  fail "the collection script went on past a failed headskim run"
fi
[ ! -e "$work/b/headers.txt" ] && [ ! -e "$work/b/headers.txt.work" ] || fail "a failed collection left a file behind"
echo "Meson example: all checks passed"
