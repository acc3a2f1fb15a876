#!/bin/bash
# The CPU and FPU kernels beside reference builds of the published
# benchmarks, run in turns so that both see the same machine.
#
#   bench/perf/cpu_vs_reference.sh SRC BUILD [ROUNDS]
#
# SRC holds the published sources, given by the user (none of them is kept
# in this repository): dhry/dhry.h, dhry/dhry_1.c, dhry/dhry_2.c (Dhrystone
# 2.1), whet/whetstone.c (the C Whetstone of Painter Engineering, taking
# LOOP and II from its arguments), linpack/linpack.c (LINPACK 100 with the
# rolled BLAS, taking the leading dimension and the passes). Each reads
# CLOCK_MONOTONIC and prints its rate alone on its last line. BUILD is a
# build folder with bench/perf/cpu_figures. Every round runs each kernel
# and then its reference; the ratios are the kernel's rate over the
# reference's, and the last line of each table is their median.
set -eu
src=$1
build=$2
rounds=${3:-5}
figures=$build/bench/perf/cpu_figures
cc=${CC:-gcc}
flags=${CFLAGS:--O3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

$cc $flags -std=gnu89 -w -o "$out/dhry" "$src/dhry/dhry_1.c" "$src/dhry/dhry_2.c"
# the procedures as real calls and the module results printed
$cc $flags -fno-inline -DPRINTOUT -o "$out/whet" "$src/whet/whetstone.c" -lm
# the same with modules 4 and 6 kept from being folded, as the kernel keeps them
sed -e 's/^\t\t\t\(J = [0-3];\)$/\t\t\t{ \1 __asm__ volatile("" : "+r"(J)); }/' \
    -e 's/^\(\t    E1\[K-1\] = J \* K \* L;\)$/\1 __asm__ volatile("" : "+r"(J), "+r"(K), "+r"(L));/' \
    "$src/whet/whetstone.c" > "$out/whet_kept.c"
$cc $flags -fno-inline -DPRINTOUT -o "$out/whet_kept" "$out/whet_kept.c" -lm
$cc $flags -o "$out/linpack" "$src/linpack/linpack.c" -lm
# with its routines as real calls, as the kernel's are (one unit lets the
# compiler inline everything into main, and its code is then slower)
$cc $flags -fno-inline -o "$out/linpack_calls" "$src/linpack/linpack.c" -lm

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do
    k=$("$figures" dhry 200000000 | awk '{ print $5 }')
    ref=$("$out/dhry" 200000000)
    echo "dhry $k $ref $(ratio "$k" "$ref")" >> "$out/dhry.txt"
    for p in whetd whets; do
        k=$("$figures" $p | awk '{ print $5 }')
        ref=$("$out/whet" 1000 300 2>/dev/null)
        kept=$("$out/whet_kept" 1000 300 2>/dev/null)
        echo "$p $k $ref $(ratio "$k" "$ref") $kept $(ratio "$k" "$kept")" >> "$out/$p.txt"
    done
    k=$("$figures" linpack | awk '{ print $3 * 1000 }')
    r1=$("$out/linpack" 201 20000)
    r2=$("$out/linpack" 200 20000)
    ref=$(printf '%s\n%s\n' "$r1" "$r2" | sort -n | head -1)
    c1=$("$out/linpack_calls" 201 20000)
    c2=$("$out/linpack_calls" 200 20000)
    calls=$(printf '%s\n%s\n' "$c1" "$c2" | sort -n | head -1)
    echo "linpack $k $ref $(ratio "$k" "$ref") $calls $(ratio "$k" "$calls")" >> "$out/linpack.txt"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "dhry: Dhrystones/s, kernel / reference (gcc $flags, two units)"
cat "$out/dhry.txt"
echo "median $(awk '{ print $4 }' "$out/dhry.txt" | median)"
for p in whetd whets; do
    echo "$p: KIPS (figure x 3/5), kernel / whetstone.c LOOP 1000 x 300 (gcc $flags -fno-inline -DPRINTOUT), / the same with modules 4 and 6 kept"
    cat "$out/$p.txt"
    echo "median $(awk '{ print $4 }' "$out/$p.txt" | median) $(awk '{ print $6 }' "$out/$p.txt" | median)"
done
echo "linpack: KFLOPS, kernel / the slower of lda 201 and 200, 20000 passes (gcc $flags), / the same with -fno-inline"
cat "$out/linpack.txt"
echo "median $(awk '{ print $4 }' "$out/linpack.txt" | median) $(awk '{ print $6 }' "$out/linpack.txt" | median)"
