#pragma once
// Which formula fits best: the 21 formulas of the last pair regression measured on one scale,
// the units of y, beside the results table. The results table, the report and the plot keep
// the engine's values; nothing here writes to the workspace.
//
// The engine fits most formulas by least squares in a transformed space (ln y, 1/y, x/y, ...),
// where its r and G are not comparable between formulas. Here every fitted formula gets, from
// its fitted form (the coefficients the results table shows, held about the data's own origin so
// that x far from 0 keeps its digits; A..D themselves where the workspace has no form):
//  - the residuals y - ŷ at the data points, their sum of squares SSE, S = sqrt(SSE/(n - p))
//    with p the formula's number of coefficients (2, 3 or 4), R² = 1 - SSE/SST and the adjusted
//    R² = 1 - (SSE/(n - p)) / (SST/(n - 1)), SST = Σ(y - mean y)²;
//  - AICc (below) and the rank by it;
//  - the standard errors and 95 % intervals of A..D from the linearised fit, that is in the
//    transformed space where the engine's fit is least squares, with the exact Student quantile
//    t(0.975, n - p).
// An excluded formula (the engine left its A, B, C, D, r and G at 0) gets the reason in plain
// Russian instead: the cause the engine recorded (TWorkspace::Failure) in words.
//
// AICc, the one convention of the program (window, copied table, batch tool):
//     AICc = n ln(SSE/n) + 2k + 2k(k + 1)/(n - k - 1),   k = p + 1,
// k counting the p coefficients and the variance of the errors. It is undefined ("—") where
// n <= k + 1, where the small-sample correction has no positive denominator, and where SSE = 0
// (a curve through every point). Lower is better; only differences between formulas on the same
// data mean anything.
// Rank (1 = best): first the formulas with SSE = 0, then those with an AICc by AICc, then those
// without one by S; equal values go by S, then by formula number. An excluded formula has none.
//
// The data are those the engine fitted: rows 1..Count of X1 and Y, with the engine's zero guard
// (an x or y that is exactly 0 is taken as 1e-15). Sums and fitted values are formed in extended
// precision.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/FormulaValue.h"
#include "model/Workspace.h"

namespace fitrex {

// Whether the engine fits formula 1..21 with Y' = y, so that its linearised fit is already the
// least-squares fit in y: a refinement in y changes nothing.
constexpr bool LinearisedFitIsLeastSquaresInY(int formula) { return catalogue::FormulaOf(formula).FitIsLeastSquaresInY(); }

// The AICc of the convention above; empty where it is undefined.
std::optional<double> CorrectedAic(int n, int coefficientCount, double sse);

// Figures of one formula with given coefficients, measured in y.
struct YFigures {
    std::vector<double> residuals; // y - ŷ, data row order
    double sse = 0;
    std::optional<double> s;     // needs n > p
    std::optional<double> r2;    // needs SST > 0 and a value within the double range
    std::optional<double> adjR2; // needs SST > 0 and n > p, and the same
    std::optional<double> aicc;
};

// Formula 1..21 with coefficients `coef` at the data (x, y already zero-guarded); empty when a
// fitted value or the sum of squares is not finite in double.
std::optional<YFigures> MeasureInY(int formula, const FormulaCoefficients& coef, std::span<const double> x,
                                   std::span<const double> y);
// The same from the formula's fitted form (FittedForm.h).
std::optional<YFigures> MeasureInY(int formula, const FittedForm& form, std::span<const double> x,
                                   std::span<const double> y);

// The same from the fitted values at the data rows (extended precision); `fitted` as long as y.
std::optional<YFigures> MeasureFitted(int formula, std::span<const double> y, std::span<const long double> fitted);

// A reported coefficient with its standard error and 95 % interval from the linearised fit.
// For formulas 6-8 the fit is linear in ln A: the interval is exp(ln A -+ t·SE(ln A)) and the
// standard error of A the first-order A·SE(ln A).
struct CoefficientEstimate {
    double value = 0;
    std::optional<double> stdErr;
    std::optional<double> lower;
    std::optional<double> upper;
};

struct FormulaFigures {
    int formula = 0;
    int coefficientCount = 0;   // p
    bool fitted = false;        // the engine fitted it (not all six values 0)
    std::string excludedReason; // plain Russian; set exactly when there are no figures
    FormulaCoefficients coefficients; // the results table's A..D
    FittedForm form;                   // the run's fitted form (what the figures in y are measured from)
    double r = 0;               // the results table's r and G
    double g = 0;
    std::optional<YFigures> inY; // present for a formula the comparison measured
    std::optional<int> rank;
    std::optional<double> deltaAicc; // AICc minus the lowest AICc of the comparison
    std::array<CoefficientEstimate, 4> estimates{}; // A..D; the first coefficientCount are used
    std::optional<double> studentT; // t(0.975, n - p) of the intervals

    bool Measured() const { return inY.has_value(); }
};

struct FormulaComparison {
    int n = 0;
    std::vector<double> x, y;         // the data rows as the workspace holds them
    std::vector<double> xUsed, yUsed; // the same with the engine's zero guard
    std::array<FormulaFigures, catalogue::kFormulaCount> formulas{};
    int best = 0; // the formula ranked 1; 0 when none was measured

    const FormulaFigures& Of(int formula) const { return formulas[static_cast<std::size_t>(formula - 1)]; }
};

// Ranks by the convention above: rank 1 first; ΔAICc against the lowest AICc of those ranked.
struct FormulaRanking {
    std::array<std::optional<int>, 21> rank{};
    std::array<std::optional<double>, 21> deltaAicc{};
    int best = 0; // the formula ranked 1; 0 when none was ranked
};
// `figures[k - 1]` the figures of formula k in y, null for a formula not ranked.
FormulaRanking RankFormulas(const std::array<const YFigures*, catalogue::kFormulaCount>& figures);

// The comparison of the pair regression the workspace holds (ModelKind 1): data rows 1..Count,
// the coefficients, r and G of formulas 1..21.
FormulaComparison CompareFormulas(const TWorkspace& ws);

// Why the engine excluded a formula, in plain Russian: the first of its checks that failed, e.g.
// "x ≤ 0 в строке 4", "X' постоянен", "система вырождена", "переполнение"; a zero that the
// engine's guard turned into the zero substitute and that a reciprocal or a logarithm of the
// formula then blew up is named as the cause ("y = 0 в строке 2"). Empty for FitCause::None.
std::string FailureText(const FitFailure& failure);

} // namespace fitrex
