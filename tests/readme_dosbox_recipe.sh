#!/usr/bin/env bash
# Runs the README's DOSBox recipe as it stands, in a scratch tree laid out
# as the checkout is (examples/, tests/, the build's barforge in build/),
# and checks that the demo printed the example's menu.  Skipped (77)
# without bcc or dosbox, except under CI=true.
#   readme_dosbox_recipe.sh <source folder> <barforge>
set -euo pipefail
src=$1 barforge=$2
. "$(dirname "$0")/host_build_checks.sh"
for tool in bcc dosbox timeout; do
  if ! command -v $tool >/dev/null 2>&1; then
    [ "${CI:-}" = true ] && fail "$tool is missing"
    echo "$tool missing: the README's DOSBox recipe is not tried"; exit 77
  fi
done
recipe=$(awk '/^Try the tables in DOSBox/ { found = 1 } found && /^```$/ { exit } inside { print } found && /^```sh$/ { inside = 1 }' "$src/README.md")
[ -n "$recipe" ] || fail "no DOSBox recipe in the README"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
ln -s "$src/examples" "$work/examples"
ln -s "$src/tests" "$work/tests"
ln -s "$barforge" "$work/build/barforge"
# DOSBox gets two minutes, so that a hang cannot stall the suite.
said=$(cd "$work" && SDL_AUDIODRIVER=dummy timeout 120 bash -c "$recipe" 2>&1) || fail "the recipe failed: $said"
[ "$(tr -d '\r' <<<"$said" | grep -A1 '^File at x 6$')" = "$(printf 'File at x 6\n    New')" ] ||
  fail "the recipe did not print the example's menu: $said"
echo "the README's DOSBox recipe runs"
