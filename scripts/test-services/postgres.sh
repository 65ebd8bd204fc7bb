# shellcheck shell=bash
# Sourced by scripts/test before ctest: starts (or reuses) a throwaway PostgreSQL cluster for the
# server tests and exports LUMBA_TEST_PG. Leaves the caller's shell options and traps alone: all
# work happens in functions that return a status, and a small background watchdog stops the
# cluster once the last shell using it has gone (several checkouts on one machine share it).
# A LUMBA_TEST_PG already set is used as it is. LUMBA_TEST_PG_DURABLE=1 starts (or reuses) a
# cluster of its own with fsync and synchronous commit on, for the server benchmarks.

lumba_pg_service() {
    if [ -n "${LUMBA_TEST_PG:-}" ]; then return 0; fi
    local bindir=/usr/lib/postgresql/15/bin
    if [ ! -x "$bindir/initdb" ]; then
        echo "test-services/postgres: PostgreSQL 15 is not installed; PostgreSQL tests will be skipped" >&2
        return 1
    fi
    local base="${TMPDIR:-/tmp}/lumba-test-pg${LUMBA_TEST_PG_DURABLE:+-durable}-$(id -u)"
    local durability="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    if [ -n "${LUMBA_TEST_PG_DURABLE:-}" ]; then
        durability="-c fsync=on -c synchronous_commit=on -c full_page_writes=on"
    fi
    local data="$base/data"
    local -a as=()
    mkdir -p "$base" || return 1
    if [ "$(id -u)" -eq 0 ]; then
        as=(runuser -u postgres --)
        chown postgres "$base" || return 1
    fi
    local port=""
    if [ -f "$base/port" ] && "${as[@]}" "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
        port=$(cat "$base/port")
    else
        "${as[@]}" "$bindir/pg_ctl" -D "$data" stop -m immediate >/dev/null 2>&1 || true
        rm -rf "$data"
        if ! "${as[@]}" "$bindir/initdb" -D "$data" -U postgres -A trust -E UTF8 --no-sync \
            >"$base/initdb.log" 2>&1; then
            echo "test-services/postgres: initdb failed (see $base/initdb.log)" >&2
            return 1
        fi
        # Ports below the ephemeral range, so no client socket of a test holds them.
        local p started=""
        for p in $(seq 25432 25531); do
            if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then continue; fi
            # The cluster must not inherit the start-up lock: it would hold it as long as it runs.
            if "${as[@]}" "$bindir/pg_ctl" -D "$data" -l "$base/server.log" -w -t 30 start \
                -o "-c listen_addresses=127.0.0.1 -p $p -k $base $durability -c max_connections=400" \
                {lumba_pg_lockfd}>&- >/dev/null 2>&1; then
                port=$p
                started=1
                break
            fi
            grep -q "already in use" "$base/server.log" 2>/dev/null || break
        done
        if [ -z "$started" ]; then
            echo "test-services/postgres: the cluster did not start (see $base/server.log)" >&2
            return 1
        fi
        echo "$port" >"$base/port"
    fi
    export LUMBA_TEST_PG="postgresql://postgres@127.0.0.1:$port/postgres"
    # Every calling shell is a user of the cluster; each one's watchdog, once its shell has
    # gone, stops the cluster only when no other user is alive (under the lock that start-up
    # holds too, so a cluster being reused is never stopped under it).
    mkdir -p "$base/users" && : >"$base/users/$$"
    local lock="$1"
    (
        exec {lumba_pg_lockfd}>&-  # the caller's hold on the lock is not the watchdog's
        user=$$
        while kill -0 "$user" 2>/dev/null; do sleep 2; done
        exec 9>"$lock"
        flock 9
        rm -f "$base/users/$user"
        for f in "$base/users"/*; do
            [ -e "$f" ] || continue
            kill -0 "${f##*/}" 2>/dev/null && exit 0
            rm -f "$f"
        done
        "${as[@]}" "$bindir/pg_ctl" -D "$data" stop -m fast >/dev/null 2>&1
    ) </dev/null >/dev/null 2>&1 &
    disown 2>/dev/null || true
    echo "test-services/postgres: PostgreSQL for tests at 127.0.0.1:$port"
    return 0
}

lumba_pg_lock="${TMPDIR:-/tmp}/lumba-test-pg${LUMBA_TEST_PG_DURABLE:+-durable}-$(id -u).lock"
exec {lumba_pg_lockfd}>"$lumba_pg_lock"
flock "$lumba_pg_lockfd"
lumba_pg_status=0
lumba_pg_service "$lumba_pg_lock" || lumba_pg_status=$?
exec {lumba_pg_lockfd}>&-
unset lumba_pg_lock lumba_pg_lockfd
unset -f lumba_pg_service
if [ "$lumba_pg_status" -ne 0 ]; then
    unset lumba_pg_status
    # In CI the PostgreSQL tests must run, so a cluster that cannot start fails the run.
    if [ "${CI:-}" = "true" ]; then
        return 1 2>/dev/null || exit 1
    fi
fi
unset lumba_pg_status
