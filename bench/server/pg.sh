#!/usr/bin/env bash
# The score server on PostgreSQL: 1, 2 and 4 server processes behind one nginx, all on one
# PostgreSQL, beside the SQLite server alone (directly and behind the same nginx), in the
# same run. Every request is a real write (records.lua: random figures for one of the
# installations). Builds nothing.
#
#   bench/server/pg.sh build/src/server/trespicos-server
#
# PostgreSQL runs from a throw-away cluster in a temporary folder (as nobody when started as
# root), with its durable defaults (fsync and synchronous_commit on), over a unix socket.
# Prints one "who  requests/s  p99_ms" row per setup: medians of TP_BENCH_ROUNDS (3) rounds
# of TP_BENCH_DURATION (5s), wrk -t4 -c64 with kept-alive connections; TP_BENCH_POOL (8) is
# each PostgreSQL server's --db-pool.
#
# Needs wrk, nginx (Debian nginx-light), curl, python3 and PostgreSQL's server programs.
set -euo pipefail

server_bin=$(realpath "${1:?usage: pg.sh PATH/TO/trespicos-server}")
here=$(cd "$(dirname "$0")" && pwd)
duration=${TP_BENCH_DURATION:-5s}
rounds=${TP_BENCH_ROUNDS:-3}
connections=${TP_BENCH_CONNECTIONS:-64}
pool=${TP_BENCH_POOL:-8}  # --db-pool of each PostgreSQL server
pg_bin=${TP_PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
for tool in wrk nginx curl python3 "$pg_bin/initdb" "$pg_bin/pg_ctl"; do
  command -v "$tool" >/dev/null || { echo "pg.sh: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tpbench-pg.XXXXXX)
chmod a+rx "$work"
pids=()
as_pg=()
[[ $(id -u) -eq 0 ]] && as_pg=(runuser -u nobody --)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  [[ -f $work/pg/data/postmaster.pid ]] &&
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# --- PostgreSQL ------------------------------------------------------------------------------
mkdir -p "$work/pg"
[[ ${#as_pg[@]} -gt 0 ]] && chown nobody "$work/pg"
"${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U postgres -A trust -E UTF8 \
  --no-instructions >/dev/null
"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
  -o "-k $work/pg -c listen_addresses= -c max_connections=300" start >/dev/null

# --- servers ---------------------------------------------------------------------------------
# start_server NAME DB -> port in $port
start_server() {
  local name=$1 db=$2
  # Every wrk connection comes from 127.0.0.1: no cap per client address where there is one.
  local uncapped=()
  "$server_bin" --help 2>/dev/null | grep -q -- --connections-per-client &&
    uncapped=(--connections-per-client 0)
  "$server_bin" --port 0 --rate-limit 0 "${uncapped[@]}" --db "$db" --db-pool "$pool" \
    2>"$work/$name.log" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q 'listening on' "$work/$name.log" && break
    sleep 0.05
  done
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/$name.log")
  [[ -n $port ]] || { cat "$work/$name.log" >&2; exit 1; }
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_nginx NAME PORT... -> nginx in front of those servers, its port in $port
start_nginx() {
  local name=$1
  shift
  local dir="$work/nginx-$name" listen
  listen=$(free_port)
  mkdir -p "$dir/tmp"
  {
    echo "daemon off; worker_processes 4; pid $dir/nginx.pid; error_log $dir/error.log warn;"
    echo "events { worker_connections 4096; }"
    echo "http { access_log off; client_body_temp_path $dir/tmp/body;"
    echo "  proxy_temp_path $dir/tmp/proxy; fastcgi_temp_path $dir/tmp/fastcgi;"
    echo "  uwsgi_temp_path $dir/tmp/uwsgi; scgi_temp_path $dir/tmp/scgi;"
    echo "  upstream trespicos {"
    for p in "$@"; do echo "    server 127.0.0.1:$p;"; done
    echo "    keepalive 128; }"
    echo "  server { listen 127.0.0.1:$listen;"
    echo "    location / { proxy_pass http://trespicos; proxy_http_version 1.1;"
    echo "      proxy_set_header Connection \"\"; proxy_set_header X-Real-IP \$remote_addr; } } }"
  } >"$dir/nginx.conf"
  nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" &
  pids+=($!)
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$listen/healthz" && break
    sleep 0.05
  done
  port=$listen
}

# The SQLite server alone, and behind nginx.
start_server sqlite "$work/scores.db"
sqlite_port=$port
start_nginx sqlite "$sqlite_port"
targets=("sqlite, direct:$sqlite_port" "sqlite, 1 behind nginx:$port")

# PostgreSQL: one database for each setup, so that each starts from the same empty table.
for n in 1 2 4; do
  "${as_pg[@]}" "$pg_bin/createdb" -h "$work/pg" -U postgres "scores$n"
  ports=()
  for i in $(seq "$n"); do
    start_server "pg$n-$i" "postgresql://postgres@/scores$n?host=$work/pg"
    ports+=("$port")
  done
  start_nginx "pg$n" "${ports[@]}"
  targets+=("postgresql, $n behind nginx:$port")
done

load() {  # port duration -> wrk report
  TP_BENCH_LUA_DIR=$here TP_BENCH_INSTALLATIONS=1000 wrk -t4 -c"$connections" -d"$2" --latency \
    -s "$here/records.lua" "http://127.0.0.1:$1/"
}

# A short first load creates the installations, so that every measured send is an update.
for target in "${targets[@]}"; do load "${target##*:}" 2s >/dev/null; done

for round in $(seq "$rounds"); do
  for target in "${targets[@]}"; do
    who=${target%:*}
    echo
    echo "== $who, round $round ($duration, wrk -t4 -c$connections) =="
    load "${target##*:}" "$duration" | tee "$work/report" | sed -n '/Latency Distribution/,$p'
    python3 - "$who" "$work/report" >>"$work/figures" <<'PY'
import re, sys
who, text = sys.argv[1], open(sys.argv[2]).read()
rate = float(re.search(r"Requests/sec:\s*([0-9.]+)", text).group(1))
value, unit = re.search(r"\s99%\s+([0-9.]+)(us|ms|s|m)\b", text).groups()
ms = float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[unit]
bad = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
print(f"{who}\t{rate}\t{ms}\t{bad.group(1) if bad else 0}")
PY
  done
done

echo
echo "medians of $rounds rounds of $duration each, wrk -t4 -c$connections, every request a write," \
  "--db-pool $pool"
python3 - "$work/figures" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    who, rate, p99, bad = line.rstrip("\n").split("\t")
    rows.setdefault(who, []).append((float(rate), float(p99), int(bad)))
print(f"{'who':<30} {'requests/s':>11} {'p99_ms':>8} {'non-2xx':>8}")
for who, figures in rows.items():
    print(f"{who:<30} {statistics.median(f[0] for f in figures):>11.0f} "
          f"{statistics.median(f[1] for f in figures):>8.2f} {sum(f[2] for f in figures):>8}")
PY
