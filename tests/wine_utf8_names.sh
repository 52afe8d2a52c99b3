#!/usr/bin/env bash
# The Windows programs take and write names as UTF-8, as on Linux: a name
# outside every ANSI code page opens, and the banner, the SARIF log, the
# page and the messages hold the bytes that Linux writes.  Started from a
# Unix shell, as Wine's users start them, with the names as UTF-8 words.
#   wine_utf8_names.sh WINE PREFIX BUILD_DIR
. "$(dirname "$0")/wine_shell.sh"
run() { "$wine" "$build/$1.exe" "${@:2}"; }

printf 'File\n    Open\n' >plain.txt
printf 'File\n\n    Open\n' >qué.txt
printf '/* the head */\nint x;\n' >qué.c
cp plain.txt 日本.txt

run barforge 日本.txt 日本.c >said 2>&1 || fail "barforge 日本.txt 日本.c: $(cat said)"
run barforge plain.txt plain.c >said 2>&1 || fail "barforge plain.txt plain.c: $(cat said)"
cmp -s 日本.c plain.c || fail "日本.c is not the table of the same outline under a plain name"

run barview 日本.txt 日本.svg >said 2>&1 || fail "barview 日本.txt 日本.svg: $(cat said)"
grep -q '<svg' 日本.svg || fail "日本.svg holds no picture"

run headskim -o 集め.out qué.c >said 2>&1 || fail "headskim -o 集め.out qué.c: $(cat said)"
grep -qF -- '---------************* qué.c *************-------' 集め.out ||
  fail "the banner does not name qué.c in UTF-8: $(od -c 集め.out | head -4)"

run barforge --sarif-output=qué.sarif qué.txt qué.c.out >said 2>&1
grep -qF '"uri":"qu%C3%A9.txt"' qué.sarif || fail "the SARIF URI is not the UTF-8 name's: $(grep -o '"uri":"[^"]*"' qué.sarif)"
grep -qE '^qué\.txt:2:([0-9]+:)? warning: a blank line makes an empty item \[-Wempty-item\]$' said ||
  fail "the warning does not name qué.txt in UTF-8: $(cat said)"

run barview qué.txt qué.html >said 2>&1
grep -qF 'qué.txt' qué.html || fail "the page does not name qué.txt in UTF-8"

run barforge 無い.txt x.c >said 2>&1
grep -qxF "Couldn't open 無い.txt to read, sorry." said || fail "the message does not name 無い.txt in UTF-8: $(cat said)"
exit $failed
