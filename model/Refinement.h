#pragma once
// "Уточнить в Y" and "Уточнить все": the least-squares fit in y of a formula's own model. The
// engine fits y = A exp(B x), for instance, by least squares in ln y, which weights the small y
// far more than the large ones; this minimises Σ(y - ŷ)² itself.
//
// How (model/ModelInY.h, model/LevenbergMarquardt.h): every formula is refined in the
// coefficients of its linearised polynomial about the data's own origin (so that a curve over
// years keeps its digits), by Levenberg-Marquardt in Double with the exact Jacobian, from
// several starts: the start given (a user's), the linearised fit, for formulas 5 and 10 the
// other one's fit (the same curve linearised the other way), the linearisation weighted to
// first order as least squares in y, the two curves through 2 (or 3) of a few data points
// spread over x that fit best, and two shifts of the lowest point so far (neither the curves
// nor the shifts for a model linear in its coefficients, whose least squares has one minimum).
// With more than 64 rows the starts are searched from on 64 rows spread over x, and the two
// lowest distinct end points go on to all rows by Newton's method (the Hessian of ½SSE is JᵀJ
// plus Σ r_i g''(Y'_i) t_i^(j+k)), Levenberg-Marquardt where that does not settle it; with fewer,
// every distinct end point is taken a few Newton steps further. The lowest is then tested: in
// Double from the normal equations, and again by QR in extended precision where Double does not
// settle it (residuals below about 0.1 % of the curve, a condition number above 1e6, or a test
// that fails).
//
// Converged means: at that point (the lowest sum of squares of every start tried, and not above
// the linearised fit as the comparison measures it)
//  - every column j of the Jacobian has a cosine with the residual vector
//    |J_jᵀ r| / (|J_j| |r|) of at most kGradientTolerance (1e-10), or, where the residuals are
//    as small as the rounding of ŷ itself, of at most ten times that rounding's share;
//  - the Newton step from there, its coefficients scaled by the lengths of their Jacobian
//    columns, is at most kStepTolerance (1e-8) of the scaled coefficients (plus |r|);
//  - the Jacobian with unit columns has a condition number of at most kConditionLimit (1e13):
//    the data determine the coefficients (extended precision keeps 6 digits of them);
//  - no denominator of the curve (formulas 2, 5, 9, 10, 14, 15) vanishes at or changes sign
//    between neighbouring data x: the curve runs to no pole among the points.
// The gradient bound says that no step from there could lower the sum of squares by more than
// about (1e-10 κ)² of itself, κ the condition number (below 1e-12 for κ up to 100): the
// figures shown are those of the minimum. Otherwise the refinement has not converged, says
// why in plain Russian, and changes nothing: its coefficients are those it started from.
//
// Standard errors: s²(JᵀJ)⁻¹ with s² = SSE/(n - p), from the Jacobian at the solution,
// carried to A..D. The bands of the refined curve at x (delta method):
// ŷ ± t·sqrt(g(x)ᵀ C g(x)) (confidence) and ŷ ± t·sqrt(s² + g(x)ᵀ C g(x)) (prediction), C the
// covariance of the coefficients, g = ∂ŷ/∂θ, t = t(0.975, n - p) exact.
//
// The result stands beside the linearised one: it never replaces the results table's values,
// the report or the plot window's curve.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/FormulaComparison.h"
#include "model/FormulaValue.h"
#include "model/SmallQr.h"

