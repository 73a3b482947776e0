#!/bin/bash
# Highway against xsimd on the engine's three hottest loops (exp of 1000 values, the 8-partial
# sums of products, the 1/x and exp(-x) column): accuracy in ulp, then Google Benchmark timings
# pinned to one processor. A measurement run by hand, not part of the build or of CI.
#
# Needs g++, libhwy-dev, libbenchmark-dev (tools/install-deps.sh installs them) and libxsimd-dev,
# which the project does not otherwise use and install-deps.sh leaves out: without it the script
# says so and stops.
#
#   tools/simd-choice.sh [--cpu N] [--repetitions R] [further Google Benchmark options]
#
# The repetitions of all benchmarks are run in random interleaved order, so that the libraries
# alternate; the medians are reported.
set -euo pipefail

cpu=14
repetitions=9
while [ $# -gt 0 ]; do
    case "$1" in
        --cpu) cpu="$2"; shift 2 ;;
        --repetitions) repetitions="$2"; shift 2 ;;
        *) break ;;
    esac
done

if [ ! -f /usr/include/xsimd/xsimd.hpp ]; then
    echo "simd-choice: needs libxsimd-dev (apt-get install libxsimd-dev); not measured." >&2
    exit 0
fi
for header in /usr/include/hwy/highway.h /usr/include/benchmark/benchmark.h; do
    if [ ! -f "$header" ]; then
        echo "simd-choice: $header missing: run tools/install-deps.sh first." >&2
        exit 1
    fi
done

here="$(cd "$(dirname "$0")" && pwd)"
source="$here/simd-choice/simd_choice.cpp"
work="$(mktemp -d /tmp/simd-choice.XXXXXX)"
trap 'rm -rf "$work"' EXIT

# As the engine is compiled: -O2, no contraction of a*b + c, no -march; the xsimd kernels for
# each instruction set in an object of their own (AVX-512 as Highway's AVX3 target assumes it:
# F, CD, DQ, BW, VL).
flags=(-std=c++20 -O2 -DNDEBUG -ffp-contract=off)
g++ "${flags[@]}" -I "$here/simd-choice" -c "$source" -o "$work/main.o"
g++ "${flags[@]}" -DSIMD_CHOICE_XSIMD_TU=512 -mavx512f -mavx512cd -mavx512dq -mavx512bw -mavx512vl -mfma \
    -c "$source" -o "$work/xsimd_avx512.o"
g++ "${flags[@]}" -DSIMD_CHOICE_XSIMD_TU=2 -mavx2 -mfma -c "$source" -o "$work/xsimd_avx2.o"
g++ -o "$work/simd_choice" "$work/main.o" "$work/xsimd_avx512.o" "$work/xsimd_avx2.o" -lhwy -lbenchmark -lpthread

echo "g++ $(g++ -dumpfullversion), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), processor $cpu"
taskset -c "$cpu" "$work/simd_choice" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
