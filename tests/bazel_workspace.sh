# Sourced by the Bazel checks: copy_workspace SRC DEST copies the checkout
# at SRC to DEST as a Bazel workspace, every top folder but the build
# folders and the tests, of which only the stand-in host headers are needed.
copy_workspace() {
  mkdir -p "$2/tests"
  local entry
  for entry in "$1"/*; do
    case "${entry##*/}" in
      build*|bazel-*|tests) ;;
      *) cp -r "$entry" "$2/" ;;
    esac
  done
  cp -r "$1/tests/host" "$2/tests"
}