namespace fitrex {

inline constexpr double kGradientTolerance = 1e-10;
inline constexpr double kStepTolerance = 1e-8;
inline constexpr double kConditionLimit = 1e13;

// The starts a refinement tries; on equal sums of squares the one first in this order wins.
enum class RefinementStart { Given, Linearised, OtherLinearisation, Weighted, ThroughPoints, Shift1, Shift2 };

// "заданное начало", "линеаризация", "другая линеаризация", "взвешенная линеаризация",
// "через точки данных", "смещение 1", "смещение 2".
std::string_view StartName(RefinementStart start);

enum class RefinementFailure {
    None,
    NotAFormula,
    NotFitted,            // the engine excluded the formula
    TooFewPoints,         // n <= p
    StartNotExpressible,  // a given A <= 0 for formulas 6-8
    StartNotComputable,   // the model is not finite at a data point
    StartAtPole,          // a denominator vanishes at or changes sign between the data x
    Pole,                 // the lowest point runs to a pole among the points
    Undetermined,         // the data do not determine the coefficients there
    NoDecrease,           // no start lowered the sum of squares, and the start is no minimum
    NoMinimum,            // the lowest point passes no optimality test
    NotRepresentable,     // the refined A..D are beyond Double
};

// The covariance of the refined form's coefficients, s²(JᵀJ)⁻¹ = s² S⁻¹R⁻¹R⁻ᵀS⁻¹ (S the
// Jacobian's column lengths, R of the QR of its scaled columns), kept factored.
struct RefinedCovariance {
    int p = 0;
    long double s = 0; // residual standard deviation
    std::array<long double, kMaxCoefficients> columnLength{};
    std::array<std::array<long double, kMaxCoefficients>, kMaxCoefficients> R{};
};

struct RefinementResult {
    int formula = 0;
    bool converged = false;
    RefinementFailure failure = RefinementFailure::None;
    std::string reason;  // why it did not converge, a phrase (Russian); empty when it did
    std::string message; // the sentence the window shows for it; empty when it converged
    FormulaCoefficients start;        // the coefficients it started from (the results table's)
    FormulaCoefficients coefficients; // the refined ones; the start when not converged
    FittedForm form;                   // the refined curve about the data's own origin
    YFigures inY;                      // figures of the refined curve (when converged)
    std::array<std::optional<double>, 4> stdErr{}; // the first p are set when converged
    std::optional<double> studentT;               // t(0.975, n - p) of the bands
    RefinedCovariance covariance;
    std::optional<RefinementStart> winner; // the start whose end point is the minimum
    int startsTried = 0;
    int evaluations = 0;     // of the model at all points, over every start
    double gradient = 0;     // the largest column cosine at the reported point
    double gradientBound = 0; // what it was tested against
};

// A start given by its coefficients as reported (A..D) or by a fitted form.
struct StartPoint {
    RefinementStart kind = RefinementStart::Given;
    FormulaCoefficients coefficients;
    FittedForm form; // used when fitted, else the coefficients
};

// Formula 1..21 on the data (x, y zero-guarded) from the starts given, in their order, and,
// with `automatic`, from the weighted linearisation and the shifts as well. The result's
// `start` is the first start's coefficients.
RefinementResult RefineInY(int formula, std::span<const StartPoint> starts, std::span<const double> x,
                           std::span<const double> y, bool automatic, char decimalSeparator = '.');

// From the given coefficients alone, with the automatic starts.
RefinementResult RefineInY(int formula, const FormulaCoefficients& start, std::span<const double> x,
                           std::span<const double> y, char decimalSeparator = '.');

// "Уточнить в Y" of a formula of the comparison: from the linearised fit (its fitted form),
// the other linearisation's fit where there is one, the automatic starts and, when given, the
// user's start (tried first).
RefinementResult RefineInY(const FormulaComparison& comparison, int formula, char decimalSeparator = '.',
                           const std::optional<FormulaCoefficients>& given = std::nullopt);

// The refined curve at x with the half-widths of its 95 % bands; empty for a refinement that
// did not converge, an x where the curve is not finite, or n = p (no degrees of freedom).
struct BandPoint {
    double fit = 0;
    double confidence = 0; // half-width of the confidence band of the curve
    double prediction = 0; // half-width of the prediction band of a new observation
};
std::optional<BandPoint> RefinedBandAt(const RefinementResult& refined, double x);

// "Уточнить все": every measured formula refined, and the ranking by the AICc of the refined
// fits (a refinement that did not converge has no rank there).
struct RefinedComparison {
    std::array<RefinementResult, catalogue::kFormulaCount> results{};
    FormulaRanking ranking;

    const RefinementResult& Of(int formula) const { return results[static_cast<std::size_t>(formula - 1)]; }
};
RefinedComparison RefineAll(const FormulaComparison& comparison, char decimalSeparator = '.');

} // namespace fitrex
