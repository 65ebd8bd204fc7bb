#!/bin/bash
# What PostgreSQL itself gives for the statements of HeartBeat and GameOver, with no game server
# in between: pgbench runs them (prepared, 48 clients as the server's pool) against a scratch
# database of the cluster LUMBA_TEST_PG names, made by lumba-server and filled with 64 players.
# GameOver runs twice: each of its statements waited for in turn (one round trip each, as a
# plain client sends them), and in dependency waves (statements that need no result of each
# other pipelined together), which shows what fewer round trips give. pgbench runs pinned
# (default cores 2-3).
#   LUMBA_TEST_PG_DURABLE=1 . scripts/test-services/postgres.sh
#   bench/server/pg-statement-bound.sh [build/release/server/lumba-server] [CORES] [SECONDS]
set -euo pipefail
server=${1:-build/release/server/lumba-server}
cores=${2:-2-3}
seconds=${3:-10}
: "${LUMBA_TEST_PG:?LUMBA_TEST_PG must name a PostgreSQL cluster}"
for tool in pgbench psql curl; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
db="lumba_bound_$$"
url="${LUMBA_TEST_PG%/*}/$db"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    psql "$LUMBA_TEST_PG" -qc "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
psql "$LUMBA_TEST_PG" -qc "CREATE DATABASE $db" >/dev/null

# The schema and 64 players as the server makes them.
"$server" --listen 127.0.0.1:0 --port-file "$work/port" --db "$url" --hash-cost minimum \
    --account-rate 0 --connections-per-ip 0 --log quiet 2>"$work/server.log" &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
for _ in $(seq 64); do curl -fsS "http://127.0.0.1:$port/AutoRegister" >/dev/null; done
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

day=$(($(date +%s) / 86400))
psql "$url" -q >/dev/null <<EOF
INSERT INTO sessions (uid, key_hash, created_at, last_seen) SELECT uid, 'k', 0, 0 FROM users
  ON CONFLICT DO NOTHING;
INSERT INTO tasks (uid, day, slot, task_id, current_n, state, isget)
  SELECT uid, $day, s, s + 1, 0, 1, 0 FROM users, generate_series(0, 2) s ON CONFLICT DO NOTHING;
INSERT INTO rank_scores (period, uid, score, at) SELECT 0, uid, 4000, 0 FROM users;
INSERT INTO runs (uid, chapter, stage, started_at)
  SELECT (i % 64) + 1, 0, 0, 0 FROM generate_series(1, 300000) i;
VACUUM ANALYZE;
EOF

user_columns="u.uid, u.name, u.head_id, u.sex, u.coin, u.money, u.meat, u.meat_time,\
 u.now_use_role, u.now_use_pet, u.best_fraction, u.reward_day, u.reward_index"
cat >"$work/heartbeat.sql" <<EOF
\set uid random(1, 64)
SELECT s.key_hash, s.created_at, s.last_seen, $user_columns, p.good_id, p.n FROM sessions s JOIN users u ON u.uid = s.uid LEFT JOIN (SELECT good_id, COUNT(*) AS n FROM payments WHERE uid = :uid AND status = 'confirmed' GROUP BY good_id) p ON 1 = 1 WHERE s.uid = :uid;
EOF

# GameOver's statements in order (a report whose goods, tasks and best score change nothing,
# as most reports of the server benchmark), one wave a line group.
reply='{"coin":40,"countdown":360,"fraction_history_high":4000,"meat":5,"money":2080}'
waves=(
    "SELECT key_hash, created_at, last_seen FROM sessions WHERE uid = :uid;
SELECT run_id, chapter, stage, revives, reply, daily_day, scored FROM runs WHERE run_id = :r AND uid = :uid;
SELECT part, parts, data FROM replay_parts WHERE run_id = :r ORDER BY part;"
    "BEGIN;
SELECT uid FROM users WHERE uid = :uid FOR UPDATE;"
    "SELECT key_hash, created_at, last_seen FROM sessions WHERE uid = :uid;
SELECT run_id, chapter, stage, revives, reply, daily_day, scored FROM runs WHERE run_id = :r AND uid = :uid;
SELECT $user_columns FROM users u WHERE uid = :uid;
SELECT good_id, number FROM goods WHERE uid = :uid;
SELECT slot FROM tasks WHERE uid = :uid AND day = $day LIMIT 1;
SELECT slot, current_n, state FROM tasks WHERE uid = :uid AND day = $day AND task_id = 1;
SELECT level FROM roles WHERE uid = :uid AND role_id = 1;
SELECT score FROM rank_scores WHERE period = 0 AND uid = :uid;"
    "UPDATE users SET money = money + 20 WHERE uid = :uid AND money + 20 >= 0 RETURNING money;
DELETE FROM replay_parts WHERE run_id = :r;"
    "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (:uid, 1, 'money', 20, 100, 'GameOver');
SELECT $user_columns FROM users u WHERE uid = :uid;
SELECT task_id, current_n, state, isget FROM tasks WHERE uid = :uid AND day = $day ORDER BY slot;"
    "UPDATE runs SET reported_at = 1, reply = '$reply' WHERE run_id = :r;
COMMIT;"
)
{
    printf '\\set uid random(1, 64)\n\\set r random(1, 300000)\n'
    printf '%s\n' "${waves[@]}"
} >"$work/gameover.sql"
{
    printf '\\set uid random(1, 64)\n\\set r random(1, 300000)\n'
    for w in "${waves[@]}"; do printf '\\startpipeline\n%s\n\\endpipeline\n' "$w"; done
} >"$work/gameover-waves.sql"

echo "pgbench: 48 clients on cores $cores, $seconds s each, prepared statements"
for script in heartbeat gameover gameover-waves; do
    tps=$(taskset -c "$cores" pgbench -n -M prepared -c 48 -j 2 -T "$seconds" \
        -f "$work/$script.sql" "$url" 2>&1 | sed -n 's/^tps = \([0-9.]*\).*/\1/p')
    printf '%-15s %10.0f transactions/s\n' "$script" "${tps:-0}"
done
