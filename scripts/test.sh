#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs every test twice: in a plain build and in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Any failure or sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

# intercept_tls_get_addr=0: GCC 12's LeakSanitizer misreads the dynamic thread-local storage of some libraries
# loaded at run time and crashes in its own tracer ("Tracer caught signal 11") instead of checking for leaks.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

bash "$root/scripts/build.sh" "$root/build-sanitize" -DALBUM_SANITIZE=ON -DALBUM_BENCHMARKS=OFF
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)

# The fuzzing target (album reading, picture decoding), built by clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs for 60 s from the seed corpus. A crash, a sanitizer report, a leak or an
# input that takes more than 2 s fails the run; the input is kept in build-fuzz/ as crash-*, leak-* or
# timeout-*.
CXX=clang++ bash "$root/scripts/build.sh" "$root/build-fuzz" -DALBUM_FUZZ=ON
fuzz_corpus=$(mktemp -d)
trap 'rm -rf "$fuzz_corpus"' EXIT
status=0
"$root/build-fuzz/album_fuzz" -max_total_time=60 -timeout=2 -print_final_stats=1 \
  -artifact_prefix="$root/build-fuzz/" "$fuzz_corpus" "$root/tests/fuzz_corpus" >"$root/build-fuzz/fuzz.log" 2>&1 ||
  status=$?
grep -v '^libpng' "$root/build-fuzz/fuzz.log" | tail -n 40 || true
exit "$status"
