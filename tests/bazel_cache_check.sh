#!/usr/bin/env bash
# Builds the example Bazel host project in one copy of the sources against
# a shared HTTP cache, nginx's WebDAV on the loopback, started here and
# stopped when the test ends; then in a second copy at another path, where
# every action must come from the cache (none runs) and every output must
# be the same bytes as the first copy's.  Skipped (77) without bazel or
# nginx, except under CI=true.
#   bazel_cache_check.sh <source folder> <scratch folder>
set -euo pipefail
src=$1 dir=$2
. "$(dirname "$0")/host_build_checks.sh"
. "$(dirname "$0")/bazel_workspace.sh"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
for tool in bazel "$nginx"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    [ "${CI:-}" = true ] && fail "$tool is missing"
    echo "$tool missing: the shared Bazel cache is not checked"; exit 77
  fi
done

# The install base is kept between runs; the copies, their output bases
# and the cache are made afresh.  The second copy lies deeper, so that no
# path of the first can be in an action that the second takes.
rm -rf "$dir/one" "$dir/elsewhere" "$dir/nginx"
copies=("$dir/one/src" "$dir/elsewhere/at/another/depth/src")
for copy in "${copies[@]}"; do
  copy_workspace "$src" "$copy"
done

# The cache: nginx with its own configuration, pid, logs and temporary
# folders, on a free port of the loopback.  Run as root, its workers stay
# root too, so that they may write the cache folder.
web=$dir/nginx
mkdir -p "$web/cache" "$web/tmp"
user=""
[ "$(id -u)" = 0 ] && user="user root;"
stop_nginx() { [ -s "$web/nginx.pid" ] && kill "$(cat "$web/nginx.pid")" 2>/dev/null || true; }
start_nginx() { # PORT
  cat >"$web/nginx.conf" <<EOF
$user
daemon on;
worker_processes 1;
pid $web/nginx.pid;
error_log $web/error.log;
events { worker_connections 64; }
http {
  access_log $web/access.log;
  log_not_found off;
  client_body_temp_path $web/tmp/body;
  proxy_temp_path $web/tmp/proxy;
  fastcgi_temp_path $web/tmp/fastcgi;
  uwsgi_temp_path $web/tmp/uwsgi;
  scgi_temp_path $web/tmp/scgi;
  client_max_body_size 0;
  server {
    listen 127.0.0.1:$1;
    root $web/cache;
    location / {
      dav_methods PUT DELETE MKCOL;
      create_full_put_path on;
    }
  }
}
EOF
  "$nginx" -p "$web" -c "$web/nginx.conf" -e "$web/error.log" 2>>"$web/start.log"
}
port=""
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  candidate=$((20000 + RANDOM % 40000))
  if start_nginx $candidate; then port=$candidate; break; fi
  grep -q 'Address already in use' "$web/error.log" "$web/start.log" 2>/dev/null ||
    fail "nginx did not start: $(cat "$web/start.log" "$web/error.log" 2>/dev/null)"
done
[ -n "$port" ] || fail "no free port for nginx: $(cat "$web/error.log")"

# One Bazel server per copy; both go when the test ends (or, should the
# test be killed, after a minute of idling), and nginx with them.
bazel_in() { # COPY NUMBER COMMAND...
  local copy=$1 n=$2; shift 2
  (cd "$copy" && command bazel --output_user_root="$dir/root" --output_base="$dir/output$n" --max_idle_secs=60 "$@")
}
cleanup() {
  bazel_in "${copies[0]}" 1 shutdown >/dev/null 2>&1 || true
  bazel_in "${copies[1]}" 2 shutdown >/dev/null 2>&1 || true
  stop_nginx
}
trap cleanup EXIT
rm -rf "$dir/output1" "$dir/output2"
build() { # COPY NUMBER: the build's summary, its processes by kind
  bazel_in "$1" "$2" build --jobs=4 --nosandbox_debug --remote_cache=http://127.0.0.1:$port \
    //examples/bazel-host:all >"$dir/said$2" 2>&1 || fail "bazel build in copy $2: $(cat "$dir/said$2")"
  sed -n 's/^INFO: [0-9]* process[es]*: //p' "$dir/said$2"
}

summary=$(build "${copies[0]}" 1)
[[ $summary =~ (linux-sandbox|local|processwrapper-sandbox) ]] || fail "the first copy ran nothing: $summary"
grep -q '"PUT /ac/' "$web/access.log" || fail "nothing was stored in the cache"

summary=$(build "${copies[1]}" 2)
# Every process is a cache hit or Bazel's own bookkeeping.
hits=0
IFS=, read -ra kinds <<<"${summary%.}"
for kind in "${kinds[@]}"; do
  kind=${kind# }
  if [[ $kind =~ ^([0-9]+)\ remote\ cache\ hit$ ]]; then hits=${BASH_REMATCH[1]}
  elif ! [[ $kind =~ ^[0-9]+\ internal$ ]]; then fail "the second copy ran actions itself: $summary"
  fi
done
[ "$hits" -gt 0 ] || fail "the second copy took nothing from the cache: $summary"

# The same bytes in both: the example's outputs and the tools that made them.
outputs() { (cd "$1" && find -L bazel-bin/examples/bazel-host -maxdepth 1 -type f ! -name '*.params' ! -name '*manifest*' | sort); }
list=$(outputs "${copies[0]}")
[ "$list" = "$(outputs "${copies[1]}")" ] || fail "the copies made different files"
for file in $list; do
  cmp -s "${copies[0]}/$file" "${copies[1]}/$file" || fail "$file differs between the copies"
done
for tool in barforge barview headskim; do
  cmp -s "${copies[0]}"/bazel-out/*-exec-*/bin/$tool "${copies[1]}"/bazel-out/*-exec-*/bin/$tool ||
    fail "the $tool that the actions ran differs between the copies"
done
echo "shared Bazel cache: $hits actions from the cache, $(echo "$list" | wc -l) outputs the same"
