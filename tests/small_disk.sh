#!/bin/sh
# A small volume for the full-disk tests: a 1 MiB tmpfs at FOLDER.
#   small_disk.sh mount|unmount FOLDER
# Where it cannot be mounted (not root, no tmpfs), FOLDER is left absent
# and the tests that need it skip themselves.  It always exits 0, so that
# the tests still run.
folder=$2
case $1 in
mount)
  mkdir -p "$folder"
  if ! mountpoint -q "$folder" && ! mount -t tmpfs -o size=1m tmpfs "$folder" 2>/dev/null; then
    rmdir "$folder"
    echo "no small volume at $folder: the full-disk tests skip"
  fi ;;
unmount)
  if mountpoint -q "$folder"; then
    umount "$folder" && rmdir "$folder"
  fi ;;
esac
exit 0
