# Sourced by install_check.sh and install_check_windows.sh: the checks that
# a built example host project must pass, whatever it was built for.
fail() { echo "FAILED: $*" >&2; exit 1; }
stamp() { stat -c %y "$1"; }

# check_cmake_host BUILD_FOLDER: run from the example's source folder,
# after a first build.  The tables (made in a subfolder) and the picture
# are rebuilt when the outline changes, and only then; the second menu's
# names carry its prefix; the collection holds one entry per source
# however often it is rebuilt, and nothing of its making is left beside it;
# the header is made beside the tables.
check_cmake_host() {
  local tables="$1/tables/menu.c" picture="$1/preview/menu.svg" headers="$1/headers.txt" before drawn
  [ -s "$tables" ] || fail "CMake example: no tables"
  grep -q '^extern struct pull root_pull;' "$1/tables/menutab.h" || fail "CMake example: no header"
  grep -q '^struct pull tool_root_pull = ' "$1/tables/tools.c" || fail "CMake example: PREFIX not passed on"
  grep -q '<svg' "$picture" || fail "CMake example: no picture"
  before=$(stamp "$tables") drawn=$(stamp "$picture")
  cmake --build "$1" >/dev/null
  [ "$(stamp "$tables")" = "$before" ] || fail "CMake example: tables rebuilt with nothing changed"
  touch ../menu.txt
  cmake --build "$1" >/dev/null
  [ "$(stamp "$tables")" != "$before" ] || fail "CMake example: tables not rebuilt after the outline changed"
  [ "$(stamp "$picture")" != "$drawn" ] || fail "CMake example: picture not drawn again after the outline changed"
  touch ../menudemo.c
  cmake --build "$1" >/dev/null
  [ "$(grep -c '^---------\*' "$headers")" = 2 ] ||
    fail "CMake example: collection holds $(grep -c '^---------\*' "$headers") entries, not 2"
  [ -z "$(ls "$1" | grep '^headers\.txt\.')" ] || fail "CMake example: the collection left $(ls "$1" | grep '^headers\.txt\.')"
}

# check_comment_edit BUILD TABLES RAN COMPILED: run from the example's
# source folder, after a Ninja build in BUILD.  A comment added to the
# outline runs barforge again (a line that matches RAN), which leaves the
# tables TABLES as they were, so that no step whose line matches COMPILED
# runs, and the next build has nothing to do.
check_comment_edit() {
  local before said
  before=$(stamp "$2")
  printf '# a comment, which changes no table\n' >>../menu.txt
  said=$(ninja -C "$1" 2>&1) || fail "build after a comment edit: $said"
  grep -qE "$3" <<<"$said" || fail "barforge did not run after a comment edit: $said"
  [ "$(stamp "$2")" = "$before" ] || fail "the tables were written again after a comment edit"
  ! grep -E "$4" <<<"$said" || fail "a comment edit compiled: $said"
  said=$(ninja -C "$1" 2>&1)
  grep -q '^ninja: no work to do\.$' <<<"$said" || fail "work done after a comment edit's build: $said"
}

# check_ignored SOURCE PATH COPY: every file that a build left in COPY, a
# copy of SOURCE/PATH, and that SOURCE/PATH lacks, is one that git ignores
# there, so that the same build in the checkout leaves nothing untracked.
# Nothing to check where SOURCE is no git checkout.
check_ignored() {
  local file
  git -C "$1" rev-parse >/dev/null 2>&1 || return 0
  for file in $(ls -A "$3"); do
    [ -e "$1/$2/$file" ] || git -C "$1" check-ignore -q "$2/$file" || fail "$2/$file is left untracked in a checkout"
  done
}
