#!/usr/bin/env bash
# Builds Vyk6 with warnings as errors and runs every test. As root, the tests
# run next to a throwaway PostgreSQL server (scripts/with-postgres.sh), so
# the business-database test on PostgreSQL runs too; otherwise it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DVYK6_WARNINGS_AS_ERRORS=ON
cd build
if [ "$(id -u)" -eq 0 ]; then
  ../scripts/with-postgres.sh ctest --output-on-failure --parallel "$(nproc)" </dev/null
else
  echo "test.sh: not root, so no PostgreSQL server: its test is skipped" >&2
  ctest --output-on-failure --parallel "$(nproc)" </dev/null
fi
