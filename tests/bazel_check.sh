#!/usr/bin/env bash
# Builds the example Bazel host project from scratch in a copy of the
# sources, the tools with it, then checks that a changed outline rebuilds
# the tables and the program, that a build with nothing changed (a touched
# outline included) executes nothing, that a comment edit of the outline
# runs the tools and compiles nothing, that after a clean every action
# comes from the cache, that the collection, run outside the sandbox,
# leaves nothing beside itself, and that another configuration and a
# second checkout at another path give the same bytes.  The tables must
# be those of the CMake-built barforge.  Skipped (77) without bazel,
# except under CI=true.
#   bazel_check.sh <source folder> <scratch folder> <CMake-built barforge>
set -euo pipefail
src=$1 dir=$2 barforge=$3
. "$(dirname "$0")/host_build_checks.sh"
. "$(dirname "$0")/bazel_workspace.sh"
if ! command -v bazel >/dev/null 2>&1; then
  [ "${CI:-}" = true ] && fail "bazel is missing"
  echo "bazel missing: the Bazel example is not checked"; exit 77
fi

# The install base is kept between runs; the output base, the cache and
# the copy of the sources are made afresh.
rm -rf "$dir/src" "$dir/output" "$dir/cache"
copy_workspace "$src" "$dir/src"
cd "$dir/src"
# One Bazel server serves every step, and goes when the test ends (or,
# should the test be killed, after a minute of idling).
bazel() { command bazel --output_user_root="$dir/root" --output_base="$dir/output" --max_idle_secs=60 "$@"; }
trap 'bazel shutdown >/dev/null 2>&1 || true' EXIT
build() { # [OPTION...]: the build's summary, its processes by kind
  bazel build --jobs=4 --nosandbox_debug --disk_cache="$dir/cache" "$@" //examples/bazel-host:all >"$dir/said" 2>&1 ||
    fail "bazel build: $(cat "$dir/said")"
  sed -n 's/^INFO: [0-9]* process[es]*: //p' "$dir/said"
}
out=bazel-bin/examples/bazel-host

build >/dev/null
"$out/menudemo" | grep -q '^File at x 6$' || fail "wrong menu"
check_ignored "$src" . .
"$barforge" examples/menu.txt "$dir/menu.c"
cmp -s "$out/menu.c" "$dir/menu.c" || fail "the tables differ from the CMake-built barforge's"
# The rules' own barforge, built for the machine that runs the actions.
[ "$(bazel-out/*-exec-*/bin/barforge --version)" = "$("$barforge" --version)" ] || fail "the versions differ"
grep -q '^struct pull tool_root_pull = ' "$out/tools.c" || fail "prefix not passed on"
grep -q '^extern struct pull root_pull;' "$out/menutab.h" || fail "no header"
grep -q '<svg' "$out/menu.svg" || fail "no picture"
# Each banner names its source by its path in the workspace, a generated
# one without the configuration's folder.
[ "$(tr -d '\r' <"$out/headers.txt" | grep '^---------\*')" = "$(printf '%s\n' \
  '---------************* examples/menudemo.c *************-------' \
  '---------************* examples/mouse.asm *************-------' \
  '---------************* examples/bazel-host/made/menubar.c *************-------')" ] ||
  fail "the banners do not name the sources by their paths: $(cat "$out/headers.txt")"

# Another configuration gives the same bytes.
build -c opt >/dev/null
for made in headers.txt menu.c menutab.h tools.c menu.svg; do
  cmp -s "$out/$made" bazel-out/k8-opt/bin/examples/bazel-host/$made || fail "$made differs under -c opt"
done

# So does a second checkout at another path (Bazel takes none with a
# blank in it), with an output base and a
# cache of its own, so that its actions run.
second="$dir/second/checkout"
rm -rf "$dir/second" "$dir/output2" "$dir/cache2"
copy_workspace "$src" "$second"
(cd "$second" &&
  command bazel --output_user_root="$dir/root" --output_base="$dir/output2" --max_idle_secs=60 \
    build --jobs=4 --nosandbox_debug --disk_cache="$dir/cache2" //examples/bazel-host:all >"$dir/said" 2>&1 &&
  command bazel --output_user_root="$dir/root" --output_base="$dir/output2" shutdown) ||
  fail "second checkout: $(cat "$dir/said")"
for made in headers.txt menu.c menutab.h tools.c menu.svg; do
  cmp -s "$out/$made" "$second/$out/$made" || fail "$made differs between two checkouts"
done
rm -rf "$dir/second" "$dir/output2" "$dir/cache2"

# Nothing but Bazel's own bookkeeping when nothing changed.
summary=$(build)
[[ $summary =~ ^([0-9]+\ internal)?\.$ ]] || fail "work done with nothing changed: $summary"
touch examples/menu.txt
summary=$(build)
[[ $summary =~ ^([0-9]+\ internal)?\.$ ]] || fail "work done after a touch that changed nothing: $summary"
# A comment edit runs the tools again, whose outputs are the same bytes,
# so nothing that compiles them runs: Bazel goes by the outputs' contents,
# and the rules pass no --if-changed.
printf '# a comment, which changes no table\n' >>examples/menu.txt
build --execution_log_json_file="$dir/spawns.json" >/dev/null
ran=$(sed -n 's/^ *"mnemonic": "\(.*\)",$/\1/p' "$dir/spawns.json" | sort | uniq -c | tr -s ' ' | tr '\n' ';')
[ "$ran" = " 2 Barforge; 1 Barview;" ] || fail "a comment edit ran more than the tools (count, mnemonic): $ran"
printf 'Tools\n    Brush\n' >>examples/menu.txt
build >/dev/null
"$out/menudemo" | grep -q '^Tools at x ' || fail "the changed outline's title is not in the program"
grep -q 'too_pull' "$out/menu.c" || fail "tables not rebuilt after the outline changed"
summary=$(build)
[[ $summary =~ ^([0-9]+\ internal)?\.$ ]] || fail "work done with nothing changed after a rebuild: $summary"

# The actions are cacheable: after a clean, none runs again.
bazel clean >/dev/null 2>&1
summary=$(build)
[[ $summary =~ ^[0-9]+\ (disk|remote)\ cache\ hit(,\ [0-9]+\ internal)?\.$ ]] || fail "actions ran again after a clean: $summary"

# Outside the sandbox, where nothing takes away what an action leaves, the
# collection leaves nothing beside itself.
printf '; one more line\n' >>examples/mouse.asm
summary=$(build --strategy=Headskim=local)
[[ $summary =~ 1\ local ]] || fail "the collection did not run outside the sandbox: $summary"
[ -z "$(ls "$out" | grep '^headers\.txt\.')" ] || fail "the collection left $(ls "$out" | grep '^headers\.txt\.')"
echo "Bazel example: all checks passed"
