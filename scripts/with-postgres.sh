#!/usr/bin/env bash
# Runs a command next to a throwaway PostgreSQL 15 server (needs root):
#   scripts/with-postgres.sh COMMAND [ARGS...]
# The server lives in a temporary folder, listens on 127.0.0.1 only (port
# 55432, or the next free one), and holds the database "business" owned by
# the role "vyk6" (password "vyk6", allowed to create databases). The
# command sees its connection string in VYK6_TEST_PG:
#   Provider=PostgreSQL;Host=127.0.0.1;Port=55432;Database=business;User ID=vyk6;Password=vyk6
# and in VYK6_TEST_PG_RESTART a shell command that restarts the server.
# Afterwards the server is stopped and its folder removed, whatever the
# command's outcome; the script exits with the command's exit code.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: scripts/with-postgres.sh COMMAND [ARGS...]" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "with-postgres: needs root (the server runs as the postgres user)" >&2
  exit 2
fi
PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
if [ ! -x "$PGBIN/initdb" ] || ! id postgres >/dev/null 2>&1; then
  echo "with-postgres: no PostgreSQL 15 server in $PGBIN (scripts/bootstrap.sh installs it)" >&2
  exit 2
fi

port=55432
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

PGTMP=$(mktemp -d /tmp/vyk6-pg.XXXXXX)
chmod 755 "$PGTMP"
chown postgres:postgres "$PGTMP"
stop() {
  runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGTMP/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap stop EXIT

head -c 24 /dev/urandom | base64 > "$PGTMP/pw"
chown postgres "$PGTMP/pw"
runuser -u postgres -- "$PGBIN/initdb" -D "$PGTMP/data" -U postgres --pwfile="$PGTMP/pw" \
  --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w -t 30 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $PGTMP -c fsync=off" start >/dev/null
runuser -u postgres -- "$PGBIN/psql" -q -h "$PGTMP" -p "$port" -d postgres -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE vyk6 LOGIN CREATEDB PASSWORD 'vyk6'" -c "CREATE DATABASE business OWNER vyk6" >/dev/null

export VYK6_TEST_PG="Provider=PostgreSQL;Host=127.0.0.1;Port=$port;Database=business;User ID=vyk6;Password=vyk6"
# A test that restarts the server runs this (it returns once the server
# accepts connections again).
export VYK6_TEST_PG_RESTART="runuser -u postgres -- $PGBIN/pg_ctl -D $PGTMP/data -l $PGTMP/server.log -m fast -w -t 30 restart >/dev/null"
echo "with-postgres: PostgreSQL 15 on 127.0.0.1:$port, database business (VYK6_TEST_PG)" >&2
set +e
"$@"
status=$?
set -e
exit "$status"
