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
[ -z "$(ls | grep headers)" ] || fail "make example: a failed collection left $(ls | grep headers)"

echo "CMake example"
cd "$work/examples/cmake-host"
cmake -S . -B "$work/cmake-build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$work/stage" \
  -DHOST_INCLUDE="$src/tests/host" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/menudemo" | grep -q '^File at x 6$' || fail "CMake example: wrong menu"
check_cmake_host "$work/cmake-build"

# Under Ninja the functions pass --if-changed: a comment edit of the
# outline runs barforge and barview again and compiles nothing.
if command -v ninja >/dev/null 2>&1; then
  echo "CMake example under Ninja"
  cmake -S . -B "$work/ninja-build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$work/stage" \
    -DHOST_INCLUDE="$src/tests/host" >/dev/null
  cmake --build "$work/ninja-build" >/dev/null
  check_comment_edit "$work/ninja-build" "$work/ninja-build/tables/menu.c" \
    'barforge: \.\./menu\.txt -> tables/menu\.c' 'Building C object|Linking C'
  # A real change still compiles and links.
  printf 'Tools\n    Brush\n' >>../menu.txt
  said=$(cmake --build "$work/ninja-build" 2>&1)
  grep -q 'Building C object CMakeFiles/menudemo.dir/tables/menu.c' <<<"$said" ||
    fail "Ninja: the changed tables not compiled: $said"
  "$work/ninja-build/menudemo" | grep -q '^Tools at x ' || fail "Ninja: the changed outline's title is not in the program"
  cp "$src/examples/menu.txt" ../menu.txt
  touch -d '1 hour ago' ../menu.txt
elif [ "${CI:-}" = true ]; then fail "ninja is missing"
fi

# A second checkout at a longer path, its build folder inside it, in
# another configuration, gives the same bytes.
echo "CMake example from a second checkout"
second="$work/a second/check out"
mkdir -p "$second"
cp -r "$src/examples" "$second/examples"
cmake -S "$second/examples/cmake-host" -B "$second/examples/cmake-host/build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$work/stage" -DHOST_INCLUDE="$src/tests/host" >/dev/null
cmake --build "$second/examples/cmake-host/build" >/dev/null
for made in headers.txt tables/menu.c tables/menutab.h tables/tools.c preview/menu.svg; do
  cmp -s "$work/cmake-build/$made" "$second/examples/cmake-host/build/$made" ||
    fail "CMake example: $made differs between two checkouts"
done

# The functions' keywords, under each generator at hand: options reach the
# program, outputs go into folders not yet made, a wrong call stops the
# configure, and a failed collection leaves nothing behind.
echo "CMake functions"
mkdir -p "$work/examples/calls"
printf 'File\n\n    Open\n' >"$work/examples/calls/blank.txt"
printf 'not a source\n' >"$work/examples/calls/notes.txt"
printf 'File\n\n    Open\n' >"$work/examples/calls/lone.txt"
cat >"$work/examples/calls/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(calls NONE)
find_package(barforge REQUIRED)
find_package(headskim REQUIRED)
if(CASE STREQUAL "good")
  # The project's default, which a call's own options override.
  set(BARFORGE_OPTIONS --prefix proj)
  add_custom_target(all_of_it ALL)
  barforge_generate(../menu.txt deep/er/menu.c OPTIONS --prefix opt TARGET all_of_it)
  barforge_generate(OUTLINE ../menu.txt OUTPUT kw/menu.c HEADER kw/inc/menutab.h OUTPUT_VARIABLE made)
  if(NOT made STREQUAL "${CMAKE_CURRENT_BINARY_DIR}/kw/menu.c;${CMAKE_CURRENT_BINARY_DIR}/kw/inc/menutab.h")
    message(FATAL_ERROR "OUTPUT_VARIABLE gave ${made}")
  endif()
  target_sources(all_of_it PRIVATE ${made})
  barview_preview(OUTLINE ../menu.txt OUTPUT drawn/in/menu.svg PREFIX pic TARGET all_of_it)
  # A source that the build makes is named from the top binary folder.
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/gen/made.c" "/* made by the build */\n")
  headskim_collect(COLLECTION headers.txt SOURCES ../menudemo.c "${CMAKE_CURRENT_BINARY_DIR}/gen/made.c"
    OUTPUT_VARIABLE collection)
  target_sources(all_of_it PRIVATE ${collection})
elseif(CASE STREQUAL "sarif")
  barforge_generate(OUTLINE ../menu.txt OUTPUT menu.c SARIF logs/menu.sarif)
  add_custom_target(all_of_it ALL DEPENDS menu.c)
elseif(CASE STREQUAL "werror")
  barforge_generate(blank.txt blank.c WERROR)
  add_custom_target(all_of_it ALL DEPENDS blank.c)
elseif(CASE STREQUAL "once")
  # An outline's warnings once a build: by its tables, or by its first
  # picture where it has no tables; a picture that fails on them says them.
  add_custom_target(all_of_it ALL)
  barview_preview(OUTLINE blank.txt OUTPUT blank_first.svg TARGET all_of_it)
  barforge_generate(blank.txt blank.c TARGET all_of_it)
  barforge_generate(blank.txt blank_again.c PREFIX again TARGET all_of_it)
  barview_preview(OUTLINE blank.txt OUTPUT blank_second.svg TARGET all_of_it)
  barview_preview(OUTLINE lone.txt OUTPUT lone_first.svg TARGET all_of_it)
  barview_preview(OUTLINE lone.txt OUTPUT lone_second.svg TARGET all_of_it)
