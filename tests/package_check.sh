#!/usr/bin/env bash
# The packages.
#   package_check.sh deb <source folder> <scratch folder> [--install]
# configures a build of its own linked as Debian's packages are (the
# shared runtimes), makes the package with cpack -G DEB, has lintian find
# no error or warning in it, and installs and removes it with dpkg in a root folder of
# its own.  --install also installs it on this machine, runs the installed
# tools, and removes it again: for CI's own machine
# alone, since it replaces whatever /usr/bin/barforge there is.
#   package_check.sh zip <Windows build folder> <scratch folder>
# makes the Windows archive with cpack -G ZIP and checks that it holds the
# three programs, a README, the manuals as text rather than roff, and no
# file in bin\ that Windows would not know how to run.
# Skipped (77) where a tool is missing, except under CI=true.
set -euo pipefail
kind=$1 from=$(cd "$2" && pwd) dir=$3 install=${4:-}
. "$(dirname "$0")/host_build_checks.sh"
needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    [ "${CI:-}" = true ] && fail "$tool is missing"
    echo "$tool missing: the $kind package is not checked"; exit 77
  done
}
tools=(barforge barview headskim)

if [ "$kind" = zip ]; then
  needs cpack unzip
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && cpack --config "$from/CPackConfig.cmake" -G ZIP >cpack.log 2>&1) ||
    fail "cpack -G ZIP: $(cat "$dir/cpack.log")"
  archive=$(ls "$dir"/*.zip)
  unzip -l "$archive" >"$dir/list"
  for tool in "${tools[@]}"; do
    grep -q " [^ ]*/bin/$tool\.exe$" "$dir/list" || fail "$tool.exe is not in $archive: $(cat "$dir/list")"
  done
  mkdir "$dir/out" && unzip -q "$archive" -d "$dir/out"
  for program in "$dir"/out/*/bin/*.exe; do
    [ "$(head -c 2 "$program")" = MZ ] || fail "$program is no Windows program"
  done
  top=$(echo "$dir"/out/*)
  [ -f "$top/bin/headskim-collect.py" ] || fail "headskim-collect.py is not in bin: $(cat "$dir/list")"
  odd=$(ls "$top/bin" | grep -viE '\.(exe|py|bat|cmd)$' || true)
  [ -z "$odd" ] || fail "bin holds what Windows cannot run by its name: $odd"
  grep -qi 'add.*bin.*PATH' "$top/README.txt" || fail "the README does not say to add bin to PATH"
  for page in barforge barview headskim headskim-collect; do
    grep -q "doc\\\\$page.txt" "$top/README.txt" || fail "the README does not point to doc\\$page.txt"
    manual=$top/doc/$page.txt
    [ -f "$manual" ] || fail "doc/$page.txt is not in the archive: $(cat "$dir/list")"
    # Rendered: the page's sections, no roff requests, CR LF line ends.
    grep -q "^NAME"$'\r'"$" "$manual" || fail "doc/$page.txt is no rendered manual"
    ! grep -q '^\.[A-Z][A-Z]\b' "$manual" || fail "doc/$page.txt holds roff"
    ! grep -q $'[^\r]$' "$manual" || fail "doc/$page.txt has a line without CR LF"
  done
  ! grep -qE '\.1(\.gz)?$' "$dir/list" || fail "the archive holds roff pages: $(grep -E '\.1(\.gz)?$' "$dir/list")"
  echo "Windows archive: $(basename "$archive") holds the three programs, a README and the manuals"
  exit 0
fi

needs cpack dpkg dpkg-deb dpkg-shlibdeps lintian readelf
build=$dir/build
mkdir -p "$dir"
# The build is kept between runs, so that a run after a change rebuilds
# only what changed.
cmake -S "$from" -B "$build" -DTOOLS_STATIC_RUNTIME=OFF -DBUILD_TESTING=OFF >"$dir/configure.log" 2>&1 ||
  fail "configure: $(cat "$dir/configure.log")"
cmake --build "$build" -j4 >"$dir/build.log" 2>&1 || fail "build: $(cat "$dir/build.log")"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || fail "cpack -G DEB: $(cat "$build/cpack.log")"
deb=$(ls "$build"/*.deb)

lintian --fail-on error,warning "$deb" >"$dir/lintian.log" 2>&1 || fail "lintian: $(cat "$dir/lintian.log")"
dpkg-deb -f "$deb" Depends >"$dir/depends"
for library in libc6 libstdc++6; do
  grep -q "\b$library (>=" "$dir/depends" || fail "the package does not depend on $library: $(cat "$dir/depends")"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$dir/contents"
for file in "${tools[@]/#/./usr/bin/}" ./usr/bin/headskim-collect "${tools[@]/%/.1.gz}" headskim-collect.1.gz \
  copyright changelog.Debian.gz; do
  grep -q "/${file#./}$" "$dir/contents" || fail "$file is not in the package"
done

# Installed into a root folder of its own (whose dpkg knows none of the
# libraries it depends on), the tools run with this machine's libraries,
# linked as shared ones; removed, they leave nothing.
root=$dir/root
rm -rf "$root" && mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends -i "$deb" >"$dir/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$dir/dpkg.log")"
for tool in "${tools[@]}"; do
  "$root/usr/bin/$tool" --version | grep -q "^$tool " || fail "the packaged $tool does not run"
  readelf -d "$root/usr/bin/$tool" | grep -q 'NEEDED.*libstdc++' || fail "$tool is not linked with the shared C++ runtime"
done
dpkg --root="$root" -r barforge-tools >>"$dir/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$dir/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o ! -type d -print)
[ -z "$left" ] || fail "the removed package left $left"

if [ "$install" = --install ]; then
  dpkg -i "$deb" || fail "dpkg -i on this machine"
  for tool in "${tools[@]}"; do
    [ "$(command -v "$tool")" = "/usr/bin/$tool" ] || fail "$tool is not installed on the path"
    "$tool" --version | grep -q "^$tool " || fail "the installed $tool does not run"
  done
  dpkg -r barforge-tools || fail "dpkg -r on this machine"
  for tool in "${tools[@]}"; do
    [ ! -e "/usr/bin/$tool" ] || fail "/usr/bin/$tool is left after the removal"
  done
  echo "installed on this machine, run, and removed"
fi
echo "Debian package: $(basename "$deb"), lintian finds no error or warning, installs and removes"
