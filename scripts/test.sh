#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs every test twice: in a plain build and in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Any failure or sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

bash "$root/scripts/build.sh" "$root/build-sanitize" -DALBUM_SANITIZE=ON -DALBUM_BENCHMARKS=OFF
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)
