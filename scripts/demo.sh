#!/usr/bin/env bash
# The main job on the embedded default: builds Vyk6 and shows the tool at work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
VYK6=build/cli/vyk6
"$VYK6" --help
echo
echo "Scrambling a password as the configuration keeps it, and back:"
scrambled=$("$VYK6" scramble 'Contraseña 123')
printf '  scrambled:   %s\n' "$scrambled"
printf '  unscrambled: %s\n' "$("$VYK6" unscramble "$scrambled")"
