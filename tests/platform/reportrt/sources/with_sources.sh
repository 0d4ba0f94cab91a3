#!/usr/bin/env bash
# Runs a command with real data sources around it: a throwaway PostgreSQL 15 cluster on 127.0.0.1
# (password logon over TCP, peer logon on its own socket) and a test-local ODBC configuration.
# Exports for the command:
#   ODBCSYSINI, ODBCINI  the drivers and these DSNs:
#     QuillrunPostgres       PostgreSQL over TCP, database "shop"
#     QuillrunPostgresLocal  PostgreSQL on the cluster's socket, database "shop" (peer logon)
#     QuillrunSqlite         the SQLite file $QUILLRUN_TEST_SQLITE (the command creates it)
#   QUILLRUN_TEST_PG_PORT, QUILLRUN_TEST_PG_SOCKET, QUILLRUN_TEST_PG_PID (the server's main process)
#   QUILLRUN_TEST_PG_USER, QUILLRUN_TEST_PG_PASSWORD  a role with a password, owner of "shop",
#                                                     which holds examples/postgres/shop.sql
#   QUILLRUN_TEST_PG_ODD_USER  a role named with "=", braces and outer spaces, the same password
# The cluster is stopped by its own process id whatever the command does, and the command after
# QUILLRUN_SOURCES_TIMEOUT seconds (default 240).
# Without PostgreSQL or root the command runs with QUILLRUN_TEST_PG_PORT unset.
set -uo pipefail
work=$(mktemp -d /tmp/quillrun-sources.XXXXXX)
chmod 755 "$work"
pg_pid=
cleanup() {
    if [ -n "$pg_pid" ]; then
        kill -INT "$pg_pid" 2>/dev/null
        for _ in $(seq 100); do kill -0 "$pg_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pg_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export ODBCSYSINI="$work" ODBCINI="$work/odbc.ini" QUILLRUN_TEST_SQLITE="$work/odbc-source.db"
cat >"$work/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Driver=psqlodbcw.so
[SQLite3]
Driver=libsqlite3odbc.so
INI

pg_bin=/usr/lib/postgresql/15/bin
examples=$(cd "$(dirname "$0")/../../../../examples" && pwd)
start_cluster() { # a random port, tried again when taken
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 30000))
        as_postgres timeout 60 "$pg_bin/pg_ctl" -D "$work/pg/data" -w -t 30 -l "$work/pg/log" -o \
            "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$work/pg -c fsync=off" \
            start >/dev/null && return 0
    done
    return 1
}
if [ -x "$pg_bin/initdb" ] && [ "$(id -u)" -eq 0 ] && id postgres >/dev/null 2>&1; then
    mkdir "$work/pg" && chown postgres "$work/pg"
    as_postgres() { runuser -u postgres -- "$@"; }
    if as_postgres timeout 60 "$pg_bin/initdb" -D "$work/pg/data" -U postgres --auth-local=peer \
        --auth-host=scram-sha-256 --no-locale -E UTF8 >"$work/initdb.log" 2>&1 && start_cluster; then
        pg_pid=$(head -1 "$work/pg/data/postmaster.pid")
        export QUILLRUN_TEST_PG_PORT=$port QUILLRUN_TEST_PG_SOCKET="$work/pg" QUILLRUN_TEST_PG_PID=$pg_pid
        export QUILLRUN_TEST_PG_USER=quill QUILLRUN_TEST_PG_PASSWORD='pa;ss}w{rd'
        export QUILLRUN_TEST_PG_ODD_USER=' odd=na{me} '
        # The server user cannot read a checkout under a private home folder: the SQL goes through stdin.
        {
            cat <<SQL
CREATE ROLE quill LOGIN PASSWORD 'pa;ss}w{rd';
CREATE ROLE "$(id -un)" LOGIN;
CREATE ROLE "$QUILLRUN_TEST_PG_ODD_USER" LOGIN PASSWORD 'pa;ss}w{rd';
CREATE DATABASE shop OWNER quill;
\c shop
SET ROLE quill;
SQL
            cat "$examples/postgres/shop.sql"
            echo "GRANT SELECT ON customers TO \"$(id -un)\", \"$QUILLRUN_TEST_PG_ODD_USER\";"
        } | as_postgres psql -q -v ON_ERROR_STOP=1 -h "$work/pg" -p "$port" -d postgres || exit 1
    else
        echo "with_sources: PostgreSQL did not start:" >&2
        cat "$work/initdb.log" "$work/pg/log" >&2 2>/dev/null
        exit 1
    fi
fi

cat >"$ODBCINI" <<INI
[QuillrunPostgres]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=${QUILLRUN_TEST_PG_PORT:-1}
Database=shop
[QuillrunPostgresLocal]
Driver=PostgreSQL Unicode
Servername=${QUILLRUN_TEST_PG_SOCKET:-/nonexistent}
Port=${QUILLRUN_TEST_PG_PORT:-1}
Database=shop
[QuillrunSqlite]
Driver=SQLite3
Database=$QUILLRUN_TEST_SQLITE
INI

timeout "${QUILLRUN_SOURCES_TIMEOUT:-240}" "$@"
