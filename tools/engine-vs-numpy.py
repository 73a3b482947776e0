#!/usr/bin/python3
"""The engine's two heaviest runs on 1000 observations against numpy on the same data, each
pinned to one processor with taskset, and optionally against another build of the engine
(an engine_bench of an earlier commit), all in rounds that alternate so that the machine's
drift falls on every side alike:

  - Fit(0): the 21 formulas of the pair regression (BM_FitAllFormulas/1000: transforms,
    statistics, every solver, the checks, R and G) against numpy's 21 bare polyfits (np.polyfit
    of degree 1, 2 or 3 on the X', Y' of each formula, the transforms made beforehand);
  - the autocorrelation of lags 1..996 (BM_Autocorrelation) against the same lags in numpy:
    the cross sums from np.correlate, the parts' sums and squares from cumulative sums.

Usage: tools/engine-vs-numpy.py [--cpu N] [--rounds R] [--bench build/bench/engine_bench]
                                [--before OTHER/engine_bench] [--instruction-set NAME]
numpy is Debian's (python3-numpy, /usr/bin/python3). Prints medians over the rounds.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

NUMPY_FIGURES = r'''
import json, sys, timeit
import numpy as np

n = 1000
i = np.arange(n)
def noise(i):  # the engine benchmark's wobble
    v = np.sin(12.9898 * i) * 43758.5453
    return v - np.floor(v) - 0.5

x = 1 + 9.0 * i / n
y = 2 + 3 * np.log(x) + 0.3 * x + 0.2 * noise(i)
X = {"x": x, "ln x": np.log(x), "lg x": np.log10(x), "1/x": 1 / x, "exp(-x)": np.exp(-x)}
Y = {"y": y, "1/y": 1 / y, "ln y": np.log(y), "lg y": np.log10(y), "x/y": x / y, "y/x": y / x,
     "y^2": y * y, "x y": x * y}
formulas = [("x", "y", 1), ("x", "1/y", 1), ("ln x", "y", 1), ("1/x", "y", 1), ("1/x", "1/y", 1),
            ("x", "ln y", 1), ("ln x", "ln y", 1), ("1/x", "ln y", 1), ("exp(-x)", "1/y", 1),
            ("x", "x/y", 1), ("ln x", "y/x", 1), ("x", "y", 2), ("x", "y^2", 2), ("x", "1/y", 2),
            ("x", "x/y", 2), ("x", "x y", 2), ("x", "lg y", 2), ("lg x", "lg y", 2), ("lg x", "y", 2),
            ("1/x", "y", 2), ("x", "y", 3)]
def polyfits():
    return [np.polyfit(X[a], Y[b], degree) for a, b, degree in formulas]

v = 5 + np.sin(0.1 * i) + noise(i)
def autocorrelation(v):
    n = len(v)
    lags = np.arange(1, n - 3)
    m = n - lags
    cross = np.correlate(v, v, "full")[n:2 * n - 4]  # sum over j of v[j] v[j + k]
    s = np.concatenate(([0.0], np.cumsum(v)))
    s2 = np.concatenate(([0.0], np.cumsum(v * v)))
    sa, sb = s[m], s[n] - s[lags]
    saa = s2[m] - sa * sa / m
    sbb = (s2[n] - s2[lags]) - sb * sb / m
    r = (cross - sa * sb / m) / np.sqrt(saa * sbb)
    return r, (1 - r * r) / np.sqrt(m - 1)

def per_call_us(f, number):
    return min(timeit.repeat(f, number=number, repeat=3)) / number * 1e6

print(json.dumps({"fit": per_call_us(polyfits, 20), "autocorrelation": per_call_us(lambda: autocorrelation(v), 50)}))
'''


def engine_figures(bench, cpu, instruction_set=None):
    command = ["taskset", "-c", str(cpu), bench, "--benchmark_filter=BM_FitAllFormulas/1000$|BM_Autocorrelation$",
               "--benchmark_format=json", "--benchmark_min_time=0.5"]
    if instruction_set:
        command.append("--instruction_set=" + instruction_set)
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    times = {b["name"]: b["real_time"] for b in report["benchmarks"]}
    return {"fit": times["BM_FitAllFormulas/1000"], "autocorrelation": times["BM_Autocorrelation"],
            "instruction_set": report["context"].get("instruction_set", "?")}


def numpy_figures(cpu):
    command = ["taskset", "-c", str(cpu), "/usr/bin/python3", "-c", NUMPY_FIGURES]
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--bench", default=os.path.join(root, "build", "bench", "engine_bench"))
    parser.add_argument("--before", help="an engine_bench built from an earlier commit")
    parser.add_argument("--instruction-set", help="hold this build's engine to AVX3, AVX2, SSE4, ...")
    args = parser.parse_args()
    if not os.path.exists(args.bench):
        sys.exit(f"no {args.bench}: cmake --build build --target engine_bench")

    after, before, numpy = [], [], []
    for _ in range(args.rounds):
        after.append(engine_figures(args.bench, args.cpu, args.instruction_set))
        if args.before:
            before.append(engine_figures(args.before, args.cpu))
        numpy.append(numpy_figures(args.cpu))

    def median(rounds, key):
        return statistics.median(r[key] for r in rounds)

    print(f"processor {args.cpu} (taskset), {args.rounds} rounds, medians; "
          f"instruction set {after[0]['instruction_set']}")
    print(f"{'':34}{'Fitrex':>12}{'numpy':>12}{'numpy/Fitrex':>14}")
    for key, what in (("fit", "Fit(0), 1000 rows / 21 polyfits"), ("autocorrelation", "autocorrelation, 996 lags")):
        ours, theirs = median(after, key), median(numpy, key)
        print(f"{what:34}{ours:>9.1f} us{theirs:>9.1f} us{theirs / ours:>13.2f}x")
    if before:
        print(f"{'':34}{'before':>12}{'this build':>12}{'before/this':>14}")
        for key, what in (("fit", "Fit(0), 1000 rows"), ("autocorrelation", "autocorrelation, 996 lags")):
            old, new = median(before, key), median(after, key)
            print(f"{what:34}{old:>9.1f} us{new:>9.1f} us{old / new:>13.2f}x")


if __name__ == "__main__":
    main()
