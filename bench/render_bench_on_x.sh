#!/usr/bin/env bash
# Runs the render benchmark on a virtual X server large enough for a full-HD window, through Qt's X11
# platform, so that every block and frame goes to a real display: bench/render_bench_on_x.sh [build dir]
# [benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
exec xvfb-run -a -s "-screen 0 2048x1200x24" env QT_QPA_PLATFORM=xcb "$build/bench/render_bench" "$@"
