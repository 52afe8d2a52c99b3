# Sourced by the tests that start the Windows programs from a Unix shell,
# as Wine's users start them, with the words WINE PREFIX BUILD_DIR: Wine's
# settings, a scratch folder to work in, and fail, which notes a failure
# and lets the checks go on (the script ends with exit $failed).
set -u
wine=$1 prefix=$2 build=$3
export WINEPREFIX=$prefix WINEDEBUG=-all
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failed=0
fail() { echo "FAILED: $*"; failed=1; }
