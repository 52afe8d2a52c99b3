#!/usr/bin/env bash
# The SARIF logs of barforge and barview, checked by Microsoft's SARIF
# Multitool (installed into the build folder with npm when it is not there
# yet): no result of level error, and each log holds the results the run
# found, at their lines.
# Usage: check_sarif.sh BARFORGE BARVIEW BUILD_DIR
set -euo pipefail
barforge=$1 barview=$2 build=$3
multitool=$build/sarif/node_modules/.bin/sarif-multitool

skip() {
  if [ "${CI:-}" = true ]; then
    echo "$1, and CI must run this test" >&2
    exit 1
  fi
  echo "$1, so this test is skipped"
  exit 77
}

if [ ! -x "$multitool" ]; then
  command -v npm >/dev/null 2>&1 || skip "npm is missing"
  npm install --prefix "$build/sarif" @microsoft/sarif-multitool >/dev/null 2>&1 ||
    skip "npm could not install @microsoft/sarif-multitool"
fi
command -v node >/dev/null 2>&1 || skip "node is missing"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# One run: its log is validated, then node compares its results, as
# "LEVEL RULE LINE" lines, with the expected ones.
check() {
  local expected=$1
  shift
  "$@" 2> log.sarif > /dev/null || true
  rm -f result.sarif
  "$multitool" validate log.sarif -o result.sarif > /dev/null
  node - log.sarif result.sarif "$expected" <<'JS'
const fs = require("fs");
const [log, result, expected] = process.argv.slice(2);
const validation = JSON.parse(fs.readFileSync(result, "utf8"));
const errors = validation.runs.flatMap(r => r.results || []).filter(r => r.level === "error");
if (errors.length) {
  console.error(JSON.stringify(errors, null, 1));
  process.exit(1);
}
const run = JSON.parse(fs.readFileSync(log, "utf8")).runs[0];
const found = (run.results || []).map(r => [r.level, r.ruleId,
  r.locations ? (r.locations[0].physicalLocation.region || {startLine: 0}).startLine : "-"].join(" "));
if (found.join("\n") !== expected) {
  console.error("expected:\n" + expected + "\nfound:\n" + found.join("\n"));
  process.exit(1);
}
JS
}

printf 'File\n Open\n\nAaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n' > 'a menu é.txt'
check $'warning empty-item 3\nwarning bar-width 10\nwarning bar-width 11' "$barforge" --diagnostics-format=sarif 'a menu é.txt' menu.c
check $'warning empty-item 3\nerror bar-width 10\nerror bar-width 11' "$barview" --diagnostics-format=sarif -Werror=bar-width \
  'a menu é.txt' menu.svg
# A title past the bar whose text holds a quote, a backslash, ESC and a
# byte of code page 437: the log must stay valid JSON and UTF-8.
printf '"C:\\\033caf\351 %s\n' "$(head -c 60 /dev/zero | tr '\0' w)" > odd.txt
check 'warning bar-width 1' "$barforge" --diagnostics-format=sarif odd.txt menu.c
printf 'File\0Edit\n' > nul.txt
check 'warning nul-byte 1' "$barforge" --diagnostics-format=sarif nul.txt menu.c
: > empty.txt
check 'warning no-titles 0' "$barforge" --diagnostics-format=sarif "$PWD/empty.txt" -
{ echo File; head -c 9000 /dev/zero | tr '\0' x; echo; } > full.txt
check $'error failure -\nerror error 2' "$barforge" --diagnostics-format=sarif full.txt menu.c
# The table on standard output: the tool's own lines, which would go to
# standard error beside it, are in the log alone.
check 'error failure -' "$barforge" --diagnostics-format=sarif absent.txt -
echo "every log is valid SARIF 2.1.0"
