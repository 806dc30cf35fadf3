#!/usr/bin/env bash
# Load benchmark of the score server's records endpoint next to nginx serving a static body of
# the same size on the same machine, in the same run. Builds nothing.
#
#   bench/server/run.sh build/src/server/trespicos-server [OLD/trespicos-server]
#
# Three loads, each with wrk and records.lua (every request a real write of random figures
# for one of the seeded installations): 64 and 256 kept-alive connections, and 64 clients
# opening a new connection for every request, as the game does. With a second binary (an
# earlier build) it is measured in the same run, between the same nginx runs. Prints each
# figure and its ratio to nginx: the table at the end has one "who, load  requests/s
# p99_ms ratio" row per figure, medians of TP_BENCH_ROUNDS (3) rounds of TP_BENCH_DURATION
# (5s) each.
#
# Needs wrk, nginx (Debian nginx-light), curl and python3. Everything runs on 127.0.0.1 from
# a temporary folder that is removed at the end.
set -euo pipefail

server_bin=${1:?usage: run.sh PATH/TO/trespicos-server [PATH/TO/older/trespicos-server]}
server_bin=$(realpath "$server_bin")
old_bin=${2:-}
[[ -n $old_bin ]] && old_bin=$(realpath "$old_bin")
here=$(cd "$(dirname "$0")" && pwd)
duration=${TP_BENCH_DURATION:-5s}
installations=${TP_BENCH_INSTALLATIONS:-1000}
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tpbench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# start_server NAME BINARY -> sets port_NAME; rate limit off, fresh database, seeded with
# $installations installations, a tenth of them named, one holding the records.
start_server() {
  local name=$1 bin=$2 dir="$work/$1"
  mkdir -p "$dir"
  # Every wrk connection comes from 127.0.0.1: no cap per client address where there is one.
  local uncapped=()
  "$bin" --help 2>/dev/null | grep -q -- --connections-per-client &&
    uncapped=(--connections-per-client 0)
  "$bin" --port 0 --rate-limit 0 "${uncapped[@]}" --db "$dir/scores.db" 2>"$dir/server.log" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q 'listening on' "$dir/server.log" && break
    sleep 0.05
  done
  local port
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$dir/server.log")
  [[ -n $port ]] || { cat "$dir/server.log" >&2; exit 1; }
  printf -v "port_$name" '%s' "$port"
  local base="http://127.0.0.1:$port/juegos/trespicos/conexmovil.php"
  python3 - "$base" "$installations" >"$dir/seed.curl" <<'PY'
import random, sys
base, count = sys.argv[1], int(sys.argv[2])
alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz"
def ident(n):
    out = "Bench"
    for _ in range(10):
        out += alphabet[n % 62]
        n //= 62
    return out
names = ["crec", "cfas", "cpar", "frec", "ffas", "fpar", "erec", "epar", "ecom", "bann", "inte",
         "vide"]
random.seed(7)
for n in range(count):
    # Installation 0 holds the world records, each as high as its stage allows.
    best = {"crec": 999999, "cfas": 100, "frec": 999999, "ffas": 40, "erec": 64728, "ecom": 750}
    least = {"cfas": 40, "ffas": 30, "cpar": 1, "fpar": 1, "epar": 1}
    most = {"cfas": 40, "ffas": 30, "erec": 64728, "ecom": 750}
    values = ([best.get(k, 999999) for k in names] if n == 0 else
              [random.randint(least.get(k, 0), most.get(k, 99999)) for k in names])
    query = "&".join(f"{k}={v}" for k, v in zip(names, values))
    print(f'url = "{base}?ver=2&nus={ident(n)}&pro=1&nno=0&{query}&pais=Spa"')
    print('output = "/dev/null"')
    if n % 10 == 0:
        print(f'url = "{base}?ver=2&nus={ident(n)}&nom=Jugador%20{n}&pro=1&nno=1"')
        print('output = "/dev/null"')
PY
  curl -sS --fail -K "$dir/seed.curl"
  local sample="$base?ver=2&nus=BenchAAAAAAAAAA&pro=1&nno=0&crec=1&cfas=1&cpar=1&frec=1"
  sample+="&ffas=1&fpar=1&erec=1&epar=1&ecom=1&bann=1&inte=1&vide=1&pais=Spa"
  answer=$(curl -sS --fail "$sample")
  echo "$name: $($bin --version 2>/dev/null || echo "$bin") on port $port, seeded" \
    "$installations installations; records answer: $answer (${#answer} bytes)"
}

