/*
 * Turns the figures of the formula fits into text, in layers: number helpers write single figures,
 * row builders place them into cells by column, and block, tab and line builders gather the rows.
 * The layers come twice, for the linearised fits alone and for the refined fits with the
 * linearised ones beside them. Order functions supply formula numbers to the plain-text tables,
 * while the block and tab builders take their order from the caller. Nothing is kept between
 * calls; the only shared data are the constant heading tables, whose positions must agree with the
 * column enumerations.
 */
#include "model/ComparisonTable.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "model/ResultsTable.h"

namespace fitrex {

// Rows are filled through the ComparisonColumn enumerators but headings are read by plain index,
// so these texts must stand in the enumerators' order. Moving a column means changing both places
// together.
const std::array<std::string_view, kComparisonColumnCount> ComparisonHeaders = {
    "Ранг", "Уравнение связи", "p", "SSE", "S", "R²", "R² скорр.", "AICc", "ΔAICc", "r", "Примечание",
};

namespace {

// The width of a text on a terminal: one column per code point (the table's texts are Latin,
// Cyrillic and a few signs, all one column wide).
std::size_t ColumnsOf(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so one byte is counted
    // per character: "R²" takes three bytes and gives 2. With size() instead, Cyrillic cells would
    // look about twice as wide as they are and the columns would drift.
    std::size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Rows as lines with their columns aligned: texts to the left, numbers to the right, two
// blanks between columns, no blank at a line's end.
template <std::size_t Columns>
std::vector<std::string> AlignedLines(const std::vector<std::array<std::string, Columns>>& rows,
                                      const std::array<bool, Columns>& left)
{
    // A first pass finds the widest cell of each column over all rows. The callers put the heading
    // in as the first row, so it takes part in the widths too.
    std::array<std::size_t, Columns> widths{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < Columns; ++c)
            widths[c] = std::max(widths[c], ColumnsOf(row[c]));
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < Columns; ++c) {
            // The subtraction is unsigned but cannot wrap, because widths[c] is the maximum over
            // these same cells.
            const std::size_t pad = widths[c] - ColumnsOf(row[c]);
            if (c > 0)
                line += "  ";
            if (!left[c])
                line += std::string(pad, ' ');
            line += row[c];
            if (left[c] && c + 1 < Columns)
                line += std::string(pad, ' ');
        }
        // A left-aligned last column gets no padding, but the two separating blanks before it
        // remain when its cell is empty, as with an empty note. They are removed here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

template <class Cells>
void AppendTabLine(std::string& text, const Cells& cells)
{
    // Tabs stand between cells only, so an empty last cell still leaves its tab and every row
    // keeps the same number of columns. Cells go in unquoted: one holding a tab or a line end
    // would shift the columns.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            text += '\t';
        text += cells[c];
    }
    text += '\n';
}

std::string TrimmedLeft(std::string text)
{
    // FormatField pads to its field width, which a cell does not want: " 0.998" becomes "0.998". A
    // text of blanks alone becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

std::string MinimumText(const RefinementResult& refined, char sep)
{
    // Meant for a converged result; RefinementTextLines returns before calling it for any other.
    // Without a winner the phrase naming the start is left out and the rest still reads as a
    // sentence.
    std::string text = "минимум";
    if (refined.winner)
        text += " от начала «" + std::string(StartName(*refined.winner)) + "»";
    text += " (проверено начал: " + IntToText(refined.startsTried) + "), масштабированный градиент " +
            SignificantText(refined.gradient, 2, sep) + " ≤ " + SignificantText(refined.gradientBound, 2, sep);
    return text;
}

std::string SignificantText(std::optional<double> value, int digits, char decimalSeparator)
{
    if (!value || !std::isfinite(*value))
        return std::string(kUndefinedFigure);
    return FormatSignificant(*value, digits, decimalSeparator);
}

std::string FixedText(std::optional<double> value, int decimals, char decimalSeparator)
{
    if (!value || !std::isfinite(*value))
        return std::string(kUndefinedFigure);
    return FormatFixed(*value, 0, decimals, decimalSeparator);
}

std::string R2Text(std::optional<double> value, char decimalSeparator)
{
    // The sign is ignored, so -2500 takes the significant form while -0.5 stays "-0.500000" (with
    // the separator passed in). An infinite value goes the first way, an empty one or NaN the
    // second, and both ways end in "—".
    if (value && std::fabs(*value) >= 1000)
        return SignificantText(value, 6, decimalSeparator);
    return FixedText(value, 6, decimalSeparator);
}

std::string IntervalText(std::optional<double> lower, std::optional<double> upper, char decimalSeparator)
{
    // One missing bound drops the whole interval. A bound that is present but not finite keeps the
    // brackets and shows "—" in its place.
    if (!lower || !upper)
        return std::string(kUndefinedFigure);
    return "[" + SignificantText(lower, 6, decimalSeparator) + "; " + SignificantText(upper, 6, decimalSeparator) + "]";
}

int ExcludedFormulaCount(const FormulaComparison& comparison)
{
    int excluded = 0;
    for (const FormulaFigures& f : comparison.formulas)
        excluded += !f.Measured();
    return excluded;
}

YFigureTexts YFigureTextsOf(const YFigures& m, char sep)
{
    // The order is that of kYFigureNames, since RefinementTextLines pairs names and texts by
    // index.
    return {SignificantText(m.sse, 6, sep), SignificantText(m.s, 6, sep), R2Text(m.r2, sep), FixedText(m.aicc, 2, sep)};
}

RefinedCoefficientText RefinedCoefficientTextOf(const RefinementResult& refined, int index, char sep)
{
    const std::array<double, 4> values{refined.coefficients.A, refined.coefficients.B, refined.coefficients.C,
                                       refined.coefficients.D};
    // The index is not checked and must lie in 0..3. The same slot picks the value and its
    // standard error, so both arrays run A, B, C, D.
    const auto slot = static_cast<std::size_t>(index);
    return {SignificantText(values[slot], 8, sep), SignificantText(refined.stdErr[slot], 4, sep)};
}

std::array<std::string, kComparisonColumnCount> ComparisonRow(const FormulaFigures& f, char sep)
{
    std::array<std::string, kComparisonColumnCount> row;
    // Labels are indexed from 0 and formulas numbered from 1. The number must already be valid: 0
    // would turn into a huge index. ComparisonBlock tests it before asking for a row.
    row[kCompareFormula] = std::string(FormulaLabels[static_cast<std::size_t>(f.formula - 1)]);
    row[kCompareCoefficientCount] = IntToText(f.coefficientCount);
    // The results table's r as it shows it, three decimals.
    row[kCompareTableR] = TrimmedLeft(FormatField("%6.3f", f.r, sep));
    // Returning here keeps the dereference of inY below to measured formulas. An excluded one
    // still shows its label, p and r, and its note gives the reason.
    if (!f.Measured()) {
        for (int c : {kCompareRank, kCompareSse, kCompareS, kCompareR2, kCompareAdjR2, kCompareAicc, kCompareDeltaAicc})
            row[static_cast<std::size_t>(c)] = std::string(kUndefinedFigure);
        row[kCompareNote] = "исключена: " + f.excludedReason;
        return row;
    }
    const YFigures& m = *f.inY;
    // Being measured does not imply having a rank, so the rank is tested separately.
    row[kCompareRank] = f.rank ? IntToText(*f.rank) : std::string(kUndefinedFigure);
    row[kCompareSse] = SignificantText(m.sse, 6, sep);
    row[kCompareS] = SignificantText(m.s, 6, sep);
    row[kCompareR2] = R2Text(m.r2, sep);
    row[kCompareAdjR2] = R2Text(m.adjR2, sep);
    row[kCompareAicc] = FixedText(m.aicc, 2, sep);
    row[kCompareDeltaAicc] = FixedText(f.deltaAicc, 2, sep);
    // An empty rank compares unequal to 1, so no separate test is needed; the note then stays
    // empty.
    if (f.rank == 1)
        row[kCompareNote] = "лучшая по AICc";
    return row;
}

CellBlock ComparisonBlock(const FormulaComparison& comparison, std::span<const int> order, char sep)
{
    CellBlock block;
    // The heading comes first even when `order` is empty or holds no valid number. A number
    // repeated in `order` gives a repeated row.
    block.emplace_back(ComparisonHeaders.begin(), ComparisonHeaders.end());
    for (int formula : order)
        if (IsFormulaNumber(formula)) {
            const auto row = ComparisonRow(comparison.Of(formula), sep);
            block.emplace_back(row.begin(), row.end());
        }
    return block;
}

std::string ComparisonTabText(const FormulaComparison& comparison, std::span<const int> order, char sep)
{
    std::string text;
    for (const auto& cells : ComparisonBlock(comparison, order, sep))
        AppendTabLine(text, cells);
    return text;
}

} // namespace fitrex

namespace fitrex {

std::vector<int> RankOrder(const FormulaComparison& comparison)
{
    std::vector<int> order;
    for (const FormulaFigures& f : comparison.formulas)
        order.push_back(f.formula);
    // Ranked formulas come before unranked ones. Two unranked ones compare as equal, and the
    // stable sort leaves them in the order of comparison.formulas. With formula 3 ranked 2,
    // formula 5 unranked and formula 8 ranked 1, the result is 8, 3, 5.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::optional<int> ra = comparison.Of(a).rank, rb = comparison.Of(b).rank;
        // Once this test is passed, either both ranks exist or neither does, so checking ra alone
        // below is enough to read both.
        if (ra.has_value() != rb.has_value())
            return ra.has_value();
        return ra && *ra < *rb;
    });
    return order;
}

std::vector<std::string> ComparisonTextLines(const FormulaComparison& comparison, std::string_view arrayName,
                                             char sep)
{
    std::vector<std::string> lines;
    lines.push_back("Сравнение формул: массив «" + std::string(arrayName) + "», n = " + IntToText(comparison.n)
                    + ", исключено формул: " + IntToText(ExcludedFormulaCount(comparison)));
    lines.push_back("Показатели в единицах y по коэффициентам таблицы результатов; ранг по AICc = n·ln(SSE/n) + 2k + "
                    "2k(k + 1)/(n − k − 1), k = p + 1 (меньше — лучше)");
    lines.emplace_back();

    std::vector<std::array<std::string, kComparisonColumnCount>> rows;
    std::array<std::string, kComparisonColumnCount> heading;
    std::array<bool, kComparisonColumnCount> left{};
    for (int c = 0; c < kComparisonColumnCount; ++c)
        heading[static_cast<std::size_t>(c)] = std::string(ComparisonHeaders[static_cast<std::size_t>(c)]);
    // The other columns keep false from the initialisation and are aligned to the right.
    left[kCompareFormula] = left[kCompareNote] = true;
    rows.push_back(heading);
    for (int formula : RankOrder(comparison))
        rows.push_back(ComparisonRow(comparison.Of(formula), sep));
    for (std::string& line : AlignedLines(rows, left))
        lines.push_back(std::move(line));
    return lines;
}

// The order must be that of RefinedColumn, for the same reason as with ComparisonHeaders.
const std::array<std::string_view, kRefinedColumnCount> RefinedComparisonHeaders = {
    "Ранг",        "Уравнение связи", "p",           "SSE уточн.",   "S уточн.",     "R² уточн.",
    "AICc уточн.", "ΔAICc уточн.",    "SSE линеар.", "AICc линеар.", "Ранг линеар.", "Примечание",
};

std::array<std::string, kRefinedColumnCount> RefinedComparisonRow(const FormulaFigures& f, const RefinedComparison& all,
                                                                  char sep)
{
    std::array<std::string, kRefinedColumnCount> row;
    // Each cell starts as "—", and the steps below overwrite what is known, so either early return
    // leaves the right cells undefined. The note is cleared because no remark is shown as an empty
    // cell.
    for (std::string& cell : row)
        cell = std::string(kUndefinedFigure);
    row[kRefinedFormula] = std::string(FormulaLabels[static_cast<std::size_t>(f.formula - 1)]);
    row[kRefinedCoefficientCount] = IntToText(f.coefficientCount);
    row[kRefinedNote].clear();
    if (!f.Measured()) {
        row[kRefinedNote] = "исключена: " + f.excludedReason;
        return row;
    }
    // Filled before the convergence test, so a formula that could not be refined still shows its
    // linearised figures.
    row[kRefinedLinearisedSse] = SignificantText(f.inY->sse, 6, sep);
    row[kRefinedLinearisedAicc] = FixedText(f.inY->aicc, 2, sep);
    if (f.rank)
        row[kRefinedLinearisedRank] = IntToText(*f.rank);
    const RefinementResult& r = all.Of(f.formula);
    if (!r.converged) {
        row[kRefinedNote] = "не уточнена: " + r.reason;
        return row;
    }
    // The ranking's arrays are indexed by formula number minus one.
    const auto slot = static_cast<std::size_t>(f.formula - 1);
    if (all.ranking.rank[slot])
        row[kRefinedRank] = IntToText(*all.ranking.rank[slot]);
    row[kRefinedSse] = SignificantText(r.inY.sse, 6, sep);
    row[kRefinedS] = SignificantText(r.inY.s, 6, sep);
    row[kRefinedR2] = R2Text(r.inY.r2, sep);
    row[kRefinedAicc] = FixedText(r.inY.aicc, 2, sep);
    row[kRefinedDeltaAicc] = FixedText(all.ranking.deltaAicc[slot], 2, sep);
    std::string note;
    if (all.ranking.rank[slot] == 1)
        note = "лучшая по AICc";
    // Only a start other than the linearised fit is worth a remark. The separator is added only
    // after an earlier remark: "лучшая по AICc; начало: …", or "начало: …" alone.
    if (r.winner && *r.winner != RefinementStart::Linearised)
        note += (note.empty() ? "" : "; ") + std::string("начало: ") + std::string(StartName(*r.winner));
    row[kRefinedNote] = note;
    return row;
}

std::vector<int> RefinedRankOrder(const FormulaComparison& comparison, const RefinedComparison& all)
{
    // Group 0: ranked by the refined fits; 1: measured, by the linearised rank; 2: excluded.
    const auto key = [&](int k) {
        // Pairs compare by group first, then by the number within it. Formula 4 with refined rank
        // 2 gives (0, 2), formula 9 with only linearised rank 1 gives (1, 1) and excluded formula
        // 2 gives (2, 2), so the order is 4, 9, 2. A measured formula with neither rank also falls
        // into group 2.
        const std::optional<int> refinedRank = all.ranking.rank[static_cast<std::size_t>(k - 1)];
        const FormulaFigures& f = comparison.Of(k);
        if (refinedRank)
            return std::pair{0, *refinedRank};
        if (f.rank)
            return std::pair{1, *f.rank};
        return std::pair{2, k};
    };
    std::vector<int> order;
    for (int k = 1; k <= 21; ++k)
        order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

CellBlock RefinedComparisonBlock(const FormulaComparison& comparison, const RefinedComparison& all,
                                 std::span<const int> order, char sep)
{
    CellBlock block;
    block.emplace_back(RefinedComparisonHeaders.begin(), RefinedComparisonHeaders.end());
    for (int formula : order)
        if (IsFormulaNumber(formula)) {
            const auto row = RefinedComparisonRow(comparison.Of(formula), all, sep);
            block.emplace_back(row.begin(), row.end());
        }
    return block;
}

std::string RefinedComparisonTabText(const FormulaComparison& comparison, const RefinedComparison& all,
                                     std::span<const int> order, char sep)
{
    std::string text;
    for (const auto& cells : RefinedComparisonBlock(comparison, all, order, sep))
        AppendTabLine(text, cells);
    return text;
}

std::vector<std::string> RefinedComparisonHead(const FormulaComparison& comparison, const RefinedComparison& all,
                                               std::string_view arrayName)
{
    // Only measured formulas can count as not converged, so the two counts never overlap. The
    // short circuit also keeps excluded formulas from being looked up in the refinements.
    int excluded = 0, notConverged = 0;
    for (const FormulaFigures& f : comparison.formulas) {
        excluded += !f.Measured();
        notConverged += f.Measured() && !all.Of(f.formula).converged;
    }
    std::vector<std::string> lines;
    lines.push_back("Сравнение уточненных формул: массив «" + std::string(arrayName) + "», n = " +
                    IntToText(comparison.n) + ", исключено формул: " + IntToText(excluded) +
                    ", не уточнено: " + IntToText(notConverged));
    lines.push_back("Показатели в единицах y по методу наименьших квадратов в y (уточнение от нескольких начал); ранг "
                    "по AICc = n·ln(SSE/n) + 2k + 2k(k + 1)/(n − k − 1), k = p + 1 (меньше — лучше); рядом — "
                    "линеаризация");
    // A best of 0 means that no refined fit is ranked, and the line is dropped. The linearised
    // best is named only when it exists and differs: 7 against 3 names both, 7 against 7 names it
    // once.
    if (all.ranking.best != 0) {
        std::string best = "Лучшая по AICc уточненных подгонок — №" + IntToText(all.ranking.best);
        if (comparison.best != 0 && comparison.best != all.ranking.best)
            best += "; по линеаризации была лучшей №" + IntToText(comparison.best);
        lines.push_back(best);
    }
    return lines;
}

std::vector<std::string> RefinedComparisonTextLines(const FormulaComparison& comparison, const RefinedComparison& all,
                                                    std::string_view arrayName, char sep)
{
    std::vector<std::string> lines = RefinedComparisonHead(comparison, all, arrayName);
    lines.emplace_back();
    std::vector<std::array<std::string, kRefinedColumnCount>> rows;
    std::array<std::string, kRefinedColumnCount> heading;
    std::array<bool, kRefinedColumnCount> left{};
    for (int c = 0; c < kRefinedColumnCount; ++c)
        heading[static_cast<std::size_t>(c)] = std::string(RefinedComparisonHeaders[static_cast<std::size_t>(c)]);
    left[kRefinedFormula] = left[kRefinedNote] = true;
    rows.push_back(heading);
    for (int formula : RefinedRankOrder(comparison, all))
        rows.push_back(RefinedComparisonRow(comparison.Of(formula), all, sep));
    for (std::string& line : AlignedLines(rows, left))
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> RefinementTextLines(const FormulaComparison& comparison, const RefinementResult& refined,
                                             char sep)
{
    std::vector<std::string> lines;
    // The number is used below as an index to the labels, so a result without a valid formula
    // gives no lines at all.
    if (!IsFormulaNumber(refined.formula))
        return lines;
    lines.push_back("Уточнение в Y, формула " + std::string(FormulaLabels[static_cast<std::size_t>(refined.formula - 1)])
                    + ":");
    if (!refined.converged) {
        lines.push_back("  " + refined.message);
        return lines;
    }
    const FormulaFigures& f = comparison.Of(refined.formula);
    // The count bounds the index passed to RefinedCoefficientTextOf and that of kCoefficientNames,
    // so it must not exceed 4.
    for (int j = 0; j < f.coefficientCount; ++j) {
        const RefinedCoefficientText text = RefinedCoefficientTextOf(refined, j, sep);
        lines.push_back("  " + std::string(kCoefficientNames[static_cast<std::size_t>(j)]) + " = " + text.value + " ± "
                        + text.stdErr);
    }
    // "SSE = …, S = …, R² = …, AICc = …"
    const auto figures = [sep](const YFigures& m) {
        const YFigureTexts texts = YFigureTextsOf(m, sep);
        std::string line;
        for (std::size_t i = 0; i < texts.size(); ++i)
            line += (i > 0 ? ", " : "") + std::string(kYFigureNames[i]) + " = " + texts[i];
        return line;
    };
    lines.push_back("  " + figures(refined.inY));
    // The linearised figures exist only for a measured formula; otherwise this line is left out
    // and the refined figures stand alone.
    if (f.Measured())
        lines.push_back("  линеаризация: " + figures(*f.inY));
    lines.push_back("  " + MinimumText(refined, sep));
    return lines;
}

} // namespace fitrex
