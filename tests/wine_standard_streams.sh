#!/usr/bin/env bash
# The Windows programs started by a Unix shell, as users of Wine start
# them: standard input and output are then handles that Wine set up from
# the shell's own descriptors.  An outline on standard input or output must
# still be told from the named file, and a plain redirection must still work.
#   wine_standard_streams.sh WINE PREFIX BUILD_DIR
. "$(dirname "$0")/wine_shell.sh"
printf 'File\n    Open\nHelp\n' > m.txt
cp m.txt before.txt

for tool in barforge barview; do
  exe=$build/$tool.exe
  "$wine" "$exe" - m.txt < m.txt > said.txt 2>&1
  [ $? -eq 1 ] || fail "$tool - m.txt < m.txt: not status 1"
  cmp -s m.txt before.txt || fail "$tool - m.txt < m.txt: the outline changed"
  "$wine" "$exe" m.txt - >> m.txt 2> said.txt
  [ $? -eq 1 ] || fail "$tool m.txt - >> m.txt: not status 1"
  cmp -s m.txt before.txt || fail "$tool m.txt - >> m.txt: the outline changed"
  grep -q "Couldn't write the [a-z]* - over the outline m.txt, sorry." said.txt || fail "$tool m.txt - >> m.txt: no refusal"
  "$wine" "$exe" m.txt - > out.txt || fail "$tool m.txt - > out.txt: not status 0"
  [ -s out.txt ] || fail "$tool m.txt - > out.txt: nothing written"
  "$wine" "$exe" - in.out < m.txt || fail "$tool - in.out < m.txt: not status 0"
  [ -s in.out ] || fail "$tool - in.out < m.txt: nothing written"
done
exit $failed
