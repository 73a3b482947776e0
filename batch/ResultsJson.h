#pragma once
// The results of a calculation run as JSON: what the results window shows, with every number
// at its full precision instead of the window's decimals. The head is the same for every
// model:
//   {"model": 1..4, "modelName": "...", "arrayName": "...", "count": N, "messages": [...], ...}
// then, by model:
//   1  "formulas": [{"number": k, "label": "№1   y=A+B*x", "valid": true, "A", "B", "C", "D",
//      "r", "G", "comparison": {...}}, ... 21 entries], "stats": {"meanX", "stdDevX", "minX",
//      "maxX", "meanY", "stdDevY", "minY", "maxY"}
//      "comparison" (model/FormulaComparison.h): {"sse", "s", "r2", "adjR2", "aicc", "rank"
//      (1 = best), "excludedReason", "stdErr": {"A", "B", "C", "D"}}; a figure that is
//      undefined is null, so are the figures and the rank of an excluded formula, its reason
//      is null while it is measured, and the standard errors beyond the formula's p
//      coefficients are null. A formula refined in y (--refine N, or every fitted one with
//      --refine all) carries "refined": {"A", "B", "C", "D", "sse", "s", "r2", "aicc",
//      "converged", "stdErr": {"A", "B", "C", "D"}, "reason", "start"}: "reason" says why it
//      did not converge (null when it did), "start" names the start whose end is the minimum
//      (null when it did not converge); when it did not converge, A..D are the coefficients it
//      started from and the figures and standard errors null, as are the standard errors
//      beyond the formula's p coefficients.
//   2  "r", "A", "B", "C", "G"  (the plane Y = A + B*X1 + C*X2 has no D)
//   3  "r", "A", "B", "C", "D", "G"
//   4  "lags": [{"lag": 0, "r": 1, "error": 0}, ... Count - 4 entries], "mean", "stdDev"
// Each part is built by a function of its own, so that a new key of a formula, say, is added
// in one place.
#include <array>
#include <string>
#include <vector>

#include "batch/Json.h"
#include "model/FormulaComparison.h"
#include "model/Refinement.h"
#include "model/Workspace.h"

namespace fitrex {

// The refinements of formulas 1..21 the document carries (null: none for that formula).
using Refinements = std::array<const RefinementResult*, 21>;

// The whole document for ws.ModelKind ("model" its number ModelNumber), "messages" holding
// `messages`. Model::None gets the head alone. For the regression model, `comparison` (when given) adds each
// formula's "comparison" and `refined` the "refined" of the formulas it holds.
JsonValue ResultsJson(const TWorkspace& ws, const std::vector<std::string>& messages,
                      const FormulaComparison* comparison = nullptr, const Refinements& refined = {});

// Entry k (1..21) of "formulas". "valid" is false for a formula the engine failed to fit:
// its A, B, C, D, r and G are all 0.
JsonValue FormulaJson(const TWorkspace& ws, int formula, const FormulaComparison* comparison = nullptr,
                      const RefinementResult* refined = nullptr);

// The "comparison" of one formula and the "refined" of a refinement.
JsonValue ComparisonJson(const FormulaFigures& figures);
JsonValue RefinedJson(const RefinementResult& refined);

// Entry k (1..Count - 4) of "lags": lag k - 1 with its r and error.
JsonValue LagJson(const TWorkspace& ws, int element);

} // namespace fitrex
