// The comparison window's texts beside its table, under both decimal separators, against texts
// written out here: the summary of the linearised comparison and of the refined ranking, the
// marks of the rows, and the details of a formula before and after its refinement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ComparisonTexts.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::WithSeparator;

// Formula 6 measured and ranked first, formula 2 measured second with the larger r of the
// results table, formula 13 excluded, the other 18 neither fitted nor measured; n = 9.
FormulaComparison Fixture()
{
    FormulaComparison c;
    // With two coefficients this leaves 7 degrees of freedom, the ν the note test expects.
    c.n = 9;
    for (int k = 1; k <= 21; ++k)
        c.formulas[k - 1].formula = k;
    FormulaFigures& six = c.formulas[5];
    six.coefficientCount = 2;
    six.fitted = true;
    six.r = 0.99996;
    six.inY = YFigures{{}, 4.2913e-06, 0.00078297, 0.999999912, 0.999999899, -120.2053};
    six.rank = 1;
    six.deltaAicc = 0.0;
    six.estimates[0] = {1.5, 0.025, 1.45, 1.55};
    // Each estimate is value, standard error, lower and upper end. The ends are set by hand: 0.5 ±
    // 2.3646·0.00125 would be about 0.497 and 0.503. The tests thus check how figures reach the
    // texts, not how they are computed.
    six.estimates[1] = {0.5, 0.00125, 0.49, 0.51};
    six.studentT = 2.364624252;
    FormulaFigures& two = c.formulas[1];
    two.coefficientCount = 2;
    two.fitted = true;
    // Larger than the 0.99996 of formula 6 although this one ranks second, which brings out the
    // summary's remark about the largest r.
    two.r = 0.99999;
    two.inY = YFigures{{}, 0.5, 0.25, 0.9, 0.88, -20};
    two.rank = 2;
    // The value is known but its error and interval are not, so the details must show dashes
    // beside it. studentT is left unset too, and the note then has no interval sentence.
    two.estimates[0] = {2, std::nullopt, std::nullopt, std::nullopt};
    two.estimates[1] = {-0.125, std::nullopt, std::nullopt, std::nullopt};
    FormulaFigures& thirteen = c.formulas[12];
    thirteen.coefficientCount = 3;
    thirteen.excludedReason = "расчетное y² ≤ 0 в строке 2";
    c.best = 6;
    return c;
}

// A converged refinement of formula 6, used alone by the details tests and as one entry of the
// full set in AllRefined().
RefinementResult RefinedSix()
{
    RefinementResult r;
    r.formula = 6;
    r.converged = true;
    // There are four slots for coefficients and formula 6 uses two; the rest are zero here and
    // have no standard error below.
    r.coefficients = {1.523456789, 0.4987654321, 0, 0};
    r.stdErr = {0.0123456, 0.000456789, std::nullopt, std::nullopt};
    r.inY = YFigures{{}, 1.5e-06, 0.0005, 0.99999996, 0.99999995, -125.5};
    r.winner = RefinementStart::Weighted;
    r.startsTried = 7;
    r.evaluations = 345;
    r.gradient = 1.2e-15;
    // The note prints the gradient against this bound, as 1.2E-15 ≤ 1E-10.
    r.gradientBound = 1e-10;
    return r;
}

// "Уточнить все" over the fixture: 6 refined and first, 2 not refined.
RefinedComparison AllRefined()
{
    RefinedComparison all;
    for (int k = 1; k <= 21; ++k)
        all.results[k - 1].formula = k;
    all.results[5] = RefinedSix();
    // This full sentence, not the shorter reason field, is what the row's tip and the details note
    // repeat.
    all.results[1].message = "Уточнение в Y формулы №2 не сошлось. Прежние значения не изменены.";
    all.ranking.rank[5] = 1;
    all.ranking.best = 6;
    return all;
}

class ComparisonTextsTest : public ::testing::TestWithParam<char> {
protected:
    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }
};

