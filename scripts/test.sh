#!/usr/bin/env bash
# Builds Vyk6 with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DVYK6_WARNINGS_AS_ERRORS=ON
cd build
ctest --output-on-failure --parallel "$(nproc)" </dev/null
