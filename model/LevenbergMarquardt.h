#pragma once
// Least squares over at most four coefficients by Levenberg-Marquardt in Double, as MINPACK's
// lmder goes about it: the Jacobian's columns scaled by their lengths (the largest seen so far,
// so that coefficients of any size weigh alike), the damped Gauss-Newton step solved by QR, a
// step kept only when the sum of squares falls by at least 1e-4 of the fall its linear model
// predicts, the damping lowered after a good step and raised after a bad one (Nielsen's rule).
// A step onto a point where the model is not finite counts as a bad one.
//
// It only searches, and stops near a minimum (its tolerances are loose, for the Double it works
// in): whether its end is a minimum is for the caller to decide (the refinement takes the end
// point on by Newton's method in extended precision and tests it there). Plain C++, no Qt.
#include <functional>

#include "model/SmallQr.h"

namespace fitrex {

struct LeastSquaresProblem {
    int rows = 0;
    int coefficients = 0; // 1..4
    // The residuals at theta, and with `jacobian` (rows x coefficients, column j at
    // jacobian + j*rows) their derivatives; false where a value is not finite.
    std::function<bool(const std::array<double, kMaxCoefficients>& theta, double* residuals, double* jacobian)> evaluate;
};

enum class SearchStop {
    SmallGradient,  // every column's cosine with the residuals below 1e-9
    SmallStep,      // the step below 1e-12 of the scaled coefficients
    SmallReduction, // a kept step and its prediction both below 1e-14 of the sum of squares
    Stalled,        // the damping grew beyond use: no step lowers the sum of squares
    Budget,         // the evaluations were used up
    NotEvaluable,   // the model is not finite at the start
};

struct SearchOutcome {
    std::array<double, kMaxCoefficients> theta{};
    double sse = 0;
    bool decreased = false; // some step lowered the sum of squares
    int evaluations = 0;
    SearchStop stop = SearchStop::NotEvaluable;
};

SearchOutcome MinimiseSquares(const LeastSquaresProblem& problem, const std::array<double, kMaxCoefficients>& start,
                              int evaluationBudget);

} // namespace fitrex
