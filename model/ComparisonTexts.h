#pragma once
// The comparison window's texts beside its table: the summary above it, the tips of its
// headings and rows, and the details of the selected formula. The window only puts them into
// widgets; fitrex-batch --compare prints the same figures through the same row and figure
// texts (model/ComparisonTable.h). Numbers carry the decimal separator passed in.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/ComparisonTable.h"
#include "model/FormulaComparison.h"
#include "model/Refinement.h"

namespace fitrex {

// The label above the linearised comparison, two lines: "Массив «…», n = 9, исключено формул: 3.
// Лучшая по AICc — №6." (the count only when some are excluded; beside the best, the formula
// with the largest r of the results table where that is another one), then how the figures are
// made. ComparisonTextLines gives the same facts as a terminal's head.
std::string ComparisonSummary(const FormulaComparison& comparison, std::string_view arrayName);

// The label above the refined ranking: the lines of RefinedComparisonHead, each ended by ".".
std::string RefinedComparisonSummary(const FormulaComparison& comparison, const RefinedComparison& refined,
                                     std::string_view arrayName);

// The tips of the table's headings; empty where the heading says it all.
extern const std::array<std::string_view, kComparisonColumnCount> ComparisonHeaderTips;
extern const std::array<std::string_view, kRefinedColumnCount> RefinedComparisonHeaderTips;

// How a row of the table stands: the best one (marked), an unranked one (greyed: excluded, or
// in the refined ranking not refined) or another, with the tip the row's cells carry.
enum class RowStanding { Other, Best, Unranked };
struct ComparisonRowMark {
    RowStanding standing = RowStanding::Other;
    std::string tip;
};
// `refined` is the "Уточнить все" of the table when it shows the refined ranking, else null.
ComparisonRowMark ComparisonRowMarkOf(const FormulaFigures& figures, const RefinedComparison* refined);

// The details table beside the plot: a heading per column, then per coefficient its value,
// standard error and 95 % interval from the linearised fit and the refined value and standard
// error, then SSE, S, R² and AICc of both fits. An excluded formula has no rows; without a
// refinement its cells are empty.
inline constexpr std::array<std::string_view, 6> kFormulaDetailHeaders{
    "", "Линеаризация", "Ст. ошибка", "95 % интервал", "Уточнение в Y", "Ст. ошибка"};
struct FormulaDetailRow {
    std::string name;
    std::array<std::string, 5> cells;
};
std::vector<FormulaDetailRow> FormulaDetailRows(const FormulaFigures& figures, const RefinementResult* refined,
                                                char decimalSeparator);

// "Формула №12  y=A+B*x+C*x^2": the title of the details.
std::string FormulaDetailsTitle(const FormulaFigures& figures);

// The note under the details: how the interval is made (t and its degrees of freedom), which
// fit the errors are of, the refinement's minimum and effort, or why "Уточнить все" could not
// refine the formula; for an excluded formula, why it was excluded. `allRefined` is null
// before "Уточнить все".
std::string FormulaDetailsNote(const FormulaComparison& comparison, int formula, const RefinementResult* refined,
                               const RefinedComparison* allRefined, char decimalSeparator);

} // namespace fitrex