elseif(CASE STREQUAL "once_page")
  # A page lists the warnings on it, which -w would take off.
  barforge_generate(blank.txt blank.c)
  barview_preview(OUTLINE blank.txt OUTPUT blank.html)
  add_custom_target(all_of_it ALL DEPENDS blank.c blank.html)
elseif(CASE STREQUAL "once_werror")
  barview_preview(OUTLINE blank.txt OUTPUT blank.svg)
  barforge_generate(blank.txt blank.c WERROR)
  add_custom_target(all_of_it ALL DEPENDS blank.c blank.svg)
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
elseif(CASE STREQUAL "preview_header")
  barview_preview(OUTLINE ../menu.txt OUTPUT menu.svg HEADER menu.h)
elseif(CASE STREQUAL "no_such_target")
  barforge_generate(OUTLINE ../menu.txt OUTPUT menu.c TARGET nowhere)
elseif(CASE STREQUAL "keyword_no_output")
  barforge_generate(OUTLINE ../menu.txt HEADER menu.h)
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
  grep -q '^struct pull proj_root_pull = ' "$work/calls-build/kw/menu.c" || fail "$generator: BARFORGE_OPTIONS not passed on"
  grep -q '^extern struct pull proj_root_pull;' "$work/calls-build/kw/inc/menutab.h" || fail "$generator: no header"
  [ "$(tr -d '\r' <"$work/calls-build/headers.txt" | grep '^---------\*')" = "$(printf '%s\n' \
    '---------************* ../menudemo.c *************-------' \
    '---------************* gen/made.c *************-------')" ] ||
    fail "$generator: the banners do not name the sources from the top folders: $(cat "$work/calls-build/headers.txt")"
  # --if-changed where the generator restats the outputs, Ninja, alone.
  if [ "$generator" = Ninja ]; then
    grep -qE 'bin/barforge [^&]*--if-changed' "$work/calls-build/build.ninja" || fail "Ninja: --if-changed not passed"
  elif grep -rq -- '--if-changed' "$work/calls-build"; then
    fail "$generator: --if-changed passed, though the outputs are not restatted"
  fi
  configure_calls once "$generator" || fail "$generator: $(cat "$work/said")"
  cmake --build "$work/calls-build" >"$work/said" 2>&1 || fail "$generator: once: $(cat "$work/said")"
  for outline in blank lone; do
    [ "$(grep -c "^$outline\.txt:[0-9:]* warning: " "$work/said")" = 1 ] ||
      fail "$generator: the warnings of $outline.txt not said once: $(cat "$work/said")"
  done
  configure_calls once_page "$generator" || fail "$generator: $(cat "$work/said")"
  cmake --build "$work/calls-build" >"$work/said" 2>&1 || fail "$generator: once_page: $(cat "$work/said")"
  grep -q 'a blank line makes an empty item' "$work/calls-build/blank.html" || fail "$generator: the page lost its warnings"
  configure_calls once_werror "$generator" || fail "$generator: $(cat "$work/said")"
  if cmake --build "$work/calls-build" >"$work/said" 2>&1; then fail "$generator: WERROR silenced by a picture"; fi
  [ "$(grep -c '^blank\.txt:[0-9:]* error: ' "$work/said")" = 1 ] && ! grep -q 'warning: ' "$work/said" ||
    fail "$generator: the error of blank.txt not said once: $(cat "$work/said")"
  # The log's option reaches the command line (the tools' side may be
  # missing, so the case is configured, not built).
  configure_calls sarif "$generator" || fail "$generator: $(cat "$work/said")"
  grep -rqF -- "--sarif-output=$work/calls-build/logs/menu.sarif" "$work/calls-build" ||
    fail "$generator: SARIF not passed on as --sarif-output"
  configure_calls werror "$generator" || fail "$generator: $(cat "$work/said")"
  if cmake --build "$work/calls-build" >"$work/said" 2>&1; then fail "$generator: WERROR not passed on"; fi
  # The outline is named from the top source folder, as on every machine.
  grep -q '^blank\.txt:2:1: error: ' "$work/said" || fail "$generator: the outline not named from the source folder: $(cat "$work/said")"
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
preview_header barview_preview: unknown argument "HEADER menu.h"
no_such_target barforge_generate: TARGET nowhere is no target
keyword_no_output barforge_generate(OUTLINE <outline> OUTPUT <out.c>
CASES

# A version the packages cannot give is refused.
mkdir -p "$work/too-new"
printf 'cmake_minimum_required(VERSION 3.16)\nproject(p NONE)\nfind_package(barforge 2.0 REQUIRED)\n' >"$work/too-new/CMakeLists.txt"
if cmake -S "$work/too-new" -B "$work/too-new/build" -DCMAKE_PREFIX_PATH="$work/stage" >/dev/null 2>&1; then
  fail "find_package(barforge 2.0) accepted version 1"
fi
echo "install and examples: all checks passed"
