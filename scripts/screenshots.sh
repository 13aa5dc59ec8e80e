#!/usr/bin/env bash
# Pictures of the operator program's windows, taken under Xvfb:
# docs/main-window.png, docs/main-window-after-pass.png (the result of a
# pass and the backlog), docs/report.png, docs/history.png (a few passes,
# one failed) and docs/options.png at 100%, with
# docs/main-window-automatic.png after the options were saved, and the
# same at 200% (QT_SCALE_FACTOR=2) in build/screenshots-200/ to check that
# the windows stay tidy when scaled. On the way the demo sends the staging
# rows, lists them, sends a row that fails and one that goes, and saves an
# options change that `vyk6 config show` then shows. Builds first when
# needed. VYK6_BUILD_DIR names another build folder than build/ (one made
# by hand, such as a second worktree's).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${VYK6_BUILD_DIR:-build}
if [ -f "$BUILD/build.ninja" ]; then
  cmake --build "$BUILD" --target vyk6 sVyk6 svyk6_screenshots
else
  scripts/build.sh
fi
VYK6=$BUILD/cli/vyk6
SHOTS=$BUILD/program/svyk6_screenshots
# A short folder name reads better in the status line of the pictures.
if mkdir /tmp/vyk6-demo 2>/dev/null; then work=/tmp/vyk6-demo; else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT

xvfb() {  # xvfb-run with a screen of $1 x $2
  local w=$1 h=$2
  shift 2
  xvfb-run -a -s "-screen 0 ${w}x${h}x24" env QT_QPA_PLATFORM=xcb "$@"
}

echo "== 100%: a demo folder, the pictures into docs/"
"$VYK6" init "$work/app"
mkdir -p docs
xvfb 1280 900 "$SHOTS" --app "$work/app" --out docs --seed --save-options
echo "The saved options, as the tool shows them:"
"$VYK6" --app "$work/app" config show | grep -E '^(30|31) '
echo "Records in the flat file: $(wc -l <"$work/app/Felsa40.mnt")"

echo "== 200%: $BUILD/screenshots-200/"
"$VYK6" init "$work/app-200"
xvfb 2560 1800 env QT_SCALE_FACTOR=2 "$SHOTS" --app "$work/app-200" --out "$BUILD/screenshots-200" --seed

echo "== sVyk6 --app starts and stays up"
set +e
timeout 5 xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
  "$BUILD/program/sVyk6" --app "$work/app"
rc=$?
set -e
if [ "$rc" -ne 124 ]; then
  echo "sVyk6 ended by itself (exit $rc)" >&2
  exit 1
fi
echo "sVyk6 was running after 5 s: ok"
