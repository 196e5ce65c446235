#!/bin/bash
# Starts or stops the test databases on loopback: PostgreSQL 15 and MariaDB, each in a folder
# under the build tree, and writes the ODBC data sources mv_pg, mv_mysql, mv_sqlite and (with the
# shared test data) mv_access.
#   scripts/services.sh start|stop|clean [build-dir]
# clean stops the databases and removes their folders (the PostgreSQL one too, wherever it lies).
# After start, "build-dir/services/env.sh" exports what the tests need.
set -euo pipefail

cmd=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${2:-$root/build}" && cd "${2:-$root/build}" && pwd)
svc=$build/services
pg_port=${MV_PG_PORT:-55432}
my_port=${MV_MYSQL_PORT:-53306}
user=mv_test
# Test-only credentials of throw-away loopback servers.
password=${MV_TEST_PASSWORD:-mv_test_pw}
pg_bin=/usr/lib/postgresql/15/bin

# Runs a command as user postgres from "/" (the caller's folder may be closed to that user).
as_pg() { (cd / && runuser -u postgres -- "$@"); }

# The PostgreSQL server runs as user postgres, which must reach its folders. When the build
# tree lies below a folder it cannot enter (a 0700 home or mktemp folder), the cluster lives in
# a folder of its own under /var/tmp, named after the build tree; "$svc/pg.dir" records where.
pg_dir() {
    if as_pg test -x "$svc" 2>/dev/null; then
        echo "$svc/pg"
    else
        echo "/var/tmp/migrava-pg-$(printf '%s' "$svc" | sha1sum | cut -c1-16)"
    fi
}

# Creates the cluster folder owned by postgres; refuses a path that exists as a link or belongs
# to another user (a shared folder such as /var/tmp).
make_pg_dir() {
    local dir=$1
    if [ -L "$dir" ] || { [ -e "$dir" ] && [ "$(stat -c %U "$dir")" != postgres ] && [ "$dir" != "$svc/pg" ]; }; then
        echo "services.sh: $dir exists and is not a folder of user postgres; remove it" >&2
        exit 1
    fi
    rm -rf "$dir"
    mkdir -m 0700 "$dir"
    chown postgres:postgres "$dir"
    as_pg mkdir -p "$dir/data" "$dir/run"
}

start_pg() {
    local dir
    dir=$(pg_dir)
    echo "$dir" >"$svc/pg.dir"
    if [ "$dir" != "$svc/pg" ]; then
        echo "PostgreSQL folders are in $dir (user postgres cannot enter $svc)"
    fi
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        make_pg_dir "$dir"
        as_pg "$pg_bin/initdb" -D "$dir/data" --auth=trust -U postgres -E UTF8 \
            --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
        cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $pg_port
unix_socket_directories = '$dir/run'
password_encryption = 'scram-sha-256'
fsync = off
CONF
    fi
    # Written at every start, so that a cluster made by an older script gets it too: on loopback
    # only the administrator comes in without a password; every other role (the test user and the
    # logins the tests create) proves its password.
    cat >"$dir/data/pg_hba.conf" <<CONF
local all all trust
host all postgres 127.0.0.1/32 trust
host all all 127.0.0.1/32 scram-sha-256
CONF
    # A server that already runs keeps running and reads the access rules again.
    if as_pg "$pg_bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        as_pg "$pg_bin/pg_ctl" -D "$dir/data" reload >/dev/null
    else
        as_pg "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
    fi
    local psql=(as_pg psql -h "$dir/run" -p "$pg_port" -U postgres -v ON_ERROR_STOP=1 -q)
    if ! "${psql[@]}" -tAc "select 1 from pg_roles where rolname='$user'" | grep -q 1; then
        "${psql[@]}" -c "create role $user login password '$password' createdb"
        "${psql[@]}" -c "create database $user owner $user"
    fi
    # The tests create logins of their own.
    "${psql[@]}" -c "alter role $user createrole"
}

stop_pg() {
    local dir
    dir=$(cat "$svc/pg.dir" 2>/dev/null || pg_dir)
    [ -f "$dir/data/postmaster.pid" ] || return 0
    as_pg "$pg_bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
}

