#pragma once
// An independent least squares in y for the refinement's tests, sharing no code with it: the
// 21 model equations written here in the reported A..D, their exact derivatives by a small
// forward-mode dual number, a plain Levenberg-Marquardt in long double, and a search from
// every curve through p of the data points (the formula's linearisation, also written here,
// solved through those points), from the linearised least-squares fit done here and from
// starts a test gives. The result is the lowest sum of squares any of those starts reaches;
// a curve with a pole among the points counts like any other.
#include <array>
#include <span>
#include <vector>

namespace fitrex::test {

using LD = long double;
using Coefficients = std::array<LD, 4>;

int CoefficientsOf(int formula);

// ŷ of formula 1..21 at x with A..D; not finite outside the formula's domain.
LD ModelValue(int formula, LD x, const Coefficients& c);

struct ReferenceFit {
    bool found = false;
    LD sse = 0;
    Coefficients c{};
    LD cosine = 1; // the largest |J_jᵀ r| / (|J_j| |r|) at the end
};

// Levenberg-Marquardt from `start` (x, y as the refinement sees them: zero-guarded).
ReferenceFit MinimiseFrom(int formula, std::span<const double> x, std::span<const double> y, const Coefficients& start);

// The lowest end of MinimiseFrom over every start named above and `extra`; with `spread`, the
// curves through p points are drawn through that many rows spread evenly over the order of x.
ReferenceFit SearchMinimum(int formula, std::span<const double> x, std::span<const double> y,
                           const std::vector<Coefficients>& extra = {}, int spread = 0);

// Σ(y - ŷ)² at c; infinite where ŷ is not finite.
LD SumOfSquares(int formula, std::span<const double> x, std::span<const double> y, const Coefficients& c);

} // namespace fitrex::test