// A plain TEST is enough, since the summary holds no decimal numbers and takes no separator.
TEST(ComparisonTexts, SummaryNamesTheDataTheBestAndTheLargestR)
{
    const std::string convention = "\nВсе показатели — в единицах y по коэффициентам таблицы результатов; ранг — по "
                                   "AICc (меньше — лучше), ΔAICc — отставание от лучшей формулы.";
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*change)(FormulaComparison&);
        std::string summary;
    };
    // The count of excluded formulas goes by missing figures in y: 21 less the two measured ones
    // gives 19. The remark on the largest r appears just when another formula than the best holds
    // it, and without a best formula the whole sentence goes.
    const Case cases[] = {
        {"the best is not the largest r", [](FormulaComparison&) {},
         "Массив «Массив_01», n = 9, исключено формул: 19. Лучшая по AICc — №6; наибольший r в таблице результатов "
         "— у №2, но в единицах y с учетом числа коэффициентов она уступает."},
        {"the best has the largest r", [](FormulaComparison& c) { c.formulas[1].r = 0.5; },
         "Массив «Массив_01», n = 9, исключено формул: 19. Лучшая по AICc — №6."},
        {"none is ranked", [](FormulaComparison& c) { c.best = 0; },
         "Массив «Массив_01», n = 9, исключено формул: 19."},
        {"none is excluded",
         [](FormulaComparison& c) {
             // Filling in the missing figures brings the excluded count to zero even though
             // formula 13 keeps its excludedReason.
             for (FormulaFigures& f : c.formulas)
                 if (!f.inY)
                     f.inY = YFigures{{}, 1, 1, 0, 0, 0};
         },
         "Массив «Массив_01», n = 9. Лучшая по AICc — №6; наибольший r в таблице результатов — у №2, но в единицах "
         "y с учетом числа коэффициентов она уступает."},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so that one case's change doesn't leak into the next.
        FormulaComparison comparison = Fixture();
        c.change(comparison);
        EXPECT_EQ(ComparisonSummary(comparison, "Массив_01"), c.summary + convention) << c.what;
    }
}

TEST(ComparisonTexts, RefinedSummaryIsTheHeadOfTheRefinedRankingLineByLine)
{
    FormulaComparison c = Fixture();
    // Moves the linearised best away from the refined best, №6, so that the last line has to name
    // both.
    c.best = 2;
    EXPECT_EQ(RefinedComparisonSummary(c, AllRefined(), "Массив_01"),
              "Сравнение уточненных формул: массив «Массив_01», n = 9, исключено формул: 19, не уточнено: 1.\n"
              "Показатели в единицах y по методу наименьших квадратов в y (уточнение от нескольких начал); ранг по "
              "AICc = n·ln(SSE/n) + 2k + 2k(k + 1)/(n − k − 1), k = p + 1 (меньше — лучше); рядом — линеаризация.\n"
              "Лучшая по AICc уточненных подгонок — №6; по линеаризации была лучшей №2.");
}

TEST(ComparisonTexts, RowMarksOfTheLinearisedAndTheRefinedTable)
{
    const FormulaComparison c = Fixture();
    const RefinedComparison all = AllRefined();
    struct Case {
        int formula;
        // Null stands for the linearised table; otherwise the row is marked by the refined
        // ranking.
        const RefinedComparison* refined;
        RowStanding standing;
        std::string tip;
    };
    // Formula 2 shows the difference between the tables: ranked but not best in the first, so
    // without a tip, and unranked in the second, where its tip is the refinement's message.
    // Formula 13 gives its exclusion reason in both.
    const Case cases[] = {
        {6, nullptr, RowStanding::Best, "Лучшая по AICc"},
        {2, nullptr, RowStanding::Other, ""},
        {13, nullptr, RowStanding::Unranked, "Исключена: расчетное y² ≤ 0 в строке 2"},
        {6, &all, RowStanding::Best, "Лучшая по AICc уточненных подгонок"},
        {2, &all, RowStanding::Unranked, "Уточнение в Y формулы №2 не сошлось. Прежние значения не изменены."},
        {13, &all, RowStanding::Unranked, "Исключена: расчетное y² ≤ 0 в строке 2"},
    };
    for (const Case& k : cases) {
        const ComparisonRowMark mark = ComparisonRowMarkOf(c.Of(k.formula), k.refined);
        EXPECT_EQ(mark.standing, k.standing) << k.formula << (k.refined ? " refined" : "");
        EXPECT_EQ(mark.tip, k.tip) << k.formula << (k.refined ? " refined" : "");
    }
}

