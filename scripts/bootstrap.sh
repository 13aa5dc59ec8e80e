#!/usr/bin/env bash
# Installs what building, testing and running Vyk6 needs, from Debian 12
# packages. Idempotent and non-interactive: does nothing when everything is
# installed. As root it runs apt-get itself; as another user it goes through
# sudo; without sudo it says which packages are missing and the command to
# run as root, and exits 1.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  unixodbc unixodbc-dev tdsodbc libsqliteodbc odbc-postgresql
  libsqlite3-dev sqlite3 libssl-dev libpq-dev libcli11-dev libgtest-dev libbenchmark-dev
  postgresql xvfb xauth xdotool libgl-dev
)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# The prefix that runs a command as root: nothing for root, sudo otherwise.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    {
      echo "bootstrap: these Debian packages are missing: ${missing[*]}"
      echo "bootstrap: I am not root and there is no sudo here. Install them as root, then run me again:"
      echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
    } >&2
    exit 1
  fi
fi

echo "bootstrap: installing ${missing[*]}" >&2
# `env` carries the non-interactive front end through sudo as well.
run_apt() { ${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
if ! run_apt update -qq; then
  echo "bootstrap: apt-get update failed (see above); the packages were not installed" >&2
  exit 1
fi
if ! run_apt install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "bootstrap: apt-get install failed (see above) for: ${missing[*]}" >&2
  exit 1
fi

mapfile -t still < <(missing_packages)
if [ ${#still[@]} -ne 0 ]; then
  echo "bootstrap: still missing after apt-get install: ${still[*]}" >&2
  exit 1
fi
echo "bootstrap: done" >&2
