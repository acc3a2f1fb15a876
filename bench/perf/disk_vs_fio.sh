#!/usr/bin/env bash
# The Diskio page's transfer and latency of a file-backed disk beside fio and
# ioping on the same image file, in one run:
#   transfer  against fio --rw=read --direct=1 --bs=<one track> (one request
#             at a time, 8 s)
#   latency   against ioping -D (direct reads, no pause between them, 8 s)
# Each round measures all three one after the other; prints every round and
# the median ratio of the rounds.
#
#   bash bench/perf/disk_vs_fio.sh [BUILD_DIR]
#
# KORVEX_DISK_IMAGE_MB (512) sizes the image, written with random bytes in a
# temporary directory (KORVEX_DISK_IMAGE_DIR, else TMPDIR) and removed at the
# end; KORVEX_DISK_ROUNDS (3) sets the rounds. Installs fio and ioping
# (scripts/deps.sh --bench) when they are missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
mb="${KORVEX_DISK_IMAGE_MB:-512}"
rounds="${KORVEX_DISK_ROUNDS:-3}"
case "$mb$rounds" in *[!0-9]*) echo "KORVEX_DISK_IMAGE_MB and KORVEX_DISK_ROUNDS are numbers" >&2; exit 2 ;; esac

if ! command -v fio >/dev/null || ! command -v ioping >/dev/null; then
  bash "$root/scripts/deps.sh" --bench >/dev/null
fi
if [ ! -x "$build/bench/perf/disk_figures" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j6 --target disk_figures >/dev/null

dir="$(mktemp -d "${KORVEX_DISK_IMAGE_DIR:-${TMPDIR:-/tmp}}/korvex-disk.XXXXXX")"
trap 'rm -rf -- "$dir"' EXIT
image="$dir/disk.img"
# random bytes: an image of holes would be read without touching the disk
head -c "$((mb * 1048576))" /dev/urandom >"$image"
sync -f "$image"

geometry="$(KORVEX_DISKS="$image" "$build/bench/perf/disk_figures" --geometry)"
read -r _ cylinders heads sectors <<<"$geometry"
track=$((sectors * 512))
echo "image $mb MB: $cylinders cylinders, $heads heads, $sectors sectors a track ($track bytes)"
echo "fio:    fio --name=track --filename=$image --rw=read --direct=1 --bs=$track --ioengine=psync --iodepth=1 --time_based --runtime=8"
echo "ioping: ioping -D -i 0 -w 8 -B $image"

ratios_t=() ratios_l=()
for r in $(seq "$rounds"); do
  out="$(cd "$dir" && KORVEX_DISKS="$image" "$build/bench/perf/disk_figures")"
  ours_t="$(awk '$1 == "transfer" { print $2 }' <<<"$out")"
  ours_l="$(awk '$1 == "latency" { print $2 }' <<<"$out")"
  # terse output: field 7 is the read bandwidth in KiB/s
  fio_t="$(fio --name=track --filename="$image" --rw=read --direct=1 --bs="$track" \
             --ioengine=psync --iodepth=1 --time_based --runtime=8 \
             --output-format=terse --terse-version=3 | awk -F';' '{ printf "%.0f", $7 * 1024 }')"
  # raw statistics: field 6 is the mean request time in nanoseconds
  ioping_l="$(ioping -D -i 0 -w 8 -B "$image" | awk '{ printf "%.9f", $6 / 1e9 }')"
  rt="$(awk -v a="$ours_t" -v b="$fio_t" 'BEGIN { printf "%.3f", a / b }')"
  rl="$(awk -v a="$ours_l" -v b="$ioping_l" 'BEGIN { printf "%.3f", a / b }')"
  ratios_t+=("$rt") ratios_l+=("$rl")
  printf 'round %d: transfer %.0f kB/s, fio %.0f kB/s: %s;  latency %.2f us, ioping %.2f us: %s\n' \
    "$r" "$(awk -v a="$ours_t" 'BEGIN { print a / 1000 }')" "$(awk -v a="$fio_t" 'BEGIN { print a / 1000 }')" "$rt" \
    "$(awk -v a="$ours_l" 'BEGIN { print a * 1e6 }')" "$(awk -v a="$ioping_l" 'BEGIN { print a * 1e6 }')" "$rl"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median ratio: transfer $(median "${ratios_t[@]}") (goal 0.9 to 1.1), latency $(median "${ratios_l[@]}") (goal 0.8 to 1.25)"
