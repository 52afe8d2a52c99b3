# Sourced by install_check.sh and install_check_windows.sh: the checks that
# a built example host project must pass, whatever it was built for.
fail() { echo "FAILED: $*" >&2; exit 1; }
stamp() { stat -c %y "$1"; }

# check_cmake_host BUILD_FOLDER: run from the example's source folder,
# after a first build.  The tables are rebuilt when the outline changes,
# and only then; the collection holds one entry per source however often
# it is rebuilt.
check_cmake_host() {
  local tables="$1/menu.c" headers="$1/headers.txt" before
  [ -s "$tables" ] || fail "CMake example: no tables"
  before=$(stamp "$tables")
  cmake --build "$1" >/dev/null
  [ "$(stamp "$tables")" = "$before" ] || fail "CMake example: tables rebuilt with nothing changed"
  touch ../menu.txt
  cmake --build "$1" >/dev/null
  [ "$(stamp "$tables")" != "$before" ] || fail "CMake example: tables not rebuilt after the outline changed"
  touch ../menudemo.c
  cmake --build "$1" >/dev/null
  [ "$(grep -c '^---------\*' "$headers")" = 2 ] ||
    fail "CMake example: collection holds $(grep -c '^---------\*' "$headers") entries, not 2"
}
