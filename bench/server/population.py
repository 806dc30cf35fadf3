#!/usr/bin/env python3
"""The score server under the traffic of a population of players (population.lua), at several
sizes of population, beside nginx serving a static body of the same length, in one run:

    bench/server/population.py NEW_SERVER PREFILL [--old [NAME=]OLD_SERVER]... [--sizes 1000,100000]

For each size the population is stored once by PREFILL (trespicos-bench-prefill, through the
store), copied for each SQLite server, and stored once more in a PostgreSQL database shared by
every PostgreSQL setup. The setups: nginx static; each build on SQLite directly; the new build
on SQLite behind nginx; each build on PostgreSQL with 1, 2 and 4 servers behind nginx. Every
round runs each setup once, back to back (interleaved), and each figure is the median of its
rounds. For each run: requests/s, p99, writes (sends and name claims) per second, and the CPU
each process (or group of processes: nginx's workers, PostgreSQL's backends) spent per write,
from /proc/PID/stat (utime + stime) before and after the run. On PostgreSQL, statements per
write from pg_stat_statements.

Needs wrk, nginx (Debian nginx-light), curl and, for the PostgreSQL setups, PostgreSQL's server
programs (skipped with a message without them). Everything runs on 127.0.0.1 from a temporary
folder that is removed at the end.
"""
import argparse
import glob
import os
import re
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TICKS = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def descendants(roots):
    """The pids of `roots` and every process below them."""
    children = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            fields = open(stat).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
    found, todo = [], list(roots)
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_seconds(roots):
    total = 0
    for pid in descendants(roots):
        try:
            fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total / TICKS


# The stores as 334266e knows them (SQLite schema 2, PostgreSQL schema 1): the same rows
# without the second key of a name, which later schemas added.
def sqlite_downgrade(path):
    import sqlite3
    db = sqlite3.connect(path)
    db.executescript("DROP INDEX IF EXISTS installation_shape_key; "
                     "ALTER TABLE installation DROP COLUMN shape_key; PRAGMA user_version=2;")
    db.close()


PG_DOWNGRADE = ("ALTER TABLE installation DROP COLUMN shape_key; "
                "UPDATE schema_version SET version = 1")


