#pragma once
// One formula of the catalogue fitted exactly, as the yardstick of the engine's pair
// regression: the observations (already zero-guarded) are linearised in Double by the
// catalogue's expressions, written out here (so that the yardstick sees the X' and Y' the
// program sees), and the least squares of those Doubles are solved in exact rational arithmetic
// (ExactLeastSquares.h). Only the results are rounded. The failure rules are the catalogue's:
// a broken domain, an undetermined fit, a constant Y' of a line, a coefficient beyond the range of a Double, a fitted-value
// condition, and
// for formulas 12-20 V = 0 or s² >= V, each decided on the exact fit.
#include <vector>

namespace exact {

struct PairFormula {
    bool fits = false;
    long double A = 0, B = 0, C = 0, D = 0, R = 0, G = 0;
};

PairFormula FitPairFormula(int formula, const std::vector<double>& x, const std::vector<double>& y);

// X' of formula 1..21 at x, as the yardstick forms it.
double XPrime(int formula, double x);

} // namespace exact