TEST_P(ComparisonTextsTest, DetailsOfAFormulaBeforeAndAfterItsRefinement)
{
    const char sep = GetParam();
    const FormulaComparison c = Fixture();
    const RefinementResult refined = RefinedSix();
    EXPECT_EQ(FormulaDetailsTitle(c.Of(6)), "Формула №6   y=A*exp(B*x)");
    struct Row {
        std::string name;
        // Value, standard error and interval of the linearised fit, then value and standard error
        // of the refined one. The last two stay empty without a refinement.
        std::array<std::string, 5> cells;
    };
    const std::vector<Row> linearised{
        {"A", {Sep("1.5"), Sep("0.025"), Sep("[1.45; 1.55]"), "", ""}},
        {"B", {Sep("0.5"), Sep("0.00125"), Sep("[0.49; 0.51]"), "", ""}},
        {"SSE", {Sep("4.2913E-6"), "", "", "", ""}},
        {"S", {Sep("0.00078297"), "", "", "", ""}},
        {"R²", {Sep("1.000000"), "", "", "", ""}},
        {"AICc", {Sep("-120.21"), "", "", "", ""}},
    };
    // Refined coefficients are shown to 8 significant digits and errors to 4: 1.523456789 gives
    // 1.5234568 and 0.0123456 gives 0.01235. The figures below the coefficients have no errors, so
    // those cells are empty rather than dashes.
    const std::vector<Row> both{
        {"A", {Sep("1.5"), Sep("0.025"), Sep("[1.45; 1.55]"), Sep("1.5234568"), Sep("0.01235")}},
        {"B", {Sep("0.5"), Sep("0.00125"), Sep("[0.49; 0.51]"), Sep("0.49876543"), Sep("0.0004568")}},
        {"SSE", {Sep("4.2913E-6"), "", "", Sep("1.5E-6"), ""}},
        {"S", {Sep("0.00078297"), "", "", Sep("0.0005"), ""}},
        {"R²", {Sep("1.000000"), "", "", Sep("1.000000"), ""}},
        {"AICc", {Sep("-120.21"), "", "", Sep("-125.50"), ""}},
    };
    // The cast is needed: a bare nullptr would give the first pair another type than the second,
    // and the braced list could not be deduced.
    for (const auto& [refinement, expected] : {std::pair{(const RefinementResult*)nullptr, linearised},
                                               std::pair{&refined, both}}) {
        const std::vector<FormulaDetailRow> rows = FormulaDetailRows(c.Of(6), refinement, sep);
        // Stops the test on a wrong count, as the loop indexes both lists by the same i.
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, expected[i].name) << i;
            EXPECT_EQ(rows[i].cells, expected[i].cells) << rows[i].name;
        }
    }
    // Without standard errors, "—"; an excluded formula has no rows.
    EXPECT_EQ(FormulaDetailRows(c.Of(2), nullptr, sep)[0].cells,
              (std::array<std::string, 5>{Sep("2"), "—", "—", "", ""}));
    EXPECT_TRUE(FormulaDetailRows(c.Of(13), nullptr, sep).empty());
}

TEST_P(ComparisonTextsTest, NoteUnderTheDetails)
{
    const char sep = GetParam();
    FormulaComparison c = Fixture();
    // Formula 1 borrows the figures of formula 2 and gets its own number and a t value, so the
    // interval sentence appears for it but not for formula 2.
    c.formulas[0] = c.formulas[1];
    c.formulas[0].formula = 1;
    c.formulas[0].studentT = 2.364624252;
    const RefinementResult refined = RefinedSix();
    const RefinedComparison all = AllRefined();
    // t is cut to 6 significant digits, 2.364624252 to 2.36462, and ν is n less the number of
    // coefficients, 9 - 2 = 7.
    const std::string interval = "95 % интервал: значение ± t·ст. ошибка, t = " + Sep("2.36462") + " (ν = 7)";
    struct Case {
        int formula;
        const RefinementResult* refined;
        const RefinedComparison* all;
        std::string note;
    };
    // The note depends on the formula as well as on the refinement: №6 adds how the interval of A
    // is carried back from ln A, while №1 says its linearised fit already is least squares in y.
    // For №2 the failure message comes from the full set, with no single result passed. An
    // excluded formula gets its reason and nothing else.
    const Case cases[] = {
        {6, nullptr, nullptr,
         interval + "; для A: exp(ln A ± t·ст. ошибка ln A). Ошибки и интервалы — линеаризованной подгонки."},
        {6, &refined, nullptr,
         interval + "; для A: exp(ln A ± t·ст. ошибка ln A). Ошибки и интервалы — линеаризованной подгонки; "
                    "уточнение в Y: метод наименьших квадратов в y, минимум от начала «взвешенная линеаризация» "
                    "(проверено начал: 7), масштабированный градиент " + Sep("1.2E-15") + " ≤ 1E-10, 345 "
                    "вычислений. Таблица результатов не меняется."},
        {1, nullptr, nullptr,
         interval + ". Ошибки и интервалы — линеаризованной подгонки (для этой формулы она и есть метод наименьших "
                    "квадратов в y)."},
        {2, nullptr, &all,
         "Ошибки и интервалы — линеаризованной подгонки. Уточнение в Y формулы №2 не сошлось. Прежние значения не "
         "изменены."},
        {13, nullptr, nullptr, "Формула исключена: расчетное y² ≤ 0 в строке 2."},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FormulaDetailsNote(c, k.formula, k.refined, k.all, sep), k.note) << k.formula;
}

INSTANTIATE_TEST_SUITE_P(Separators, ComparisonTextsTest, ::testing::Values(',', '.'), test::SeparatorName);

} // namespace
} // namespace fitrex
