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
# UndefinedBehaviorSanitizer, runs for 60 s from the seed corpus and the earlier findings. A crash, a sanitizer
# report, a leak or an input that takes more than the limit fails the run; the input is kept in build-fuzz/ as
# crash-*, leak-* or timeout-*.
#
# The limit, 2 s an input, is there to catch inputs that make the decoders work far beyond what their bytes
# hold (a small file claiming a huge picture takes seconds and hundreds of megabytes). Every known input, the
# seeds and the findings, runs in under 60 ms under the sanitizers on a quiet machine, and in under a quarter
# of the limit (500 ms) even on a machine several times slower or busier; the check below holds them to that,
# so that the fuzzing step fails only for a new slow input (a fault to mend and add to tests/fuzz_findings),
# not because CI ran on a loaded machine.
CXX=clang++ bash "$root/scripts/build.sh" "$root/build-fuzz" -DALBUM_FUZZ=ON
limit_seconds=2
slowest=$("$root/build-fuzz/album_fuzz" "$root"/tests/fuzz_corpus/* "$root"/tests/fuzz_findings/* 2>&1 |
  sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' | sort -n | tail -n 1)
echo "slowest known fuzzing input: ${slowest:-?} ms (at most $((limit_seconds * 1000 / 4)) ms)"
if [ -z "$slowest" ] || [ "$slowest" -gt $((limit_seconds * 1000 / 4)) ]; then
  echo "a known fuzzing input takes more than a quarter of the per-input limit" >&2
  exit 1
fi
fuzz_corpus=$(mktemp -d)
trap 'rm -rf "$fuzz_corpus"' EXIT
status=0
"$root/build-fuzz/album_fuzz" -max_total_time=60 -timeout="$limit_seconds" -print_final_stats=1 \
  -artifact_prefix="$root/build-fuzz/" "$fuzz_corpus" "$root/tests/fuzz_corpus" "$root/tests/fuzz_findings" \
  >"$root/build-fuzz/fuzz.log" 2>&1 || status=$?
grep -v '^libpng' "$root/build-fuzz/fuzz.log" | tail -n 40 || true
exit "$status"
