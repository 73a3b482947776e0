#!/usr/bin/python3
"""The digits fitrex-batch gets right on the NIST StRD data sets whose models are Fitrex formulas.

    tools/nist-accuracy.py [--batch build/batch/fitrex-batch]

Runs `fitrex-batch --json --refine N [--start A,B]` on NIST StRD Norris (formula 1, y = A + B x),
Pontius (formula 12, y = A + B x + C x^2), DanWood (formula 7, y = A x^B) and Misra1d (formulas
5 and 10, x/(A x + B) and x/(A + B x), both the curve b1 b2 x/(1 + b2 x)); the nonlinear ones from
both of NIST's start vectors, mapped onto the formula's A, B. It prints, as a Markdown table, the
log relative error LRE = -log10(|value - certified| / |certified|) (digits right, at most the
digits certified) of the refined coefficients, their standard errors and the residual sum of
squares, and the start whose end was the minimum.

Certified values: NIST's (Norris and Pontius as the project's tests hold them; DanWood and
Misra1d read from NIST's files in tests/data/nist). Misra1d's A and B are 1/b1 and 1/(b1 b2)
(formula 5) or 1/(b1 b2) and 1/b1 (formula 10), computed here in 40-digit decimals; the
standard error of 1/b1 is SD(b1)/b1^2, that of 1/(b1 b2) comes from the covariance s^2 (J^T J)^-1
at the certified b1, b2 (computed here, and checked against NIST's two standard deviations). The
residual sum of squares of Pontius is its certified residual standard deviation squared times
its 37 degrees of freedom. Plain Debian python3, no packages beyond the standard library.
"""
import argparse
import decimal
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
decimal.getcontext().prec = 40
D = decimal.Decimal

# NIST StRD Norris (linear regression, lower difficulty): y, x; B0, B1, SD(B0), SD(B1), RSS.
NORRIS_Y = [0.1, 338.8, 118.1, 888.0, 9.2, 228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3, 0.1, 778.1, 668.8, 339.3,
            448.9, 10.8, 557.7, 228.3, 998.0, 888.8, 119.6, 0.3, 0.6, 557.6, 339.3, 888.0, 998.5, 778.9, 10.2, 117.6,
            228.9, 668.4, 449.2, 0.2]
NORRIS_X = [0.2, 337.4, 118.2, 884.6, 10.1, 226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4, 0.6, 775.5, 666.9, 338.0,
            447.5, 11.6, 556.0, 228.1, 995.8, 887.6, 120.2, 0.3, 0.3, 556.8, 339.1, 887.2, 999.0, 779.0, 11.1, 118.3,
            229.2, 669.1, 448.9, 0.5]
NORRIS = {"values": ["-0.262323073774029", "1.00211681802045"],
          "sd": ["0.232818234301152", "0.429796848199937E-03"], "rss": D("26.6173985294224"), "digits": 15}

# NIST StRD Pontius (linear regression, lower difficulty): deflection against load.
PONTIUS_Y = [.11019, .21956, .32949, .43899, .54803, .65694, .76562, .87487, .98292, 1.09146, 1.20001, 1.30822,
             1.41599, 1.52399, 1.63194, 1.73947, 1.84646, 1.95392, 2.06128, 2.16844, .11052, .22018, .32939, .43886,
             .54798, .65739, .76596, .87474, .98300, 1.09150, 1.20004, 1.30818, 1.41613, 1.52408, 1.63159, 1.73965,
             1.84696, 1.95445, 2.06177, 2.16829]
PONTIUS_X = [150000.0 * (i % 20 + 1) for i in range(40)]
PONTIUS = {"values": ["0.673565789473684E-03", "0.732059160401003E-06", "-0.316081871345029E-14"],
           "sd": ["0.107938612033077E-03", "0.157817399981659E-09", "0.486652849992036E-16"],
           "rss": D("0.205177424076185E-03") ** 2 * 37, "digits": 15}


def read_nist(name):
    """Data, start vectors, certified values and RSS of a NIST nonlinear data set's file."""
    starts, certified, sd, data, rss, data_headers = [[], []], [], [], [], None, 0
    with open(os.path.join(ROOT, "tests", "data", "nist", name)) as f:
        for line in f:
            words = line.split()
            if len(words) >= 6 and words[0] in ("b1", "b2") and words[1] == "=":
                starts[0].append(words[2])
                starts[1].append(words[3])
                certified.append(words[4])
                sd.append(words[5])
            elif line.strip().startswith("Residual Sum of Squares:"):
                rss = D(line.split(":")[1].strip())
            elif words and words[0] == "Data:":
                data_headers += 1
            elif data_headers == 2 and len(words) == 2:
                data.append((float(words[1]), float(words[0])))
    return {"x": [x for x, _ in data], "y": [y for _, y in data], "starts": starts, "certified": certified,
            "sd": sd, "rss": rss}


def write_data_file(path, name, xs, ys):
    """A Fitrex data file of the regression model (Windows-1251, CR LF, decimal point)."""
    lines = ['      Исходные данные программы "Fitrex"', "                   01.01.2025", "",
             "Регрессионные модели", "Имя массива:", name, "Количество данных:", str(len(xs)), "",
             "Исходные данные:", "   Y      X1", "-" * 31]
    lines += [f"{y!r} {x!r}" for x, y in zip(xs, ys)]
    lines += ["-" * 31, "", "Значение параметра Z", "100", ""]
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1251"))


