#!/usr/bin/env bash
# Stages an install, then builds both example host projects against it: by
# make with its pattern rule, and by CMake with the installed packages.
# Each must rebuild its tables after the outline changes, and only then.
#   install_check.sh <source folder> <build folder> <C compiler>
set -euo pipefail
src=$1 build=$2 cc=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/host_build_checks.sh"

cmake --install "$build" --prefix "$work/stage" >/dev/null
for program in barforge headskim barview; do
  [ -x "$work/stage/bin/$program" ] || fail "$program not installed"
  [ -f "$work/stage/share/man/man1/$program.1" ] || fail "$program.1 not installed"
done
export PATH="$work/stage/bin:$PATH"
cp -r "$src/examples" "$work/examples"
touch -d '1 hour ago' "$work/examples/menu.txt"

echo "make example"
cd "$work/examples/make-host"
make -s CC="$cc" HOST="$src/tests/host"
./menudemo | grep -q '^File at x 6$' || fail "make example: wrong menu"
check_ignored "$src" examples/make-host .
before=$(stamp menu.c)
make -q menudemo || fail "make example: not up to date after a build"
make -s CC="$cc" HOST="$src/tests/host"
[ "$(stamp menu.c)" = "$before" ] || fail "make example: tables rebuilt with nothing changed"
touch ../menu.txt
make -s CC="$cc" HOST="$src/tests/host"
[ "$(stamp menu.c)" != "$before" ] || fail "make example: tables not rebuilt after the outline changed"

# The collection loop stops at a failed headskim run and leaves nothing.
rm -f headers.txt
if make -s headers.txt HEADER_SOURCES="../menudemo.c ../absent.c" >/dev/null 2>&1; then
  fail "make example: the collection loop went on past a failed headskim run"
fi
[ ! -e headers.txt ] && [ ! -e headskim.out ] || fail "make example: a failed collection left a file behind"

echo "CMake example"
cd "$work/examples/cmake-host"
cmake -S . -B "$work/cmake-build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$work/stage" \
  -DHOST_INCLUDE="$src/tests/host" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/menudemo" | grep -q '^File at x 6$' || fail "CMake example: wrong menu"
check_cmake_host "$work/cmake-build"

# The functions' keywords, under each generator at hand: options reach the
# program, outputs go into folders not yet made, a wrong call stops the
# configure, and a failed collection leaves nothing behind.
echo "CMake functions"
mkdir -p "$work/examples/calls"
printf 'File\n\n    Open\n' >"$work/examples/calls/blank.txt"
printf 'not a source\n' >"$work/examples/calls/notes.txt"
cat >"$work/examples/calls/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(calls NONE)
find_package(barforge REQUIRED)
find_package(headskim REQUIRED)
if(CASE STREQUAL "good")
  barforge_generate(../menu.txt deep/er/menu.c OPTIONS --prefix opt)
  barview_preview(OUTLINE ../menu.txt OUTPUT drawn/in/menu.svg PREFIX pic)
  add_custom_target(all_of_it ALL DEPENDS deep/er/menu.c drawn/in/menu.svg)
elseif(CASE STREQUAL "werror")
  barforge_generate(blank.txt blank.c WERROR)
  add_custom_target(all_of_it ALL DEPENDS blank.c)
elseif(CASE STREQUAL "collect")
  headskim_collect(COLLECTION headers.txt SOURCES ../menudemo.c notes.txt)
  add_custom_target(all_of_it ALL DEPENDS headers.txt)
elseif(CASE STREQUAL "unknown")
  barforge_generate(../menu.txt menu.c --prefix tool)
elseif(CASE STREQUAL "no_value")
  barforge_generate(../menu.txt menu.c PREFIX)
elseif(CASE STREQUAL "preview_unknown")
  barview_preview(OUTLINE ../menu.txt OUTPUT menu.svg SCALE 2)
elseif(CASE STREQUAL "preview_no_output")
  barview_preview(OUTLINE ../menu.txt)
endif()
CMAKE
configure_calls() { # CASE GENERATOR: configure a fresh build of the case
  rm -rf "$work/calls-build"
  cmake -S "$work/examples/calls" -B "$work/calls-build" -G "$2" -DCASE="$1" -DCMAKE_PREFIX_PATH="$work/stage" 2>"$work/said" >/dev/null
}
generators=("Unix Makefiles")
if command -v ninja >/dev/null 2>&1; then generators+=(Ninja)
elif [ "${CI:-}" = true ]; then fail "ninja is missing"
else echo "ninja missing: the CMake functions are checked under make alone"
fi
for generator in "${generators[@]}"; do
  configure_calls good "$generator" || fail "$generator: $(cat "$work/said")"
  cmake --build "$work/calls-build" >"$work/said" 2>&1 || fail "$generator: outputs in new folders not built: $(cat "$work/said")"
  grep -q '^struct pull opt_root_pull = ' "$work/calls-build/deep/er/menu.c" || fail "$generator: OPTIONS not passed on"
  grep -q 'pic_fil_pull' "$work/calls-build/drawn/in/menu.svg" || fail "$generator: barview_preview's PREFIX not passed on"
  configure_calls werror "$generator" || fail "$generator: $(cat "$work/said")"
  if cmake --build "$work/calls-build" >/dev/null 2>&1; then fail "$generator: WERROR not passed on"; fi
  configure_calls collect "$generator" || fail "$generator: $(cat "$work/said")"
  if cmake --build "$work/calls-build" >/dev/null 2>&1; then fail "$generator: a failed collection passed"; fi
  [ -z "$(ls "$work/calls-build" | grep headers)" ] || fail "$generator: a failed collection left $(ls "$work/calls-build" | grep headers)"
done
while read -r case said; do
  if configure_calls "$case" "Unix Makefiles"; then fail "$case: configured"; fi
  grep -qF "$said" "$work/said" || fail "$case: no \"$said\" in: $(cat "$work/said")"
done <<'CASES'
unknown barforge_generate: unknown argument "--prefix tool"
no_value barforge_generate: PREFIX needs a value
preview_unknown barview_preview: unknown argument "SCALE 2"
preview_no_output barview_preview(OUTLINE <outline> OUTPUT <preview.svg>
CASES

# A version the packages cannot give is refused.
mkdir -p "$work/too-new"
printf 'cmake_minimum_required(VERSION 3.16)\nproject(p NONE)\nfind_package(barforge 2.0 REQUIRED)\n' >"$work/too-new/CMakeLists.txt"
if cmake -S "$work/too-new" -B "$work/too-new/build" -DCMAKE_PREFIX_PATH="$work/stage" >/dev/null 2>&1; then
  fail "find_package(barforge 2.0) accepted version 1"
fi
echo "install and examples: all checks passed"
