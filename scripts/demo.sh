#!/usr/bin/env bash
# The main job: builds Vyk6, then runs the whole road on demo data in a fresh
# folder (demo-app/): a demo business database, every entity exported into
# the staging tables (the orders one by one with their cascade), one pass to
# the flat file, and the first record of each type decoded.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
VYK6=build/cli/vyk6
rm -rf demo-app
"$VYK6" demo demo-app
echo
echo "The folder demo-app/ holds the business database (business.db), the staging"
echo "tables (staging.db) and the flat file (Felsa40.mnt); run the demo again on it"
echo "to add a second copy of the rows: $VYK6 demo demo-app"