def lre(value, certified, digits):
    if value is None:
        return None
    certified = D(certified)
    error = abs(D(repr(value)) - certified) / abs(certified)
    return float(digits) if error == 0 else min(float(digits), float(-error.log10()))


def misra_mapping(formula, b1, b2):
    """(A, B) of formula 5 or 10 from b1, b2, in decimals."""
    one = D(1)
    inverse_b1, inverse_b1b2 = one / b1, one / (b1 * b2)
    return (inverse_b1, inverse_b1b2) if formula == 5 else (inverse_b1b2, inverse_b1)


def misra_standard_errors(formula, data):
    """Standard errors of the formula's A, B at the certified b1, b2 (see the head)."""
    b1, b2 = D(data["certified"][0]), D(data["certified"][1])
    n = len(data["x"])
    s2 = data["rss"] / (n - 2)
    jtj = [[D(0), D(0)], [D(0), D(0)]]
    for x in data["x"]:
        x = D(repr(x))
        g = (b2 * x / (1 + b2 * x), b1 * x / (1 + b2 * x) ** 2)  # d/db1, d/db2 of b1 b2 x/(1 + b2 x)
        for i in range(2):
            for j in range(2):
                jtj[i][j] += g[i] * g[j]
    det = jtj[0][0] * jtj[1][1] - jtj[0][1] * jtj[1][0]
    cov = [[s2 * jtj[1][1] / det, -s2 * jtj[0][1] / det], [-s2 * jtj[1][0] / det, s2 * jtj[0][0] / det]]
    for j in range(2):  # the covariance reproduces NIST's standard deviations
        check = cov[j][j].sqrt()
        assert abs(check / D(data["sd"][j]) - 1) < D("1e-9"), (check, data["sd"][j])
    # A function's variance: g C g^T with g its gradient in (b1, b2).
    grad_inverse_b1 = (-1 / b1 ** 2, D(0))
    grad_inverse_b1b2 = (-1 / (b1 ** 2 * b2), -1 / (b1 * b2 ** 2))

    def se(g):
        return (g[0] * g[0] * cov[0][0] + 2 * g[0] * g[1] * cov[0][1] + g[1] * g[1] * cov[1][1]).sqrt()

    ses = (se(grad_inverse_b1), se(grad_inverse_b1b2))
    return ses if formula == 5 else (ses[1], ses[0])


def run(batch, folder, name, xs, ys, formula, start):
    path = os.path.join(folder, name + ".rtf")
    write_data_file(path, name, xs, ys)
    arguments = [batch, "--decimal-point", "--json", "--refine", str(formula)]
    if start:
        arguments += ["--start", ",".join(start)]
    out = subprocess.run(arguments + [path], capture_output=True, text=True, check=False)
    if not out.stdout:
        sys.exit(f"{' '.join(arguments)}: {out.stderr.strip()}")
    return json.loads(out.stdout)["formulas"][formula - 1]["refined"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--batch", default=os.path.join(ROOT, "build", "batch", "fitrex-batch"))
    args = parser.parse_args()

    danwood, misra = read_nist("DanWood.dat"), read_nist("Misra1d.dat")
    cases = [("Norris", NORRIS_X, NORRIS_Y, 1, None, NORRIS["values"], NORRIS["sd"], NORRIS["rss"], 15),
             ("Pontius", PONTIUS_X, PONTIUS_Y, 12, None, PONTIUS["values"], PONTIUS["sd"], PONTIUS["rss"], 15)]
    for s, start in enumerate(danwood["starts"]):
        cases.append(("DanWood", danwood["x"], danwood["y"], 7, (f"start {s + 1}", start), danwood["certified"],
                      danwood["sd"], danwood["rss"], 11))
    for formula in (5, 10):
        certified = [str(v) for v in misra_mapping(formula, D(misra["certified"][0]), D(misra["certified"][1]))]
        sd = [str(v) for v in misra_standard_errors(formula, misra)]
        for s, start in enumerate(misra["starts"]):
            mapped = [repr(float(v)) for v in misra_mapping(formula, D(start[0]), D(start[1]))]
            cases.append(("Misra1d", misra["x"], misra["y"], formula, (f"start {s + 1}", mapped), certified, sd,
                          misra["rss"], 11))

    print("| data set | formula | start | converged from | LRE of A, B, C | LRE of their standard errors | LRE of RSS |")
    print("|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for name, xs, ys, formula, start, values, sd, rss, digits in cases:
            refined = run(args.batch, folder, name, xs, ys, formula, start[1] if start else None)
            if not refined["converged"]:
                print(f"| {name} | {formula} | {start[0] if start else '—'} | not converged: {refined['reason']} | | | |")
                continue
            letters = "ABC"[:len(values)]
            coefficients = ", ".join(f"{lre(refined[c], v, digits):.1f}" for c, v in zip(letters, values))
            errors = ", ".join(f"{lre(refined['stdErr'][c], v, digits):.1f}" for c, v in zip(letters, sd))
            given = f"{start[0]} ({', '.join(start[1])})" if start else "—"
            print(f"| {name} | {formula} | {given} | {refined['start']} | {coefficients} | {errors} | "
                  f"{lre(refined['sse'], rss, digits):.1f} |")


if __name__ == "__main__":
    main()
