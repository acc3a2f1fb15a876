#!/usr/bin/env bash
# Builds KorvEX and runs every test: the release build, then the whole suite again
# under AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer.
# Any sanitizer report fails its test. KORVEX_TEST_SANITIZERS=no runs the release build only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" --test
bash "$root/scripts/build.sh"
jobs="$(nproc)"
supp="$root/tests/sanitizers"

run_suite() {  # run_suite BUILD_DIR LABEL
  echo "== tests: $2"
  (cd "$1" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

run_suite "$root/build" release
[ "${KORVEX_TEST_SANITIZERS:-yes}" = "no" ] && exit 0

for san in address thread; do
  dir="$root/build-$san"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_SANITIZE="$san" >/dev/null
  cmake --build "$dir" -j"$jobs" >"$dir.log" 2>&1 || { tail -50 "$dir.log"; exit 1; }
done

ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1" \
LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_suite "$root/build-address" "AddressSanitizer + UndefinedBehaviorSanitizer"

TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0" \
  run_suite "$root/build-thread" "ThreadSanitizer"