start_server new "$server_bin"
[[ -n $old_bin ]] && start_server old "$old_bin"

# --- nginx: the same path, a static body of the same length ------------------------------
nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
mkdir -p "$work/nginx/www/juegos/trespicos" "$work/nginx/logs" "$work/nginx/tmp"
printf '%s' "$answer" >"$work/nginx/www/juegos/trespicos/conexmovil.php"
# Started as root, nginx's workers drop to an unprivileged user that must read the body.
chmod -R a+rX "$work/nginx/www"
chmod a+x "$work" "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  keepalive_requests 100;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/www;
    default_type text/plain;
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/logs/error.log" &
pids+=($!)
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$nginx_port/juegos/trespicos/conexmovil.php" && break
  sleep 0.05
done
static=$(curl -sS --fail "http://127.0.0.1:$nginx_port/juegos/trespicos/conexmovil.php?x=1")
[[ ${#static} -eq ${#answer} ]] || { echo "nginx body differs in length" >&2; exit 1; }

# --- the same loads on each ----------------------------------------------------------------
load() {  # port connections [wrk options] -> wrk report
  local port=$1 connections=$2
  shift 2
  TP_BENCH_LUA_DIR=$here TP_BENCH_INSTALLATIONS=$installations wrk -t4 -c"$connections" -d"$duration" --latency \
    -s "$here/records.lua" "$@" "http://127.0.0.1:$port/"
}
# "99%    2.52ms" -> milliseconds
p99_ms() {
  awk '$1 == "99%" {
    v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v);
    if (unit == "us") v /= 1000; else if (unit == "s") v *= 1000; else if (unit == "m") v *= 60000;
    printf "%.3f", v }'
}
rps() { awk '/^Requests\/sec:/ { print $2 }'; }
errors() { awk '/Non-2xx|Socket errors/ { print }'; }

# Each load runs on nginx, the server and the older build back to back, and the whole set
# is repeated $rounds times; each figure is the median of its rounds, so that a burst of
# other work on the machine moves one round and not the result.
rounds=${TP_BENCH_ROUNDS:-3}
labels=()
measure() {  # measure LABEL CONNECTIONS [wrk options]
  local label=$1 connections=$2
  shift 2
  local targets=("nginx:$nginx_port" "server:$port_new")
  [[ -n $old_bin ]] && targets+=("old-server:$port_old")
  for target in "${targets[@]}"; do
    local who=${target%%:*} port=${target#*:}
    echo
    echo "== $who, $label, round $round ($duration, wrk -t4 -c$connections $*) =="
    local report
    report=$(load "$port" "$connections" "$@")
    echo "$report"
    echo "$(rps <<<"$report") $(p99_ms <<<"$report")" >>"$work/figures.$who.${label// /_}"
  done
}

for round in $(seq "$rounds"); do
  measure "keep-alive 64" 64
  measure "keep-alive 256" 256
  # A game opens a fresh connection for every send.
  measure "new connection per request" 64 -H "Connection: close"
done

median() {  # column of $work/figures.* -> median
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo
echo "medians of $rounds rounds of $duration each"
printf '%-34s %12s %10s %8s\n' "figure" "requests/s" "p99_ms" "ratio"
for label in "keep-alive 64" "keep-alive 256" "new connection per request"; do
  key=${label// /_}
  nginx_rps=$(awk '{ print $1 }' "$work/figures.nginx.$key" | median)
  for who in nginx server old-server; do
    [[ -f $work/figures.$who.$key ]] || continue
    r=$(awk '{ print $1 }' "$work/figures.$who.$key" | median)
    p=$(awk '{ print $2 }' "$work/figures.$who.$key" | median)
    awk -v w="$who, $label" -v r="$r" -v p="$p" -v n="$nginx_rps" 'BEGIN {
      printf "%-34s %12.0f %10.2f %8.2f\n", w, r, p, r / n }'
  done
done
stored=$(curl -sS "http://127.0.0.1:$port_new/healthz")
echo
echo "server health after the run: $stored"
