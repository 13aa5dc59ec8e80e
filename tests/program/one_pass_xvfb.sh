#!/usr/bin/env bash
# One pass per press, and quitting, on a real X server (Xvfb, no window
# manager) driven by xdotool. A held Return, a held Space on "Enviar" and a
# held Alt+E each start one pass, though the server repeats the key (as
# release and press pairs) during the pass and after it; the passes are
# counted by the numbers the history of runs gives them, and a pass that
# found nothing by the time the history keeps of it. Then Esc: during a
# manual pass it asks, and No lets the pass end; in the manual state with no
# pass it quits at once; with the automatic cycle on it asks, Return (No,
# the default) keeps the program and Sí quits it. Skipped (77) without Xvfb,
# xdotool or sqlite3.
#   one_pass_xvfb.sh BUILD_DIR
set -uo pipefail
build=$1
for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Waits (up to a minute) until the command succeeds.
until_ok() {
  for _ in $(seq 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
exists() { xdotool search --name "^$1\$" >/dev/null; }
gone() { ! exists "$1"; }

app=$work/app
vyk6=$build/cli/vyk6
tables="Delivery Carrier Customer Account Driver Supplier Vehicle"
history() { sqlite3 "$app/history.db" "$1" 2>/dev/null; }
# The passes that wrote something so far (each takes the next run number),
# and the time of the last pass that found nothing to send: such a pass takes
# no number, but keeps its time. A repeat that started a second pass after
# the first wrote every row shows there.
passes() { history "SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name='Run'"; }
idle_mark() { history "SELECT COALESCE(MAX(Value), '-') FROM Meta WHERE Name='LastIdlePass'"; }
running() { [ "$(history "SELECT COUNT(*) FROM Run WHERE Kind='pass' AND Ended IS NULL")" != 0 ]; }
idle() { ! running; }
# Every staging row waits again, so that the next pass has them all to write.
rearm() {
  for t in $tables; do
    sqlite3 "$app/staging.db" "UPDATE $t SET StatusFlag=0" || fail "rearm $t"
  done
}
# The passes once the program has been idle for a while: a pass that a
# leftover repeat would start has begun by then.
settled_passes() {
  until_ok idle || fail "a pass does not end"
  sleep 1.5
  until_ok idle || fail "a pass does not end"
  passes
}

"$vyk6" demo "$app" --orders 3000 </dev/null >"$work/demo.log" 2>&1 ||
  fail "demo: $(tail -5 "$work/demo.log")"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
until_ok test -s "$work/display" || fail "Xvfb did not start"
display=$(head -1 "$work/display")
export DISPLAY=:$display

start() {
  # In a sanitizer build, the X keyboard library's strndup of a buffer that
  # holds no terminating zero is reported under strict string checks only.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
    QT_QPA_PLATFORM=xcb "$build/program/sVyk6" --app "$app" >"$work/svyk6.log" 2>&1 &
  program=$!
  pids+=("$program")
  until_ok xdotool search --name "^Interface Corvan-Vyk6" ||
    fail "no main window: $(head -c 2000 "$work/svyk6.log")"
  main=$(xdotool search --name "^Interface Corvan-Vyk6" | head -1)
  xdotool windowfocus --sync "$main"
  sleep 0.5
}
alive() { kill -0 "$program" 2>/dev/null; }
ended() { ! alive; }

start
# The focus goes from "Sin procesar" by Tab over Tabla and Acción to
# "Enviar"; one quick Return there is one pass.
xdotool key Tab Tab Tab
rearm
before=$(passes)
mark=$(idle_mark)
more() { [ "$(passes)" -gt "$before" ]; }
xdotool key Return
until_ok more || fail "Return on Enviar started no pass"
[ "$(settled_passes)" = $((before + 1)) ] || fail "a quick Return started $(($(passes) - before)) passes"
[ "$(idle_mark)" = "$mark" ] || fail "a quick Return started a second pass that found nothing"

for keys in Return space alt+e; do
  rearm
  before=$(passes)
  mark=$(idle_mark)
  xdotool keydown "$keys"
  sleep 2
  xdotool keyup "$keys"
  after=$(settled_passes)
  [ "$after" = $((before + 1)) ] || fail "a held $keys started $((after - before)) passes"
  [ "$(idle_mark)" = "$mark" ] || fail "a held $keys started a second pass that found nothing"
  alive || fail "a held $keys ended the program"
done
# The passes ran to their end, each with its rows.
[ "$(history "SELECT COUNT(*) FROM Run WHERE Kind='pass' AND Ended IS NULL")" = 0 ] ||
  fail "a pass did not end"

# Esc during a manual pass asks; No lets the pass end and keeps the program.
rearm
before=$(passes)
xdotool key Return Escape
until_ok exists "Salir" || fail "Esc during a pass asked nothing"
xdotool key Return
until_ok gone "Salir" || fail "Return did not answer the question"
[ "$(settled_passes)" = $((before + 1)) ] || fail "No during a pass did not let it end"
alive || fail "No during a pass quit the program"

# Esc in the manual state quits at once, asking nothing.
xdotool windowfocus --sync "$main"
xdotool key Escape
until_ok ended || fail "Esc in the manual state did not quit"
gone "Salir" || fail "Esc in the manual state asked"

# With the automatic cycle on (a pass every 5 minutes), Esc asks.
for option in "31 5,0" "30 1"; do
  # shellcheck disable=SC2086
  "$vyk6" config set $option --app "$app" </dev/null >/dev/null || fail "config set $option"
done
start
xdotool key Escape
until_ok exists "Salir" || fail "Esc with the cycle on asked nothing"
xdotool key Return
until_ok gone "Salir" || fail "Return did not answer the question"
sleep 0.5
alive || fail "No quit the program"
xdotool windowfocus --sync "$main"
xdotool key Escape
until_ok exists "Salir" || fail "a second Esc asked nothing"
# Shift+Tab takes the focus from No to Sí.
xdotool key shift+Tab Return
until_ok ended || fail "Yes did not quit"
echo "ok"
