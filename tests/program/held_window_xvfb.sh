#!/usr/bin/env bash
# The held rows' window on a real X server (Xvfb, no window manager), driven
# by the keys with xdotool: opened from the menu (Alt+H, T) it takes the
# keys at once, a discard's box answered with Enter (its default, No)
# gives the keys back to it and discards nothing, and Esc then closes the
# window, not the program; so do the options and the history (Alt+H, O and
# Alt+H, H). Skipped (77) without Xvfb, xdotool or sqlite3.
#   held_window_xvfb.sh BUILD_DIR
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
focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
is_focused() { [ "$(focused)" = "$1" ]; }
exists() { xdotool search --name "^$1\$" >/dev/null; }
gone() { ! exists "$1"; }
held() { sqlite3 "$app/staging.db" "SELECT COUNT(*) FROM VykHeldRows" 2>/dev/null; }
has_held() { [ "$(held)" = "1" ]; }

app=$work/app
vyk6=$build/cli/vyk6
"$vyk6" init "$app" --demo >/dev/null || fail "init"
"$vyk6" export customers --app "$app" </dev/null >/dev/null || fail "export"
sqlite3 "$app/staging.db" \
  "UPDATE Customer SET CustomerName=NULL WHERE CustomerId=(SELECT MIN(CustomerId) FROM Customer)"
for option in "28 1" "31 0,1" "30 1"; do
  # shellcheck disable=SC2086
  "$vyk6" config set $option --app "$app" </dev/null >/dev/null || fail "config set $option"
done

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
until_ok test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")
# In a sanitizer build, the X keyboard library's strndup of a buffer that
# holds no terminating zero is reported under strict string checks only;
# the program's own strings keep the checks of the other tests.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
  QT_QPA_PLATFORM=xcb "$build/program/sVyk6" --app "$app" >"$work/svyk6.log" 2>&1 &
program=$!
pids+=("$program")
until_ok xdotool search --name "^Interface Corvan-Vyk6" ||
  fail "no main window: $(head -c 2000 "$work/svyk6.log")"
until_ok has_held || fail "the automatic cycle held no row back: $(held)"

main=$(xdotool search --name "^Interface Corvan-Vyk6" | head -1)
# The program runs with its main window (whose title changes during a pass).
alive() { kill -0 "$program" 2>/dev/null && xdotool getwindowname "$main" >/dev/null 2>&1; }
xdotool windowfocus --sync "$main"
xdotool key alt+h
sleep 0.3
xdotool key t
until_ok exists "Filas retenidas" || fail "Alt+H, T opened no window"
until_ok is_focused "Filas retenidas" || fail "the window has not the keys: '$(focused)'"

xdotool key alt+d
until_ok exists "Descartar fila retenida" || fail "Alt+D asked nothing"
xdotool key Return
until_ok gone "Descartar fila retenida" || fail "Enter did not close the box"
until_ok is_focused "Filas retenidas" || fail "the keys did not come back: '$(focused)'"
[ "$(held)" = "1" ] || fail "Enter (No) discarded the row"

xdotool key Escape
until_ok gone "Filas retenidas" || fail "Esc did not close the window"
alive || fail "Esc quit the program"

for entry in "o:Opciones" "h:Historial de envíos"; do
  key=${entry%%:*} title=${entry#*:}
  xdotool windowfocus --sync "$main"
  xdotool key alt+h
  sleep 0.3
  xdotool key "$key"
  until_ok exists "$title" || fail "Alt+H, ${key^^} opened no window"
  until_ok is_focused "$title" || fail "$title has not the keys: '$(focused)'"
  xdotool key Escape
  until_ok gone "$title" || fail "Esc did not close $title"
  alive || fail "Esc in $title quit the program"
done
echo "ok"
