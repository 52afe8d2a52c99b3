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

# A version the packages cannot give is refused.
mkdir -p "$work/too-new"
printf 'cmake_minimum_required(VERSION 3.16)\nproject(p NONE)\nfind_package(barforge 2.0 REQUIRED)\n' >"$work/too-new/CMakeLists.txt"
if cmake -S "$work/too-new" -B "$work/too-new/build" -DCMAKE_PREFIX_PATH="$work/stage" >/dev/null 2>&1; then
  fail "find_package(barforge 2.0) accepted version 1"
fi
echo "install and examples: all checks passed"
