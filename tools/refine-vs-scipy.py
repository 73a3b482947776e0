#!/usr/bin/python3
"""One refinement in y on 1000 rows, Fitrex against scipy's Levenberg-Marquardt, side by side.

    taskset -c 2 tools/refine-vs-scipy.py [--bench build/bench/refinement_bench] [--repetitions 5]

Fitrex: build/bench/refinement_bench's BM_RefineOne/6, 9, 14 and 18 ("Уточнить в Y" of the
formula: every start, the test of the minimum, the standard errors), the median of the
repetitions. scipy: scipy.optimize.least_squares(method='lm') with the analytic Jacobian, from
the same linearised fit, on the same rows (those of the benchmark: x = 1 + 9 i / 1000,
y = 2 + 3 ln x + 0.3 x + 0.2 w(i), w the benchmarks' deterministic wobble), the median of as
many repetitions, each the mean of enough calls to last 0.2 s. Both on the processor the script
runs on. Prints a Markdown table with both times and both sums of squares (which must agree).

scipy comes from Debian's python3-scipy (`apt-get install python3-scipy`), for Debian's
/usr/bin/python3; the CI installs neither.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

try:
    import numpy as np
    from scipy.optimize import least_squares
except ImportError:
    sys.exit("needs numpy and scipy for /usr/bin/python3: apt-get install python3-scipy")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LN10 = np.log(10.0)


def rows():
    i = np.arange(1, 1001, dtype=float)
    wobble = np.sin(12.9898 * i) * 43758.5453
    wobble = wobble - np.floor(wobble) - 0.5
    x = 1 + 9.0 * i / 1000
    return x, 2 + 3 * np.log(x) + 0.3 * x + 0.2 * wobble


def problems(x, y):
    """Formula: (model, Jacobian, linearised start)."""
    b, a = np.polyfit(x, np.log(y), 1)
    e9 = np.exp(-x)
    b9, a9 = np.polyfit(e9, 1 / y, 1)
    c14 = np.polyfit(x, 1 / y, 2)[::-1]
    lg = np.log(x) / LN10
    c18 = np.polyfit(lg, np.log(y) / LN10, 2)[::-1]

    def f6(p):
        return p[0] * np.exp(p[1] * x) - y

    def j6(p):
        e = np.exp(p[1] * x)
        return np.column_stack([e, p[0] * x * e])

    def f9(p):
        return 1 / (p[0] + p[1] * e9) - y

    def j9(p):
        d = -1 / (p[0] + p[1] * e9) ** 2
        return np.column_stack([d, d * e9])

    def f14(p):
        return 1 / (p[0] + p[1] * x + p[2] * x * x) - y

    def j14(p):
        d = -1 / (p[0] + p[1] * x + p[2] * x * x) ** 2
        return np.column_stack([d, d * x, d * x * x])

    def f18(p):
        return 10 ** (p[0] + p[1] * lg + p[2] * lg * lg) - y

    def j18(p):
        d = LN10 * 10 ** (p[0] + p[1] * lg + p[2] * lg * lg)
        return np.column_stack([d, d * lg, d * lg * lg])

    return {6: (f6, j6, [np.exp(a), b]), 9: (f9, j9, [a9, b9]), 14: (f14, j14, list(c14)), 18: (f18, j18, list(c18))}


def time_scipy(problem, repetitions):
    f, j, start = problem
    result = least_squares(f, start, jac=j, method="lm")
    calls = 1
    while True:
        began = time.perf_counter()
        for _ in range(calls):
            least_squares(f, start, jac=j, method="lm")
        if time.perf_counter() - began > 0.2:
            break
        calls *= 2
    times = []
    for _ in range(repetitions):
        began = time.perf_counter()
        for _ in range(calls):
            least_squares(f, start, jac=j, method="lm")
        times.append((time.perf_counter() - began) / calls * 1e6)
    return statistics.median(times), float(np.sum(result.fun ** 2)), result.nfev


def time_fitrex(bench, repetitions):
    out = subprocess.run([bench, "--benchmark_filter=BM_RefineOne", f"--benchmark_repetitions={repetitions}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True)
    found = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            formula = int(b["run_name"].split("/")[1])
            found[formula] = (b["real_time"], b["sse"], int(b["evaluations"]), int(b["starts"]))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", default=os.path.join(ROOT, "build", "bench", "refinement_bench"))
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    x, y = rows()
    fitrex = time_fitrex(args.bench, args.repetitions)
    print("| formula | Fitrex, one refinement (starts, evaluations) | scipy least_squares lm (evaluations) | "
          "Fitrex / scipy | SSE Fitrex | SSE scipy |")
    print("|---|---|---|---|---|---|")
    for formula, problem in problems(x, y).items():
        ours, sse, evaluations, starts = fitrex[formula]
        theirs, scipy_sse, nfev = time_scipy(problem, args.repetitions)
        print(f"| {formula} | {ours:.0f} µs ({starts}, {evaluations}) | {theirs:.0f} µs ({nfev}) | "
              f"{ours / theirs:.2f} | {sse:.10g} | {scipy_sse:.10g} |")


if __name__ == "__main__":
    main()
