#pragma once
// "Уточнить в Y": the least-squares fit in y of one formula's own model, started from the
// coefficients of the linearised fit. The engine fits y = A exp(B x), for instance, by least
// squares in ln y, which weights the small y far more than the large ones; this minimises
// Σ(y - ŷ)² itself, by Levenberg-Marquardt (Eigen's LevenbergMarquardt module, MINPACK's
// method) with the exact Jacobian (Eigen's automatic differentiation).
//
// The result stands beside the linearised one: it never replaces the results table's values,
// the report or the plot. A start from which the fit cannot converge (a model that cannot be
// evaluated at the start, too few points, no convergence within the evaluation budget, a curve
// that runs to a pole among the data points, a stop where the data do not determine the
// coefficients: a Jacobian without full rank) ends with `converged` false, a plain Russian
// message (numbers in it with the decimal separator passed) and the start's coefficients
// unchanged.
#include <array>
#include <optional>
#include <span>
#include <string>

#include "model/FormulaComparison.h"
#include "model/FormulaValue.h"

namespace fitrex {

struct RefinementResult {
    int formula = 0;
    bool converged = false;
    std::string message; // why it did not converge (Russian); empty when it did
    TFormulaCoefficients start;
    TFormulaCoefficients coefficients; // the refined ones; the start when not converged
    YFigures inY;                      // figures of the refined coefficients (when converged)
    // Standard errors from the Jacobian at the solution, s²(JᵀJ)⁻¹ with s² = SSE/(n - p)
    // (the Jacobian in extended precision, columns scaled); the first p are used.
    std::array<std::optional<double>, 4> stdErr{};
    int evaluations = 0; // of the model at all points
};

// Formula 1..21 on the data (x, y already zero-guarded) from `start`. A refinement converges only
// to a sum of squares no larger than the start's, measured from `start` itself or, where given,
// `startInY` (the start's figures from its fitted form, which A..D in raw powers of an x far
// from 0 cannot reproduce).
RefinementResult RefineInY(int formula, const TFormulaCoefficients& start, std::span<const double> x,
                           std::span<const double> y, char decimalSeparator = '.',
                           const std::optional<YFigures>& startInY = std::nullopt);

// From the results table's coefficients of a formula of the comparison.
RefinementResult RefineInY(const FormulaComparison& comparison, int formula, char decimalSeparator = '.');

} // namespace fitrex
