#!/usr/bin/env bash
# The Windows counterpart of install_check.sh: stages the cross build's
# install, checks that the programs need no DLL of their own, then builds
# the CMake example host project for Windows against the staged packages,
# with the toolchain file and Wine.  Its tables must be rebuilt after the
# outline changes, and only then.
#   install_check_windows.sh <source folder> <build folder> <wine64> <Wine prefix>
set -euo pipefail
src=$1 build=$2 wine64=$3 prefix=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/host_build_checks.sh"
wine() { env WINEDEBUG=-all WINEPREFIX="$prefix" "$wine64" "$@"; }

cmake --install "$build" --prefix "$work/stage" >/dev/null
for program in barforge headskim barview; do
  exe="$work/stage/bin/$program.exe"
  [ -f "$exe" ] || fail "$program.exe not installed"
  [ -f "$work/stage/doc/$program.txt" ] || fail "doc/$program.txt not installed"
  # Static: only the system's own DLLs (Winsock's among them, for barview's server).
  others=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' |
           grep -viE '^(kernel32|msvcrt|advapi32|user32|ws2_32|ucrtbase|api-ms-win-.*)\.dll$' || true)
  [ -z "$others" ] || fail "$program.exe needs $others"
done

echo "CMake example for Windows"
cp -r "$src/examples" "$work/examples"
touch -d '1 hour ago' "$work/examples/menu.txt"
cd "$work/examples/cmake-host"
cmake -S . -B "$work/cmake-build" --toolchain "$src/cmake/mingw-w64.cmake" -DWINE_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$work/stage" -DHOST_INCLUDE="$src/tests/host" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
(cd "$work/cmake-build" && wine ./menudemo.exe) | grep -q '^File at x 6' || fail "CMake example: wrong menu"
check_cmake_host "$work/cmake-build"
echo "Windows install and example: all checks passed"
