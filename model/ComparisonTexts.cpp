/*
 * Turns finished fit figures into the strings shown around the comparison table. Callers pass the
 * linearised comparison and, where there is one, a refined result by pointer; a null pointer
 * selects the linearised wording or leaves the refined cells empty. Formula numbers start at 1, so
 * 0 can stand for no formula, and arrays by formula are indexed with the number minus one.
 * Measured() is tested before a formula's estimates and figures in y are read; an excluded formula
 * gets its reason as text instead.
 */
#include "model/ComparisonTexts.h"

#include "core/NumberText.h"
#include "engine/FormulaCatalogue.h"
#include "model/ResultsTable.h"

namespace fitrex {

std::string ComparisonSummary(const FormulaComparison& comparison, std::string_view arrayName)
{
    const int excluded = ExcludedFormulaCount(comparison);
    std::string summary = "Массив «" + std::string(arrayName) + "», n = " + IntToText(comparison.n);
    if (excluded > 0)
        summary += ", исключено формул: " + IntToText(excluded);
    summary += ".";
    // The results table's habit, the largest r, against the rank: say so when they differ.
    int highestR = 0;
    // Zero stands for no formula yet, so the first measured one is taken without looking up Of(0).
    // The comparison is strict: with r of 0.97, 0.99 and 0.99 the second formula stays, and a tie
    // does not move the choice.
    for (const FormulaFigures& f : comparison.formulas)
        if (f.Measured() && (highestR == 0 || f.r > comparison.Of(highestR).r))
            highestR = f.formula;
    if (comparison.best != 0) {
        summary += " Лучшая по AICc — №" + IntToText(comparison.best);
        if (highestR != 0 && highestR != comparison.best)
            summary += "; наибольший r в таблице результатов — у №" + IntToText(highestR)
                       + ", но в единицах y с учетом числа коэффициентов она уступает";
        summary += ".";
    }
    summary += "\nВсе показатели — в единицах y по коэффициентам таблицы результатов; ранг — по AICc "
               "(меньше — лучше), ΔAICc — отставание от лучшей формулы.";
    return summary;
}

std::string RefinedComparisonSummary(const FormulaComparison& comparison, const RefinedComparison& refined,
                                     std::string_view arrayName)
{
    std::string summary;
    // The line break goes before every line but the first, so the heads "a" and "b" give "a." and
    // "b." on two lines with no break at the end.
    for (const std::string& line : RefinedComparisonHead(comparison, refined, arrayName))
        summary += (summary.empty() ? "" : "\n") + line + ".";
    return summary;
}

namespace {

constexpr std::string_view kAiccTip = "Критерий Акаике с поправкой на малую выборку: меньше — лучше";
constexpr std::string_view kCoefficientCountTip = "Число коэффициентов формулы";

// Spreads (column, tip) pairs over an array indexed by column; a column not listed keeps an empty
// view. The views own nothing, so tips must be string literals or other text of static lifetime,
// and each column must lie below Columns.
template <std::size_t Columns>
constexpr std::array<std::string_view, Columns> Tips(std::initializer_list<std::pair<int, std::string_view>> tips)
{
    std::array<std::string_view, Columns> all{};
    for (const auto& [column, tip] : tips)
        all[static_cast<std::size_t>(column)] = tip;
    return all;
}

} // namespace

const std::array<std::string_view, kComparisonColumnCount> ComparisonHeaderTips = Tips<kComparisonColumnCount>({
    {kCompareAdjR2, "Скорректированный R²"},
    {kCompareAicc, kAiccTip},
    {kCompareDeltaAicc, "AICc минус наименьший AICc"},
    {kCompareTableR, "Коэф.коррел. r из таблицы результатов"},
    {kCompareCoefficientCount, kCoefficientCountTip},
});

const std::array<std::string_view, kRefinedColumnCount> RefinedComparisonHeaderTips = Tips<kRefinedColumnCount>({
    {kRefinedRank, "Ранг по AICc уточненных подгонок (метод наименьших квадратов в y)"},
    {kRefinedAicc, kAiccTip},
    {kRefinedDeltaAicc, "AICc минус наименьший AICc уточненных подгонок"},
    {kRefinedLinearisedRank, "Ранг по линеаризованной подгонке (коэффициенты таблицы результатов)"},
    {kRefinedCoefficientCount, kCoefficientCountTip},
});

ComparisonRowMark ComparisonRowMarkOf(const FormulaFigures& f, const RefinedComparison* refined)
{
    // An empty optional compares unequal to 1, so a formula without a rank falls through to the
    // checks below.
    const std::optional<int> rank = refined ? refined->ranking.rank[static_cast<std::size_t>(f.formula - 1)] : f.rank;
    if (rank == 1)
        return {RowStanding::Best, refined ? "Лучшая по AICc уточненных подгонок" : "Лучшая по AICc"};
    // Exclusion is tested before a missing refined rank, so an excluded formula shows its reason
    // rather than a message of the refinement.
    if (!f.Measured())
        return {RowStanding::Unranked, "Исключена: " + f.excludedReason};
    if (refined && !rank)
        return {RowStanding::Unranked, refined->Of(f.formula).message};
    return {};
}

std::vector<FormulaDetailRow> FormulaDetailRows(const FormulaFigures& f, const RefinementResult* refined, char sep)
{
    std::vector<FormulaDetailRow> rows;
    if (!f.Measured())
        return rows;
    for (int j = 0; j < f.coefficientCount; ++j) {
        const auto slot = static_cast<std::size_t>(j);
        const CoefficientEstimate& e = f.estimates[slot];
        FormulaDetailRow row{std::string(kCoefficientNames[slot]),
                             {SignificantText(e.value, 8, sep), SignificantText(e.stdErr, 4, sep),
                              IntervalText(e.lower, e.upper, sep), "", ""}};
        if (refined) {
            const RefinedCoefficientText text = RefinedCoefficientTextOf(*refined, j, sep);
            row.cells[3] = text.value;
            row.cells[4] = text.stdErr;
        }
        rows.push_back(std::move(row));
    }
    const YFigureTexts linearised = YFigureTextsOf(*f.inY, sep);
    // Left as constructed when there is no refinement, so the loop below can index both sets of
    // figures alike.
    YFigureTexts inY;
    if (refined)
        inY = YFigureTextsOf(refined->inY, sep);
    for (std::size_t i = 0; i < kYFigureNames.size(); ++i)
        rows.push_back({std::string(kYFigureNames[i]), {linearised[i], "", "", inY[i], ""}});
    return rows;
}

std::string FormulaDetailsTitle(const FormulaFigures& f)
{
    return "Формула " + std::string(FormulaLabels[static_cast<std::size_t>(f.formula - 1)]);
}

std::string FormulaDetailsNote(const FormulaComparison& comparison, int formula, const RefinementResult* refined,
                               const RefinedComparison* allRefined, char sep)
{
    const FormulaFigures& f = comparison.Of(formula);
    if (!f.Measured())
        return "Формула исключена: " + f.excludedReason + ".";
    std::string note;
    // A t of zero leaves the interval sentence out. ν is the number of points less the
    // coefficients: n = 9 with 3 coefficients gives ν = 6.
    if (f.studentT)
        note = "95 % интервал: значение ± t·ст. ошибка, t = " + SignificantText(f.studentT, 6, sep) + " (ν = "
               + IntToText(comparison.n - f.coefficientCount) + ")";
    if (catalogue::FormulaOf(formula).ReportsExpOfIntercept())
        note += "; для A: exp(ln A ± t·ст. ошибка ln A)";
    if (!note.empty())
        note += ". ";
    note += "Ошибки и интервалы — линеаризованной подгонки";
    if (LinearisedFitIsLeastSquaresInY(formula))
        note += " (для этой формулы она и есть метод наименьших квадратов в y)";
    note += refined ? "; уточнение в Y: метод наименьших квадратов в y, " + MinimumText(*refined, sep) + ", "
                          + IntToText(refined->evaluations) + " вычислений. Таблица результатов не меняется."
                    : ".";
    // Reached when no refinement of this formula was passed in although all were refined: the
    // message then tells why there is none. It follows the full stop placed above.
    if (!refined && allRefined && !allRefined->Of(formula).converged)
        note += " " + allRefined->Of(formula).message;
    return note;
}

} // namespace fitrex
