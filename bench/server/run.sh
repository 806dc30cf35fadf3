#!/usr/bin/env bash
# Load benchmark of the score server's records endpoint next to nginx serving a static body of
# the same size on the same machine. Builds nothing.
#
#   bench/server/run.sh build/src/server/trespicos-server
#
# Needs wrk, nginx (Debian nginx-light) and curl. Everything runs on 127.0.0.1 from a
# temporary folder that is removed at the end.
set -euo pipefail

server_bin=${1:?usage: run.sh PATH/TO/trespicos-server}
server_bin=$(realpath "$server_bin")
here=$(cd "$(dirname "$0")" && pwd)
duration=${TP_BENCH_DURATION:-10s}
installations=${TP_BENCH_INSTALLATIONS:-1000}
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tpbench.XXXXXX)
server_pid=
nginx_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- the score server, rate limit off, fresh database -------------------------------------
"$server_bin" --port 0 --rate-limit 0 --db "$work/scores.db" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  grep -q 'listening on' "$work/server.log" && break
  sleep 0.05
done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/server.log")
[[ -n $port ]] || { cat "$work/server.log" >&2; exit 1; }
base="http://127.0.0.1:$port/juegos/trespicos/conexmovil.php"

# --- seed: $installations installations, a tenth of them named, one holding the records ---
python3 - "$base" "$installations" >"$work/seed.curl" <<'PY'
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
    values = [999999] * 12 if n == 0 else [random.randint(0, 99999) for _ in names]
    query = "&".join(f"{k}={v}" for k, v in zip(names, values))
    print(f'url = "{base}?ver=2&nus={ident(n)}&pro=1&nno=0&{query}&pais=Spa"')
    print('output = "/dev/null"')
    if n % 10 == 0:
        print(f'url = "{base}?ver=2&nus={ident(n)}&nom=Jugador%20{n}&pro=1&nno=1"')
        print('output = "/dev/null"')
PY
curl -sS --fail -K "$work/seed.curl"
sample="$base?ver=2&nus=$(printf 'BenchAAAAAAAAAA')&pro=1&nno=0&crec=1&cfas=1&cpar=1&frec=1"
sample+="&ffas=1&fpar=1&erec=1&epar=1&ecom=1&bann=1&inte=1&vide=1&pais=Spa"
answer=$(curl -sS --fail "$sample")
echo "seeded $installations installations; records answer: $answer (${#answer} bytes)"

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
nginx_pid=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$nginx_port/juegos/trespicos/conexmovil.php" && break
  sleep 0.05
done
static=$(curl -sS --fail "http://127.0.0.1:$nginx_port/juegos/trespicos/conexmovil.php?x=1")
[[ ${#static} -eq ${#answer} ]] || { echo "nginx body differs in length" >&2; exit 1; }

# --- the same load on both ---------------------------------------------------------------
load() {  # url [wrk options] -> wrk report
  local url=$1
  shift
  TP_BENCH_INSTALLATIONS=$installations wrk -t4 -c64 -d"$duration" --latency \
    -s "$here/records.lua" "$@" "$url"
}
# "99%    2.52ms" -> milliseconds
p99_ms() {
  awk '$1 == "99%" {
    v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v);
    if (unit == "us") v /= 1000; else if (unit == "s") v *= 1000; else if (unit == "m") v *= 60000;
    printf "%.3f", v }'
}
rps() { awk '/^Requests\/sec:/ { print $2 }'; }

echo
echo "== trespicos-server ($duration, wrk -t4 -c64) =="
server_report=$(load "http://127.0.0.1:$port/")
echo "$server_report"
echo
echo "== nginx static body ($duration, wrk -t4 -c64) =="
nginx_report=$(load "http://127.0.0.1:$nginx_port/")
echo "$nginx_report"

# A game opens a fresh connection for every send: the same load, one request
# per connection.
echo
echo "== trespicos-server, a new connection per request =="
fresh_report=$(load "http://127.0.0.1:$port/" -H "Connection: close")
echo "$fresh_report"
echo
echo "== nginx static body, a new connection per request =="
nginx_fresh_report=$(load "http://127.0.0.1:$nginx_port/" -H "Connection: close")
echo "$nginx_fresh_report"

f_rps=$(rps <<<"$fresh_report"); f_p99=$(p99_ms <<<"$fresh_report")
nf_rps=$(rps <<<"$nginx_fresh_report"); nf_p99=$(p99_ms <<<"$nginx_fresh_report")
s_rps=$(rps <<<"$server_report"); s_p99=$(p99_ms <<<"$server_report")
n_rps=$(rps <<<"$nginx_report"); n_p99=$(p99_ms <<<"$nginx_report")
stored=$(curl -sS "http://127.0.0.1:$port/healthz")
echo
printf '%-22s %12s %12s\n' "" "requests/s" "p99 (ms)"
printf '%-22s %12s %12s\n' "trespicos-server" "$s_rps" "$s_p99"
printf '%-22s %12s %12s\n' "nginx (static body)" "$n_rps" "$n_p99"
awk -v sr="$s_rps" -v nr="$n_rps" -v sp="$s_p99" -v np="$n_p99" 'BEGIN {
  printf "%-22s %12.2f %12.2f\n", "server / nginx", sr / nr, sp / np }'
printf '%-22s %12s %12s\n' "server, new conns" "$f_rps" "$f_p99"
printf '%-22s %12s %12s\n' "nginx, new conns" "$nf_rps" "$nf_p99"
awk -v sr="$f_rps" -v nr="$nf_rps" -v sp="$f_p99" -v np="$nf_p99" 'BEGIN {
  printf "%-22s %12.2f %12.2f\n", "server / nginx", sr / nr, sp / np }'
echo "server health after the run: $stored"
