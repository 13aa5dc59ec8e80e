#!/usr/bin/env bash
# Builds Vyk6 and runs every check, in stages, printing the time of each:
#   set-up           the Debian packages (scripts/bootstrap.sh)
#   format           every C++ file as clang-format 14 writes it (scripts/check-format.sh)
#   build            build/ with warnings as errors: library, programs, tests, benchmarks
#   tests            ctest in build/, with a smoke run of each benchmark on tiny data
#   sanitizer build  build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
#                    (benchmarks left out: they are built and smoke-run above)
#   sanitizer tests  ctest in build-asan/; any finding fails its test
# As root, each ctest runs next to a throwaway PostgreSQL server
# (scripts/with-postgres.sh), so the tests against a server run too;
# otherwise they are skipped.
#   scripts/test.sh                  everything (what CI runs)
#   scripts/test.sh --no-sanitize    without the two sanitizer stages
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=true
for arg in "$@"; do
  case "$arg" in
    --no-sanitize) sanitize=false ;;
    *) echo "usage: scripts/test.sh [--no-sanitize]" >&2; exit 2 ;;
  esac
done

times=()
current=""
started=0
begin() {
  current=$1
  started=$SECONDS
  echo "== $current" >&2
}
end() { times+=("$(printf '%-16s %5d s' "$current" $((SECONDS - started)))"); current=""; }
report() {
  local rc=$?
  [ -n "$current" ] && times+=("$(printf '%-16s %5d s  (failed)' "$current" $((SECONDS - started)))")
  echo "== stage times" >&2
  for t in "${times[@]}"; do echo "   $t" >&2; done
  echo "   $(printf '%-16s %5d s' total "$SECONDS")" >&2
  exit "$rc"
}
trap report EXIT

run_ctest() {  # run_ctest BUILD_DIR
  local args=(--test-dir "$1" --output-on-failure --parallel "$(nproc)")
  if [ "$(id -u)" -eq 0 ]; then
    scripts/with-postgres.sh ctest "${args[@]}" </dev/null
  else
    echo "test.sh: not root, so no PostgreSQL server: its tests are skipped" >&2
    ctest "${args[@]}" </dev/null
  fi
}

begin "set-up"
scripts/bootstrap.sh
end

begin "format"
scripts/check-format.sh
end

begin "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYK6_WARNINGS_AS_ERRORS=ON \
  -DVYK6_SANITIZE=OFF >/dev/null
cmake --build build --parallel
end

begin "tests"
run_ctest build
end

if $sanitize; then
  begin "sanitizer build"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYK6_WARNINGS_AS_ERRORS=ON \
    -DVYK6_SANITIZE=ON -DVYK6_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan --parallel
  end

  begin "sanitizer tests"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  run_ctest build-asan
  end
fi
