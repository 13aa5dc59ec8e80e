#!/usr/bin/env bash
# Checks that every C++ file of the project is as clang-format (Debian 12's,
# version 14, with the project's .clang-format) writes it; lists the files
# that differ and exits 1 when there is one. Hand-aligned tables are fenced
# with "// clang-format off" and "// clang-format on".
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    rewrite the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
  echo "check-format: $CLANG_FORMAT is not installed (scripts/bootstrap.sh installs it)" >&2
  exit 2
fi
version=$("$CLANG_FORMAT" --version)
case "$version" in
  *"version 14."*) ;;
  *) echo "check-format: warning: the project is formatted with clang-format 14, this is: $version" >&2 ;;
esac

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find bench cli demo engine platform program tests -name '*.cpp' -o -name '*.h' | sort)
fi

fix=false
[ "${1:-}" = "--fix" ] && fix=true
differ=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$CLANG_FORMAT" --dry-run --Werror "$f" >/dev/null 2>&1; then
    differ+=("$f")
    if $fix; then "$CLANG_FORMAT" -i "$f"; fi
  fi
done

if [ ${#differ[@]} -eq 0 ]; then
  echo "check-format: ${#files[@]} files, all formatted"
  exit 0
fi
if $fix; then
  echo "check-format: reformatted ${#differ[@]} file(s): ${differ[*]}"
  exit 0
fi
echo "check-format: ${#differ[@]} file(s) differ from clang-format's output:" >&2
for f in "${differ[@]}"; do
  echo "  $f" >&2
  "$CLANG_FORMAT" "$f" | diff -u "$f" - | sed -n '3,12p' | sed 's/^/    /' >&2 || true
done
echo "check-format: run scripts/check-format.sh --fix (fence hand-aligned tables with // clang-format off/on)" >&2
exit 1
