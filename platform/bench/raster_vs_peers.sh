#!/usr/bin/env bash
# The raster engine beside its peers on this machine, in one run: the
# drawing benchmarks of platform_bench (pixels per second), x11perf's text,
# line, rectangle and copy tests on an Xvfb server of the same depth, and
# memset and memcpy of the same bytes. Prints each figure and its ratio.
#
#   bash platform/bench/raster_vs_peers.sh [BUILD_DIR]
#
# Installs x11perf and its 8x13 font (scripts/deps.sh --bench) when they are
# missing; without them the x11perf rows say so and the rest is measured.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
reps="${KORVEX_BENCH_REPETITIONS:-5}"

if [ ! -x "$build/platform/bench/platform_bench" ]; then
  cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" -j8 --target platform_bench >/dev/null

have_x11perf=yes
if ! command -v x11perf >/dev/null || ! command -v Xvfb >/dev/null ||
   ! ls /usr/share/fonts/X11/misc/8x13*.pcf.gz >/dev/null 2>&1; then
  bash "$root/scripts/deps.sh" --bench >/dev/null 2>&1 || true
  command -v x11perf >/dev/null && command -v Xvfb >/dev/null || have_x11perf=no
fi

# ---- x11perf: rate per second of each test, on a server of its own
declare -A x11
if [ "$have_x11perf" = yes ]; then
  display=""
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for i in $(seq 50); do DISPLAY="$display" x11perf -display "$display" -version >/dev/null 2>&1 && break; sleep 0.1; done
  for t in f8itext seg500 hseg500 vseg500 rect500 copywinwin500; do
    rate=$(DISPLAY="$display" x11perf -repeat "$reps" -time 2 "-$t" 2>/dev/null |
           sed -n 's/.*trep @.*(\s*\([0-9.]*\)\/sec).*/\1/p' | tail -1)
    x11[$t]="${rate:-}"
  done
fi

# ---- platform_bench: the median pixels (items) per second of each benchmark
csv="$(mktemp)"
KORVEX_PRESENTER=headless "$build/platform/bench/platform_bench" \
  --benchmark_filter='Box638|Line458|Text74|Blit|MemsetRows|MemcpyRows' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$csv"
declare -A eng
while IFS=, read -r name rate; do eng[$name]="$rate"; done < <(
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
           $1 ~ /_median"?$/ { n = $1; gsub(/"|_median/, "", n); print n "," $col["items_per_second"] }' "$csv")
rm -f "$csv"

# row LABEL ENGINE_BENCH PEER_LABEL PEER_RATE GOAL
row() {
  local label="$1" ours="${eng[$2]:-}" peer="$3" theirs="$4" goal="$5"
  if [ -z "$ours" ] || [ -z "$theirs" ]; then
    printf '%-22s %12s   %-24s %12s %8s\n' "$label" "${ours:-?}" "$peer" "${theirs:-n/a}" "-"
    return
  fi
  awk -v l="$label" -v a="$ours" -v p="$peer" -v b="$theirs" -v g="$goal" 'BEGIN {
    r = a / b
    verdict = g == "-" ? "" : (r >= g + 0 ? ">= " g : ">= " g " (below)")
    printf "%-22s %10.3f G   %-24s %10.3f G %8.2f   %s\n", l, a / 1e9, p, b / 1e9, r, verdict }'
}
# x11perf's rates in pixels: characters of 8 x 13, segments of 500, squares of 500 x 500
px() { [ -n "${x11[$1]:-}" ] && awk -v r="${x11[$1]}" -v k="$2" 'BEGIN { printf "%.0f", r * k }' || true; }

echo "pixels per second, medians of $reps runs; ratio = KorvEX / peer"
printf '%-22s %12s   %-24s %12s %8s   %s\n' "test" "KorvEX" "peer" "peer" "ratio" "goal"
row "text 8x16 cells" BM_Text74Chars8x16 "x11perf -f8itext" "$(px f8itext 104)" 1.5
row "diagonal lines" BM_DiagonalLine458 "x11perf -seg500" "$(px seg500 500)" 1.5
row "horizontal lines" BM_HorizontalLine458 "x11perf -hseg500" "$(px hseg500 500)" 1.5
row "vertical lines" BM_VerticalLine458 "x11perf -vseg500" "$(px vseg500 500)" 1.5
row "solid fill" BM_FillBox638x458 "memset, same rows" "${eng[BM_MemsetRows638x458]:-}" 0.8
row "halftone fill" BM_HalftoneBox638x458 "memset, same rows" "${eng[BM_MemsetRows638x458]:-}" 0.8
row "blit screen->screen" BM_BlitScreenToScreen303 "memcpy, same rows" "${eng[BM_MemcpyRows303]:-}" 0.8
row "blit memory->screen" BM_BlitMemoryToScreen303 "memcpy, same rows" "${eng[BM_MemcpyRows303]:-}" 0.8
row "solid fill" BM_FillBox638x458 "x11perf -rect500" "$(px rect500 250000)" "-"
row "blit screen->screen" BM_BlitScreenToScreen303 "x11perf -copywinwin500" "$(px copywinwin500 250000)" "-"
[ "$have_x11perf" = yes ] || echo "(x11perf could not be installed: its rows are not measured)"
