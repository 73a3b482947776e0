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

// "Уточнить все": the table ranked by the AICc of the refined fits, with the linearised fit's
// SSE, AICc and rank beside them.
enum RefinedColumn {
    kRefinedRank,
    kRefinedFormula,
    kRefinedCoefficientCount,
    kRefinedSse,
    kRefinedS,
    kRefinedR2,
    kRefinedAicc,
    kRefinedDeltaAicc,
    kRefinedLinearisedSse,
    kRefinedLinearisedAicc,
    kRefinedLinearisedRank,
    kRefinedNote,
    kRefinedColumnCount
};

// "Ранг", "Уравнение связи", "p", "SSE уточн.", "S уточн.", "R² уточн.", "AICc уточн.",
// "ΔAICc уточн.", "SSE линеар.", "AICc линеар.", "Ранг линеар.", "Примечание".
extern const std::array<std::string_view, kRefinedColumnCount> RefinedComparisonHeaders;

// The row of one formula: its rank among the refined fits, label, p, the refined fit's SSE, S,
// R², AICc and AICc above the best, the linearised fit's SSE, AICc and rank, and a note (the
// best one's mark, the start its minimum was reached from where it is not the linearised fit,
// why a refinement did not converge or why the formula was excluded). A formula whose
// refinement did not converge has no refined figures and no rank.
std::array<std::string, kRefinedColumnCount> RefinedComparisonRow(const FormulaFigures& figures,
                                                                  const RefinedComparison& refined, char decimalSeparator);

// The refined fits by their rank, then those that did not converge by the linearised rank, then
// the excluded ones by number.
std::vector<int> RefinedRankOrder(const FormulaComparison& comparison, const RefinedComparison& refined);

// The heading row and the rows of `order` as cells, as ComparisonBlock.
CellBlock RefinedComparisonBlock(const FormulaComparison& comparison, const RefinedComparison& refined,
                                 std::span<const int> order, char decimalSeparator);
// The heading row and the rows of `order`, tab-separated, as ComparisonTabText.
std::string RefinedComparisonTabText(const FormulaComparison& comparison, const RefinedComparison& refined,
                                     std::span<const int> order, char decimalSeparator);

// The head of the refined ranking: the data and how many formulas were excluded or not
// refined, how the figures were made, which formula is best (and which was by the linearised
// fits). Lines without line ends.
std::vector<std::string> RefinedComparisonHead(const FormulaComparison& comparison, const RefinedComparison& refined,
                                               std::string_view arrayName);

// The refined ranking as plain text, as ComparisonTextLines: its head, a blank line, then the
// table by rank.
std::vector<std::string> RefinedComparisonTextLines(const FormulaComparison& comparison,
                                                    const RefinedComparison& refined, std::string_view arrayName,
                                                    char decimalSeparator);

// A refinement in y as plain text: the refined coefficients with their standard errors, the
// figures in y beside the linearised fit's, and the start the minimum was reached from with
// the test it passed; for one that did not converge, its message.
std::vector<std::string> RefinementTextLines(const FormulaComparison& comparison, const RefinementResult& refined,
                                             char decimalSeparator);

// Where a converged refinement found its minimum and the test it passed: "минимум от начала
// «линеаризация» (проверено начал: 7), масштабированный градиент 1,2E-15 ≤ 1E-10".
std::string MinimumText(const RefinementResult& refined, char decimalSeparator);

// The figures below are the number forms of core/NumberText.h with "—" for a figure that is
// undefined.

// A figure with `digits` significant digits (FormatSignificant: "1,23457E10", "5E-7",
// "0,00078297"); "—" when it is empty or not finite.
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

// How many formulas the comparison excluded.
int ExcludedFormulaCount(const FormulaComparison& comparison);

// The figures in y of one fit as the comparison shows them, in the order of kYFigureNames:
// SSE and S with six significant digits, R² as R2Text, AICc with two decimals.
inline constexpr std::array<std::string_view, 4> kYFigureNames{"SSE", "S", "R²", "AICc"};
using YFigureTexts = std::array<std::string, kYFigureNames.size()>;
YFigureTexts YFigureTextsOf(const YFigures& figures, char decimalSeparator);

// Coefficient `index` (0 = A) of a refinement: its value with eight significant digits and its
// standard error with four.
struct RefinedCoefficientText {
    std::string value;
    std::string stdErr;
};
RefinedCoefficientText RefinedCoefficientTextOf(const RefinementResult& refined, int index, char decimalSeparator);

} // namespace fitrex
