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
# "LEVEL RULE LINE:COLUMN" lines ("LEVEL RULE 0" where the result has no
# region), with the expected ones, and its notifications
# as "LEVEL notification" lines.  Every result must have a location, and
# every relative one a base that the run defines.  The log is read from
# standard error, or from the file that --sarif-output names when LOG is
# set.
check() {
  local expected=$1
  shift
  if [ -n "${LOG:-}" ]; then
    "$@" > /dev/null 2>&1 || true
  else
    "$@" 2> log.sarif > /dev/null || true
  fi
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
const bases = run.originalUriBaseIds || {};
for (const r of run.results || []) {
  const artifact = r.locations && r.locations[0].physicalLocation.artifactLocation;
  if (!artifact) {
    console.error("a result without a location: " + JSON.stringify(r));
    process.exit(1);
  }
  if (artifact.uriBaseId && !(bases[artifact.uriBaseId] && /^file:\/\/\/.*\/$/.test(bases[artifact.uriBaseId].uri))) {
    console.error("a base the run does not define as a folder: " + JSON.stringify(artifact));
    process.exit(1);
  }
  if (artifact.uri && !artifact.uriBaseId && !artifact.uri.startsWith("file:///")) {
    console.error("a relative location without a base: " + JSON.stringify(artifact));
    process.exit(1);
  }
}
if (run.columnKind !== "unicodeCodePoints") {
  console.error("columns counted in no unit that the log names: " + run.columnKind);
  process.exit(1);
}
const place = region => region ? region.startLine + ":" + region.startColumn : "0";
const found = (run.results || []).map(r => [r.level, r.ruleId,
  place(r.locations[0].physicalLocation.region)].join(" ")).concat(
  run.invocations[0].toolExecutionNotifications.map(n => n.level + " notification"));
if (found.join("\n") !== expected) {
  console.error("expected:\n" + expected + "\nfound:\n" + found.join("\n"));
  process.exit(1);
}
JS
}

printf 'File\n Open\n\nAaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n' > 'a menu é.txt'
check $'warning empty-item 3:1\nwarning bar-width 10:1\nwarning bar-width 11:1' "$barforge" --diagnostics-format=sarif 'a menu é.txt' menu.c
check $'warning empty-item 3:1\nerror bar-width 10:1\nerror bar-width 11:1' "$barview" --diagnostics-format=sarif -Werror=bar-width \
  'a menu é.txt' menu.svg
# A title past the bar whose text holds a quote, a backslash, ESC and a
# byte of code page 437: the log must stay valid JSON and UTF-8.
printf '"C:\\\033caf\351 %s\n' "$(head -c 60 /dev/zero | tr '\0' w)" > odd.txt
check 'warning bar-width 1:1' "$barforge" --diagnostics-format=sarif odd.txt menu.c
printf 'File\0Edit\n' > nul.txt
check 'warning nul-byte 1:5' "$barforge" --diagnostics-format=sarif nul.txt menu.c
: > empty.txt
check 'warning empty-outline 1:1' "$barforge" --diagnostics-format=sarif "$PWD/empty.txt" -
{ echo File; head -c 9000 /dev/zero | tr '\0' x; echo; } > full.txt
check $'error failure 2:1\nerror error 2:1' "$barforge" --diagnostics-format=sarif full.txt menu.c
# Warnings at their causes, in line order: the widest item of a drop-down,
# a NUL the reader meets before the checks run, an indented item.
printf 'File\n  Open\n  %s\n\tQu\0it\n  \n' "$(head -c 60 /dev/zero | tr '\0' w)" > places.txt
check $'warning drop-down-width 3:3\nwarning nul-byte 4:4\nwarning empty-item 5:3' \
  "$barforge" --diagnostics-format=sarif places.txt menu.c
# A pool that 100,000 titles outgrow at line 347: one failure, one error.
seq 0 99999 | sed 's/^/T/' > many.txt
check $'error failure 347:1\nerror error 347:1' "$barforge" --diagnostics-format=sarif many.txt menu.c
# A -Wno-NAME of no warning, noted beside a warning.
check $'warning bar-width 1:1\nnote notification' "$barview" --diagnostics-format=sarif -Wno-bar odd.txt menu.svg
# The table on standard output: the tool's own lines, which would go to
# standard error beside it, are in the log alone.
check 'error failure 0' "$barforge" --diagnostics-format=sarif absent.txt -
# A wrong command line, with its hint.
check $'error notification\nnote notification' "$barview" --diagnostics-format=sarif in.txt out.svg -Werror
# The log in a file, beside the lines; an outline in a folder below.
mkdir menus
cp 'a menu é.txt' menus/w.txt
LOG=1 check $'warning empty-item 3:1\nwarning bar-width 10:1\nwarning bar-width 11:1' \
  "$barforge" --sarif-output=log.sarif menus/w.txt menu.c
LOG=1 check 'error failure 0' "$barview" --sarif-output log.sarif menus/absent.txt menu.svg
echo "every log is valid SARIF 2.1.0"