start_my() {
    local dir=$svc/mysql
    if [ ! -d "$dir/data/mysql" ]; then
        rm -rf "$dir"; mkdir -p "$dir/data"
        mariadb-install-db --user=root --datadir="$dir/data" --auth-root-authentication-method=socket \
            >"$dir/install.log" 2>&1
    fi
    # The server keeps none of the caller's streams, so a caller reading this script's output
    # through a pipe sees its end. A server that already answers is left running.
    # (Only the server itself goes to the background: a background list would be a shell holding the
    # caller's streams for as long as the server runs.)
    # Its own temporary folder: a server starting removes the temporary tables it finds there.
    if ! mariadb-admin --socket="$dir/mysqld.sock" -u root ping >/dev/null 2>&1; then
        mkdir -p "$dir/tmp"
        mariadbd --no-defaults --user=root --datadir="$dir/data" --port="$my_port" --bind-address=127.0.0.1 \
            --socket="$dir/mysqld.sock" --pid-file="$dir/mysqld.pid" --local-infile=1 --tmpdir="$dir/tmp" \
            --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
            --log-error="$dir/server.log" --skip-log-bin --innodb-flush-log-at-trx-commit=0 \
            </dev/null >/dev/null 2>&1 &
    fi
    for _ in $(seq 1 120); do
        mariadb-admin --socket="$dir/mysqld.sock" -u root ping >/dev/null 2>&1 && break
        sleep 0.5
    done
    mariadb --socket="$dir/mysqld.sock" -u root <<SQL
CREATE DATABASE IF NOT EXISTS $user CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS '$user'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$user'@'localhost' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}

stop_my() {
    local dir=$svc/mysql
    [ -S "$dir/mysqld.sock" ] || return 0
    mariadb-admin --socket="$dir/mysqld.sock" -u root shutdown >/dev/null 2>&1 || true
}

write_odbc() {
    local dir=$svc/odbc drv=/usr/lib/x86_64-linux-gnu/odbc
    mkdir -p "$dir" "$svc/sqlite"
    cat >"$dir/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode version)
Driver=$drv/psqlodbcw.so
Debug=0
CommLog=0

[MariaDB Unicode]
Description=MariaDB Connector/ODBC (Unicode)
Driver=$drv/libmaodbc.so
Threading=0

[SQLite3]
Description=SQLite3 ODBC Driver
Driver=$drv/libsqlite3odbc.so

[MDBTools]
Description=MDBTools Driver
Driver=$drv/libmdbodbc.so
FileUsage=1
INI
    cat >"$dir/odbc.ini" <<INI
[mv_pg]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$pg_port
Database=$user
UseDeclareFetch=0
Debug=0
CommLog=0

[mv_pg_default]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$pg_port
Database=$user
Debug=0
CommLog=0

[mv_pg_stream]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$pg_port
Database=$user
UseDeclareFetch=1
Fetch=10000
Debug=0
CommLog=0

[mv_mysql]
Driver=MariaDB Unicode
Server=127.0.0.1
Port=$my_port
Database=$user
CharacterSet=utf8mb4

[mv_sqlite]
Driver=SQLite3
Database=$svc/sqlite/mv_test.db
INI
    # The Access sample (JET3) of the shared test data; the MDB Tools driver opens it read-only.
    local access=${MV_ACCESS_FILE:-}
    for candidate in "$root/../shared/testdata/access/nwind.mdb" "$root/../../shared/testdata/access/nwind.mdb"; do
        [ -n "$access" ] || [ ! -f "$candidate" ] || access=$(cd "$(dirname "$candidate")" && pwd)/nwind.mdb
    done
    if [ -n "$access" ]; then
        cat >>"$dir/odbc.ini" <<INI

[mv_access]
Driver=MDBTools
Description=Access sample nwind.mdb (JET3), read-only
Database=$access
INI
    fi
    cat >"$svc/env.sh" <<ENV
export ODBCSYSINI=$dir
export ODBCINI=$dir/odbc.ini
export MV_PG_PORT=$pg_port
export MV_MYSQL_PORT=$my_port
export MV_PG_SOCKET_DIR=$(pg_dir)/run
export MV_MYSQL_SOCKET=$svc/mysql/mysqld.sock
export MV_TEST_USER=$user
export MV_TEST_PASSWORD=$password
ENV
}

case "$cmd" in
    start) mkdir -p "$svc"; write_odbc; start_pg; start_my; echo "Test databases are running; see $svc/env.sh" ;;
    stop) stop_my; stop_pg ;;
    clean)
        stop_my; stop_pg
        pgdir=$(cat "$svc/pg.dir" 2>/dev/null || pg_dir)
        case "$pgdir" in
            "$svc"/*) ;;
            /var/tmp/migrava-pg-*) rm -rf "$pgdir" ;;
        esac
        rm -rf "$svc" ;;
    *) echo "usage: $0 start|stop|clean [build-dir]" >&2; exit 2 ;;
esac
