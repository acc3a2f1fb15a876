#!/usr/bin/env bash
# Builds the fuzz targets of the input parsers (tests/fuzz) with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/, and runs each.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS: how long each target runs (default 600). TARGET: config_sys, profile,
# proc, mountinfo, drive_settings, dialog, elf (default all). KORVEX_FUZZ_JOBS: how many
# run at once (default 5). Each starts from its seeds in tests/fuzz/corpus/<target>
# and keeps the inputs it finds in build-fuzz/corpus/<target>; an input that
# crashes or fails a check is kept as build-fuzz/crashes/<target>/crash-* (run the
# target with that file to see it again) and makes the script fail.
# Not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(config_sys profile proc mountinfo drive_settings dialog elf)
jobs="${KORVEX_FUZZ_JOBS:-5}"
case "$seconds" in '' | *[!0-9]*) echo "usage: fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;; esac

bash "$root/scripts/deps.sh" --fuzz
out="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEX_FUZZ=ON >/dev/null
build=()
for t in "${targets[@]}"; do
  [ -d "$root/tests/fuzz/corpus/$t" ] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
  build+=(--target "fuzz_$t")
done
cmake --build "$out" -j"$(nproc)" "${build[@]}" >"$out/build.log" 2>&1 || {
  tail -50 "$out/build.log"
  exit 1
}

run_one() {  # run_one TARGET
  local t="$1"
  rm -rf "$out/crashes/$t"
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
  local rc=0
  "$out/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$t/" "$out/corpus/$t" "$root/tests/fuzz/corpus/$t" \
    >"$out/fuzz_$t.log" 2>&1 || rc=$?
  echo "$rc" >"$out/fuzz_$t.rc"
}

echo "Fuzzing ${targets[*]} for $seconds s each, $jobs at once (logs: build-fuzz/fuzz_*.log)"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  rm -f "$out/fuzz_$t.rc"
  run_one "$t" &
  running=$((running + 1))
done
wait

failed=0
printf '%-16s %14s %8s %8s  %s\n' target executions seconds corpus result
for t in "${targets[@]}"; do
  rc="$(cat "$out/fuzz_$t.rc" 2>/dev/null || echo 1)"
  log="$out/fuzz_$t.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  secs="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
  units="$(find "$out/corpus/$t" -type f | wc -l)"
  crashes="$(find "$out/crashes/$t" -type f | wc -l)"
  result=ok
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    result="FAILED: $crashes input(s) in build-fuzz/crashes/$t (see $log)"
    failed=1
  fi
  printf '%-16s %14s %8s %8s  %s\n' "$t" "${runs:-?}" "${secs:-?}" "$units" "$result"
done
exit "$failed"
