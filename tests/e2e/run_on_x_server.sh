#!/usr/bin/env bash
# Runs an end-to-end test executable on a virtual X server of its own (xvfb-run, 1280 x 1024, 24-bit colour);
# with --window-manager, openbox manages the windows as a desktop's window manager would.
set -euo pipefail
wm=0
if [ "${1:-}" = "--window-manager" ]; then
  wm=1
  shift
fi
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -euo pipefail
wm=$1
shift
if [ "$wm" = 1 ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # The window manager owns the screen once it has set its supporting window.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  trap 'kill $wm_pid 2>/dev/null || true' EXIT
fi
"$@"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$inner" "$wm" "$@"
