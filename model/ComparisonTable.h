#pragma once
// The comparison of the formulas as texts: the table the comparison window shows and the
// clipboard takes, and the texts of one formula's details. Numbers carry the decimal separator
// passed in (the workspace's); a figure that is undefined reads "—".
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/CellBlock.h"
#include "model/FormulaComparison.h"
#include "model/Refinement.h"

namespace fitrex {

enum ComparisonColumn {
    kCompareRank,
    kCompareFormula,
    kCompareCoefficientCount,
    kCompareSse,
    kCompareS,
    kCompareR2,
    kCompareAdjR2,
    kCompareAicc,
    kCompareDeltaAicc,
    kCompareTableR,
    kCompareNote,
    kComparisonColumnCount
};

// "Ранг", "Уравнение связи", "p", "SSE", "S", "R²", "R² скорр.", "AICc", "ΔAICc", "r",
// "Примечание".
extern const std::array<std::string_view, kComparisonColumnCount> ComparisonHeaders;

inline constexpr std::string_view kUndefinedFigure = "—";

// The row of one formula: rank, the results table's label, p, SSE, S, R², adjusted R², AICc,
// AICc above the best, the results table's r (three decimals) and a note (the best formula's
// mark, or why the formula was excluded).
std::array<std::string, kComparisonColumnCount> ComparisonRow(const FormulaFigures& figures, char decimalSeparator);

// The heading row and the rows of the formulas in `order` (numbers 1..21; others are left out).
CellBlock ComparisonBlock(const FormulaComparison& comparison, std::span<const int> order, char decimalSeparator);

// ComparisonBlock with cells separated by tabs and lines ended by "\n": what a spreadsheet
// pastes into columns.
std::string ComparisonTabText(const FormulaComparison& comparison, std::span<const int> order, char decimalSeparator);

// The formulas in the order of the rank, the excluded ones after them by number: the order the
// comparison is shown in first.
std::vector<int> RankOrder(const FormulaComparison& comparison);

// The comparison as plain text, for a terminal or a file: a head naming the data, the AICc
// convention, then the table in the order of the rank with its columns aligned (numbers to the
// right). Lines without line ends.
std::vector<std::string> ComparisonTextLines(const FormulaComparison& comparison, std::string_view arrayName,
                                             char decimalSeparator);

// A refinement in y as plain text: the refined coefficients with their standard errors and the
// figures in y beside the linearised fit's; for one that did not converge, its message.
std::vector<std::string> RefinementTextLines(const FormulaComparison& comparison, const RefinementResult& refined,
                                             char decimalSeparator);

// A figure with `digits` significant digits, trailing zeros dropped, in the exponent form of
// the program's number texts ("1,23457E10", "5E-7") when its decimal exponent is below -4 or at
// least `digits`; "—" when it is empty or not finite.
std::string SignificantText(std::optional<double> value, int digits, char decimalSeparator);

// A figure with a fixed number of decimals ("0,998726"); "—" when empty or not finite.
std::string FixedText(std::optional<double> value, int decimals, char decimalSeparator);

// R² or the adjusted R²: six decimals; a fit far worse than the mean (|R²| >= 1000) in the
// significant form, so that the cell stays narrow.
std::string R2Text(std::optional<double> value, char decimalSeparator);

// "[lower; upper]" with six significant digits each; "—" when either is missing.
std::string IntervalText(std::optional<double> lower, std::optional<double> upper, char decimalSeparator);

// The letters of the coefficients, "A".."D".
inline constexpr std::array<std::string_view, 4> kCoefficientNames{"A", "B", "C", "D"};

} // namespace fitrex
