#!/usr/bin/env bash
# Runs an end-to-end test executable on a virtual X server of its own (xvfb-run, 1280 x 1024, 24-bit colour).
# With --window-manager NAME (openbox or icewm) that window manager frames, stacks and focuses the
# windows as a desktop's would; the tests learn its name from E2E_WINDOW_MANAGER ("none" without one).
set -euo pipefail
wm=none
if [ "${1:-}" = "--window-manager" ]; then
  wm=$2
  shift 2
fi
case "$wm" in
  none | openbox | icewm) ;;
  *) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -euo pipefail
wm=$1
shift
if [ "$wm" != none ]; then
  # Each window manager keeps its settings in a home of its own, so none of the user's is read.
  home=$(mktemp -d)
  case "$wm" in
    openbox) HOME=$home openbox --sm-disable >/dev/null 2>&1 & ;;
    icewm) HOME=$home icewm >/dev/null 2>&1 & ;;
  esac
  wm_pid=$!
  trap 'kill $wm_pid 2>/dev/null || true; rm -rf "$home"' EXIT
  # The window manager owns the screen once it has set its supporting window.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
E2E_WINDOW_MANAGER=$wm "$@"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$inner" "$wm" "$@"