def busy_seconds():
    """CPU time spent on the cores this process may use, all processes together."""
    mine = os.sched_getaffinity(0)
    total = 0
    for line in open("/proc/stat"):
        name, *fields = line.split()
        if name.startswith("cpu") and name[3:].isdigit() and int(name[3:]) in mine:
            user, nice, system, idle, iowait, irq, softirq, steal = map(int, fields[:8])
            total += user + nice + system + irq + softirq + steal
    return total / TICKS


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="tpbench-pop.")
        os.chmod(self.work, 0o755)
        self.procs = []
        self.pg_bin = args.pg_bindir or next(iter(sorted(glob.glob("/usr/lib/postgresql/*/bin"),
                                                         key=lambda p: [int(x) for x in re.findall(r"\d+", p)],
                                                         reverse=True)), None)
        self.as_pg = ["runuser", "-u", "nobody", "--"] if os.getuid() == 0 else []
        self.pg_data = None

    # --- processes ---------------------------------------------------------------------------
    def spawn(self, argv, log):
        proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=open(log, "w"))
        self.procs.append(proc)
        return proc

    def start_server(self, name, binary, db, extra=(), downgrade=None):
        log = os.path.join(self.work, f"{name}.log")
        # Every wrk connection, and nginx's, comes from 127.0.0.1: no cap per client address
        # where the build has one (a real nginx is a trusted proxy, which is never capped).
        helps = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
        uncapped = ["--connections-per-client", "0"] if "--connections-per-client" in helps else []
        proc = self.spawn([binary, "--port", "0", "--rate-limit", "0", *uncapped, "--db", db,
                           *extra], log)
        for _ in range(200):
            text = open(log).read()
            found = re.search(r"listening on 127\.0\.0\.1:(\d+) ", text)
            if found:
                port = int(found.group(1))
                # A server that cannot use the store still listens (and answers noconex): a
                # figure of such a run would measure the refusals.
                health = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                                         f"http://127.0.0.1:{port}/healthz"],
                                        capture_output=True, text=True).stdout
                if health != "200":
                    text = open(log).read()
                    if downgrade and "by a newer server" in text:
                        # An earlier build refuses the schema of today's prefill: the same
                        # rows in the schema it knows, as its own users' stores hold them.
                        proc.terminate()
                        proc.wait()
                        downgrade()
                        return self.start_server(name, binary, db, extra)
                    sys.exit(f"{name} cannot use its store:\n{text}")
                return proc, port
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        sys.exit(f"{name} did not start:\n{open(log).read()}")

    def start_nginx(self, name, upstreams=(), static_body=None, static_page=None):
        folder = os.path.join(self.work, f"nginx-{name}")
        os.makedirs(os.path.join(folder, "tmp"))
        port = free_port()
        if static_body is not None:
            www = os.path.join(folder, "www", "juegos", "trespicos")
            os.makedirs(www)
            open(os.path.join(www, "conexmovil.php"), "w").write(static_body)
            records = os.path.join(folder, "www", "records", "trespicos")
            os.makedirs(records)
            open(os.path.join(records, "index.html"), "w").write(static_page)
            for root, dirs, files in os.walk(folder):
                for entry in dirs + files:
                    os.chmod(os.path.join(root, entry), 0o755)
            os.chmod(folder, 0o755)
            site = (f"server {{ listen 127.0.0.1:{port}; root {folder}/www; "
                    "default_type text/plain; }")
        else:
            servers = " ".join(f"server 127.0.0.1:{p};" for p in upstreams)
            site = (f"upstream up {{ {servers} keepalive 128; }} "
                    f"server {{ listen 127.0.0.1:{port}; location / {{ proxy_pass http://up; "
                    "proxy_http_version 1.1; proxy_set_header Connection \"\"; "
                    "proxy_set_header X-Real-IP $remote_addr; } }")
        temp = " ".join(f"{k}_temp_path {folder}/tmp/{k};"
                        for k in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        conf = os.path.join(folder, "nginx.conf")
        open(conf, "w").write(
            f"daemon off; worker_processes 4; pid {folder}/nginx.pid; "
            f"error_log {folder}/error.log warn; events {{ worker_connections 4096; }} "
            f"http {{ access_log off; keepalive_requests 100; {temp} {site} }}\n")
        # The static figure serves the same two bodies: the send's answer and the records page.
        proc = self.spawn(["nginx", "-p", folder, "-c", conf, "-e", f"{folder}/error.log"],
                          os.path.join(folder, "stderr"))
        for _ in range(200):
            if subprocess.run(["curl", "-s", "-o", "/dev/null", f"http://127.0.0.1:{port}/"]).returncode == 0:
                return proc, port
            time.sleep(0.05)
        sys.exit(f"nginx {name} did not start")

    def start_postgres(self):
        if not self.pg_bin or not os.path.exists(os.path.join(self.pg_bin, "initdb")):
            print("PostgreSQL's server programs not found: the PostgreSQL setups are skipped")
            return False
        folder = os.path.join(self.work, "pg")
        os.makedirs(folder)
        if self.as_pg:
            shutil.chown(folder, "nobody")
        self.pg_data = os.path.join(folder, "data")
        subprocess.run([*self.as_pg, f"{self.pg_bin}/initdb", "-D", self.pg_data, "-U", "postgres",
                        "-A", "trust", "-E", "UTF8", "--no-instructions"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([*self.as_pg, f"{self.pg_bin}/pg_ctl", "-D", self.pg_data, "-l",
                        f"{folder}/log", "-w", "-o",
                        f"-k {folder} -c listen_addresses= -c max_connections=400 "
                        "-c shared_preload_libraries=pg_stat_statements", "start"],
                       check=True, stdout=subprocess.DEVNULL)
        self.pg_socket = folder
        return True

    def postmaster(self):
        return int(open(os.path.join(self.pg_data, "postmaster.pid")).readline())

    def psql(self, db, sql):
        out = subprocess.run([*self.as_pg, f"{self.pg_bin}/psql", "-h", self.pg_socket, "-U",
                              "postgres", "-d", db, "-At", "-F", "\t", "-c", sql],
                             check=True, capture_output=True, text=True)
        return out.stdout.strip()

    def stop(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.terminate()
        for proc in self.procs:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        if self.pg_data and os.path.exists(os.path.join(self.pg_data, "postmaster.pid")):
            subprocess.run([*self.as_pg, f"{self.pg_bin}/pg_ctl", "-D", self.pg_data, "-m",
                            "fast", "-w", "stop"], stdout=subprocess.DEVNULL)
        shutil.rmtree(self.work, ignore_errors=True)

    # --- one load ----------------------------------------------------------------------------
    def load(self, port, size, groups, pg_db=None, duration=None):
        """Runs wrk once; returns the figures and CPU per write of each group of processes."""
        before = {name: cpu_seconds(pids) for name, pids in groups.items()}
        updates = ("SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_user_tables "
                   "WHERE relname = 'installation'")
        if pg_db:
            self.psql(pg_db, "SELECT pg_stat_statements_reset()")
            updated_before = [int(v) for v in self.psql(pg_db, updates).split()]
        env = dict(os.environ, TP_BENCH_INSTALLATIONS=str(size), TP_BENCH_EPOCH=str(self.epoch),
                   TP_BENCH_LUA_DIR=HERE)
        busy_before, wrk_before = busy_seconds(), children_cpu()
        out = subprocess.run(["wrk", "-t4", f"-c{self.args.connections}", f"-d{duration or self.args.duration}",
                              "--latency", "-s", os.path.join(HERE, "population.lua"),
                              f"http://127.0.0.1:{port}/"],
                             env=env, capture_output=True, text=True, check=True).stdout
        after = {name: cpu_seconds(pids) for name, pids in groups.items()}
        busy, wrk_cpu = busy_seconds() - busy_before, children_cpu() - wrk_before
        rate = float(re.search(r"Requests/sec:\s*([0-9.]+)", out).group(1))
        value, unit = re.search(r"\s99%\s+([0-9.]+)(us|ms|s|m)\b", out).groups()
        p99 = float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[unit]
        writes = int(re.search(r"^writes (\d+)", out, re.M).group(1))
        bad = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
        seconds = float(re.search(r"requests in ([0-9.]+)s", out).group(1))
        figures = {"rps": rate, "p99": p99, "writes": writes / seconds,
                   "bad": int(bad.group(1)) if bad else 0}
        for name in groups:
            figures[f"cpu:{name}"] = (after[name] - before[name]) * 1e6 / max(writes, 1)
        figures["cpu:wrk"] = wrk_cpu * 1e6 / max(writes, 1)
        # Cores kept busy, of those this benchmark may use: at their count, the machine is the
        # limit, whatever the store.
        figures["cores"] = busy / seconds
        if pg_db:
            calls = self.psql(pg_db, "SELECT coalesce(sum(calls), 0) FROM pg_stat_statements "
                                     "WHERE query NOT LIKE '%pg_stat_statements%'")
            figures["statements"] = float(calls) / max(writes, 1)
            # Updates that touched no index (HOT), of all updates of a row.
            updated = [int(v) for v in self.psql(pg_db, updates).split()]
            rows_updated = updated[0] - updated_before[0]
            figures["hot"] = (updated[1] - updated_before[1]) / max(rows_updated, 1)
            self.top_statements = self.psql(
                pg_db, "SELECT calls, round(total_exec_time::numeric, 1), "
                       "round((total_exec_time / greatest(calls, 1))::numeric * 1000, 1), "
                       "left(regexp_replace(query, '\\s+', ' ', 'g'), 70) FROM pg_stat_statements "
                       "WHERE query NOT LIKE '%pg_stat_statements%' "
                       "ORDER BY total_exec_time DESC LIMIT 5")
        return figures

    # --- one size ----------------------------------------------------------------------------
    def prefill(self, store, size, page_size=None):
        started = time.monotonic()
        subprocess.run([self.args.prefill, store, str(size)] + ([str(page_size)] if page_size else []),
                       check=True, stderr=subprocess.DEVNULL)
        return time.monotonic() - started

    def size(self, size, with_pg):
        tag = f"s{size}"
        template = os.path.join(self.work, f"{tag}.db")
        took = self.prefill(template, size)
        print(f"\n=== {size} installations (SQLite prefill {took:.1f} s) ===", flush=True)
        builds = [("new", self.args.server)] + self.olds
        setups = []  # (label, port, groups, pg database)
        for build, binary in builds:
            db = os.path.join(self.work, f"{tag}-{build}.db")
            shutil.copy(template, db)

            def downgrade(db=db):
                # A build of the schema before 1 KiB pages: its users' files have 4 KiB ones.
                for suffix in ("", "-wal", "-shm"):
                    if os.path.exists(db + suffix):
                        os.remove(db + suffix)
                self.prefill(db, size, 4096)
                sqlite_downgrade(db)
            proc, port = self.start_server(f"{tag}-sqlite-{build}", binary, db,
                                           downgrade=downgrade)
            setups.append((f"sqlite {build}, direct", port, {"server": [proc.pid]}, None))
            if build == "new":
                answer = subprocess.run(
                    ["curl", "-sS", f"http://127.0.0.1:{port}/juegos/trespicos/conexmovil.php"
                     "?ver=2&nus=BenchAAAAAAAAAA&pro=1&nno=0&crec=1&cfas=1&cpar=1&frec=1&ffas=1"
                     "&fpar=1&erec=1&epar=1&ecom=1&bann=1&inte=1&vide=1&pais=Spa"],
                    capture_output=True, text=True).stdout
                page = subprocess.run(["curl", "-sS", f"http://127.0.0.1:{port}/records/trespicos/"],
                                      capture_output=True, text=True).stdout
                nginx, nginx_port = self.start_nginx(f"{tag}-sqlite", [port])
                setups.append(("sqlite new, behind nginx", nginx_port,
                               {"server": [proc.pid], "nginx": [nginx.pid]}, None))
        # The new build on its own in other settings, to see what each one buys.
        for number, variant in enumerate(self.args.variant):
            label, _, setting = variant.partition(":")
            db = os.path.join(self.work, f"{tag}-variant{number}.db")
            pages = re.match(r"page_size=(\d+);?", setting)
            if pages:
                self.prefill(db, size, int(pages.group(1)))
                setting = setting[pages.end():]
            else:
                shutil.copy(template, db)
            config = os.path.join(self.work, f"variant{number}.toml")
            open(config, "w").write("[database]\n" + setting.replace(";", "\n") + "\n")
            extra = ["--config", config]
            proc, port = self.start_server(f"{tag}-variant{number}", self.args.server, db, extra)
            setups.append((f"sqlite new, {label}", port, {"server": [proc.pid]}, None))
        static, static_port = self.start_nginx(f"{tag}-static", static_body=answer,
                                                 static_page=page)
        setups.insert(0, ("nginx static", static_port, {"nginx": [static.pid]}, None))
        if with_pg:
            for build, binary in builds:
                # A database of each build's own: a newer server would upgrade an older schema.
                pg_db = f"pop{size}{build}"
                subprocess.run([*self.as_pg, f"{self.pg_bin}/createdb", "-h", self.pg_socket,
                                "-U", "postgres", pg_db], check=True)
                self.psql(pg_db, "CREATE EXTENSION pg_stat_statements")
                uri = f"postgresql://postgres@/{pg_db}?host={self.pg_socket}"
                took = self.prefill(uri, size)
                print(f"PostgreSQL prefill ({build}) {took:.1f} s", flush=True)
                downgrade = lambda db=pg_db: self.psql(db, PG_DOWNGRADE)
                servers = []
                for i in range(4):
                    pool = ["--db-pool", str(self.args.pg_pool)] if self.args.pg_pool else []
                    proc, port = self.start_server(f"{tag}-pg-{build}-{i}", binary, uri, pool,
                                                   downgrade)
                    servers.append((proc.pid, port))
                for n in (1, 2, 4):
                    chosen = servers[:n]
                    nginx, port = self.start_nginx(f"{tag}-pg-{build}-{n}", [p for _, p in chosen])
                    setups.append((f"postgresql {build}, {n} behind nginx", port,
                                   {"servers": [pid for pid, _ in chosen], "nginx": [nginx.pid],
                                    "postgres": [self.postmaster()]}, pg_db))
        # A short load first: every setup is measured warm (its caches filled), as a server
        # that has been running for a while is.
        for label, port, groups, pg_db in setups:
            self.load(port, size, groups, pg_db, duration="2s")
        rows = {}
        for round_ in range(self.args.rounds):
            for label, port, groups, pg_db in setups:
                figures = self.load(port, size, groups, pg_db)
                rows.setdefault(label, []).append(figures)
                print(f"  round {round_ + 1} {label:<32} {figures['rps']:>9.0f}/s "
                      f"p99 {figures['p99']:.2f} ms", flush=True)
                if pg_db and label.endswith("4 behind nginx"):
                    self.top_statements_of[label] = self.top_statements
        return rows

    def run(self):
        self.epoch = int(time.time())
        self.top_statements_of = {}
        with_pg = bool(self.args.pg_sizes) and self.start_postgres()
        results = {}
        for size in self.args.sizes:
            results[size] = self.size(size, with_pg and size in self.args.pg_sizes)
        self.report(results)

    # --- the tables --------------------------------------------------------------------------
    def report(self, results):
        med = lambda rows, key: statistics.median(r.get(key, 0.0) for r in rows)
        print(f"\nmedians of {self.args.rounds} rounds of {self.args.duration}, wrk -t4 "
              f"-c{self.args.connections}, population.lua; CPU in microseconds per write; hot: share of "
              f"PostgreSQL's row updates that touched no index; "
              f"cores: busy, of the {len(os.sched_getaffinity(0))} this run may use")
        for size, rows in results.items():
            static = med(rows["nginx static"], "rps")
            print(f"\n{size} installations")
            print(f"{'who':<32} {'req/s':>8} {'p99_ms':>7} {'writes/s':>9} {'ratio':>6} "
                  f"{'stmts/w':>7} {'hot':>5} {'cores':>5}  CPU per write (us)")
            for label, figures in rows.items():
                cpu = "  ".join(f"{k[4:]} {med(figures, k):.0f}" for k in figures[0]
                                if k.startswith("cpu:"))
                statements = f"{med(figures, 'statements'):.2f}" if "statements" in figures[0] else "-"
                hot = f"{med(figures, 'hot'):.2f}" if "hot" in figures[0] else "-"
                bad = sum(f["bad"] for f in figures)
                print(f"{label:<32} {med(figures, 'rps'):>8.0f} {med(figures, 'p99'):>7.2f} "
                      f"{med(figures, 'writes'):>9.0f} {med(figures, 'rps') / static:>6.2f} "
                      f"{statements:>7} {hot:>5} {med(figures, 'cores'):>5.1f}  {cpu}" + (f"  ({bad} non-2xx)" if bad else ""))
        sizes = list(results)
        bad = lambda rows: sum(r["bad"] for r in rows)

        def verdict(value, goal, rows, higher=True):
            met = value >= goal if higher else value <= goal
            broken = sum(bad(r) for r in rows)
            return ("met" if met else "missed") + (f", {broken} non-2xx: not valid" if broken else "")

        print("\ngoals (each build in the same run)")
        for build in ["new"] + [name for name, _ in self.olds]:
            label = f"sqlite {build}, direct"
            if label not in results[sizes[0]]:
                continue
            small = results[sizes[0]][label]
            for size in sizes[1:]:
                rows = results[size][label]
                ratio = med(rows, "rps") / med(small, "rps")
                p99 = med(rows, "p99")
                print(f"  SQLite {build}: {size} installations at {ratio:.2f} of {sizes[0]} "
                      f"(goal 0.70: {verdict(ratio, 0.7, [rows, small])}), p99 {p99:.2f} ms "
                      f"(goal 5: {verdict(p99, 5, [rows], higher=False)})")
            for size in sizes:
                one = results[size].get(f"postgresql {build}, 1 behind nginx")
                if not one:
                    continue
                two = results[size][f"postgresql {build}, 2 behind nginx"]
                four = results[size][f"postgresql {build}, 4 behind nginx"]
                sqlite = results[size]["sqlite new, behind nginx"]
                w1, w2, w4 = (med(r, "writes") for r in (one, two, four))
                sq = med(sqlite, "writes")
                print(f"  PostgreSQL {build} at {size}: 2 servers {w2 / w1:.2f}x one "
                      f"(goal 1.3: {verdict(w2 / w1, 1.3, [one, two])}), 4 servers "
                      f"{w4 / w2:.2f}x two (goal 1: {verdict(w4 / w2, 1.0, [two, four])}), "
                      f"one server {w1 / sq:.2f} of SQLite behind nginx "
                      f"(goal 0.5: {verdict(w1 / sq, 0.5, [one, sqlite])})")
        for name, _ in self.olds:
            print(f"\nnew / {name}, requests/s (p99 new / p99 {name})")
            for size, rows in results.items():
                for label in rows:
                    if " new" not in label:
                        continue
                    older = rows.get(label.replace(" new", f" {name}"))
                    if older:
                        print(f"  {size:>8} {label.replace(' new', ''):<28} "
                              f"{med(rows[label], 'rps') / med(older, 'rps'):6.2f}  "
                              f"({med(rows[label], 'p99'):.2f} / {med(older, 'p99'):.2f} ms)")
        for label, text in self.top_statements_of.items():
            print(f"\npg_stat_statements, last round of {label} (calls, total ms, us per call):")
            print(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("server")
    parser.add_argument("prefill")
    parser.add_argument("--old", action="append", default=[],
                        help="[NAME=]PATH: an earlier build of trespicos-server, measured beside "
                             "(named old unless told); may be given more than once")
    parser.add_argument("--sizes", default=os.environ.get("TP_BENCH_SIZES", "1000,100000,1000000"))
    parser.add_argument("--pg-sizes", default=os.environ.get("TP_BENCH_PG_SIZES", "100000"),
                        help="sizes with the PostgreSQL setups ('' for none)")
    parser.add_argument("--pg-bindir", default=os.environ.get("TP_PG_BINDIR"))
    parser.add_argument("--pg-pool", type=int, default=int(os.environ.get("TP_BENCH_POOL", "0")),
                        help="--db-pool of each PostgreSQL server (0: each build's default)")
    parser.add_argument("--variant", action="append", default=[],
                        help="LABEL:SETTINGS, the new build on SQLite once more with settings of "
                             "[database] split by ';' (cache_mb = 2), the first of them "
                             "page_size=N for a file of N-byte pages")
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("TP_BENCH_ROUNDS", "3")))
    parser.add_argument("--duration", default=os.environ.get("TP_BENCH_DURATION", "5s"))
    parser.add_argument("--connections", type=int, default=64)
    args = parser.parse_args()
    args.sizes = [int(s) for s in args.sizes.split(",") if s]
    args.pg_sizes = [int(s) for s in args.pg_sizes.split(",") if s]
    if args.pg_sizes and not set(args.pg_sizes) & set(args.sizes):
        args.pg_sizes = [min(args.sizes, key=lambda s: abs(s - args.pg_sizes[0]))]
    for tool in ("wrk", "nginx", "curl"):
        if not shutil.which(tool):
            sys.exit(f"population.py: {tool} not found")
    bench = Bench(args)
    bench.olds = [tuple(o.split("=", 1)) if "=" in o else ("old", o) for o in args.old]
    try:
        bench.run()
    finally:
        bench.stop()


if __name__ == "__main__":
    main()
