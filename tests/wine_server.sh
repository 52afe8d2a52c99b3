#!/bin/sh
# One Wine server for the whole test run of a cross build, with the
# prefix's services started: a server that ends between two tests may
# fail the next one's start.
#   wine_server.sh start|stop WINESERVER WINE64 PREFIX
# The server and the services keep the streams they were started with, so
# they get none of this script's: CTest would wait for them to close.
server=$2 wine64=$3
export WINEPREFIX=$4 WINEDEBUG=-all
"$server" -k 2>/dev/null
"$server" -w
if [ "$1" = start ]; then
  "$server" -p </dev/null >/dev/null 2>&1 && "$wine64" wineboot </dev/null >/dev/null 2>&1
fi
