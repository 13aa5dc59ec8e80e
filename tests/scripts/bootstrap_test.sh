#!/usr/bin/env bash
# Runs scripts/bootstrap.sh with stand-ins first on PATH and checks the
# install command it runs: as root, as a user with sudo, as a user without
# it, with nothing missing, and with apt-get failing. Nothing is installed.
#   tests/scripts/bootstrap_test.sh [SOURCE_DIR]
set -uo pipefail

src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
bootstrap="$src/scripts/bootstrap.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

# A folder of the few real tools the script needs, so that the stand-ins
# are the only dpkg-query, apt-get, sudo and id it can find.
tools="$work/tools"
mkdir -p "$tools"
for t in bash env grep cat; do ln -s "$(command -v "$t")" "$tools/$t"; done

# stand_ins DIR UID MISSING_PACKAGE WITH_SUDO APT_EXIT
stand_ins() {
  local dir=$1 uid=$2 missing=$3 with_sudo=$4 apt_exit=$5
  mkdir -p "$dir"
  cat >"$dir/id" <<EOF
#!/bin/bash
[ "\$1" = "-u" ] && echo $uid || echo "uid=$uid"
EOF
  # Every package is installed except \$missing (until apt-get installs it).
  cat >"$dir/dpkg-query" <<EOF
#!/bin/bash
pkg=\${@: -1}
if [ "\$pkg" = "$missing" ] && [ ! -e "$dir/installed" ]; then exit 1; fi
printf 'install ok installed'
EOF
  cat >"$dir/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$* [DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} via=\${VIA_SUDO:-direct}]" >>"$dir/log"
if [ "$apt_exit" -ne 0 ]; then exit $apt_exit; fi
[ "\$1" = "install" ] && : >"$dir/installed"
exit 0
EOF
  if [ "$with_sudo" = yes ]; then
    cat >"$dir/sudo" <<EOF
#!/bin/bash
echo "sudo \$*" >>"$dir/log"
VIA_SUDO=sudo exec "\$@"
EOF
  fi
  chmod +x "$dir"/*
}

# run_case NAME UID MISSING WITH_SUDO APT_EXIT: runs the bootstrap; leaves
# its exit code in $rc, its stderr in $err and the stand-ins' log in $log.
run_case() {
  case_name=$1
  local dir="$work/$1"
  stand_ins "$dir" "$2" "$3" "$4" "$5"
  PATH="$dir:$tools" bash "$bootstrap" >"$dir/out" 2>"$dir/err" </dev/null
  rc=$?
  err=$(cat "$dir/err")
  log=$(cat "$dir/log" 2>/dev/null || true)
}

expect() {  # expect DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || fail "$what"$'\n'"  exit: $rc"$'\n'"  stderr: $err"$'\n'"  log: $log"
}
has() { grep -qF -- "$2" <<<"$1"; }
lacks() { ! grep -qF -- "$2" <<<"$1"; }

run_case root 0 libcli11-dev no 0
expect "exits 0" test "$rc" -eq 0
expect "runs apt-get update" has "$log" "apt-get update -qq [DEBIAN_FRONTEND=noninteractive via=direct]"
expect "installs the missing package itself" \
  has "$log" "apt-get install -y -qq --no-install-recommends libcli11-dev [DEBIAN_FRONTEND=noninteractive via=direct]"
expect "installs only the missing package" lacks "$log" "qt6-base-dev"
expect "never calls sudo" lacks "$log" "sudo"

run_case user-with-sudo 1000 xvfb yes 0
expect "exits 0" test "$rc" -eq 0
expect "goes through sudo" has "$log" "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb"
expect "apt-get runs under sudo, non-interactive" \
  has "$log" "apt-get install -y -qq --no-install-recommends xvfb [DEBIAN_FRONTEND=noninteractive via=sudo]"

run_case user-without-sudo 1000 postgresql no 0
expect "exits 1" test "$rc" -eq 1
expect "runs no apt-get" test -z "$log"
expect "names the missing package" has "$err" "missing: postgresql"
expect "says what to run as root" has "$err" "apt-get install -y --no-install-recommends postgresql"

run_case nothing-missing 0 none-at-all no 0
expect "exits 0" test "$rc" -eq 0
expect "runs nothing" test -z "$log"

run_case apt-fails 0 cmake no 100
expect "exits 1" test "$rc" -eq 1
expect "says the update failed" has "$err" "apt-get update failed"

if [ "$failures" -ne 0 ]; then
  echo "bootstrap_test: $failures check(s) failed" >&2
  exit 1
fi
echo "bootstrap_test: all cases passed"
