// The comparison's texts under both decimal separators: the number forms of its cells, one row
// of a measured and of an excluded formula, the tab-separated table the clipboard takes, and
// the same of the refined ranking ("Уточнить все").
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/ComparisonTable.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::WithSeparator;

// The test parameter is the decimal separator, so GetParam() gives ',' in one run and '.' in the
// other, and each TEST_P below runs once under both.
class ComparisonTableTest : public ::testing::TestWithParam<char> {
protected:
    // Expected texts are written once with a point and turned here into the form for the separator
    // under test. Texts without a decimal number, such as formulas and dashes, are compared as
    // they stand.
    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }
};

TEST_P(ComparisonTableTest, NumberForms)
{
    struct Case {
        std::optional<double> value;
        int digits;
        const char* text; // with "."
    };
    // The digits are significant ones, and the exponent form is chosen after rounding: 999999.6 at
    // 6 digits becomes 1000000, one digit too many, hence "1E6", while 100000 stays plain. At the
    // small end 0.0001 is still plain and 0.0000123456 is not. Exponents carry neither a plus nor
    // leading zeros, trailing zeros are dropped, and a missing or infinite value gives a dash.
    const Case cases[] = {
        {123456.789, 6, "123457"},   {1234567.0, 6, "1.23457E6"},   {0.00123456789, 6, "0.00123457"},
        {0.0000123456, 6, "1.23456E-5"}, {36224800.0, 6, "3.62248E7"}, {1.5, 6, "1.5"},
        {-2.25, 6, "-2.25"},         {0.0, 6, "0"},                 {100000.0, 6, "100000"},
        {999999.6, 6, "1E6"},        {0.0001, 6, "0.0001"},         {-4.2913e-06, 4, "-4.291E-6"},
        {std::nullopt, 6, "—"},      {INFINITY, 6, "—"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignificantText(c.value, c.digits, GetParam()), Sep(c.text)) << c.text;
    // Here the digits count decimals, not significant figures: -120.2053 with 2 gives -120.21.
    EXPECT_EQ(FixedText(0.99872612, 6, GetParam()), Sep("0.998726"));
    EXPECT_EQ(FixedText(-120.2053, 2, GetParam()), Sep("-120.21"));
    EXPECT_EQ(FixedText(std::nullopt, 2, GetParam()), "—");
    EXPECT_EQ(IntervalText(1.25, 3.5, GetParam()), Sep("[1.25; 3.5]"));
    // One missing end is enough to turn the whole interval into a dash.
    EXPECT_EQ(IntervalText(1.25, std::nullopt, GetParam()), "—");
}

FormulaFigures Measured()
{
    FormulaFigures f;
    f.formula = 6;
    f.coefficientCount = 2;
    f.fitted = true;
    f.r = 0.99996;
    // After the first braced member come SSE, S, R², adjusted R² and AICc, the order in which the
    // row prints them. Both R² values lie so near 1 that six decimals show 1.000000.
    f.inY = YFigures{{0.001, -0.002}, 4.2913e-06, 0.00078297, 0.999999912, 0.999999899, -120.2053};
    f.rank = 1;
    f.deltaAicc = 0.0;
    return f;
}

// inY, rank and deltaAicc stay unset, which is what turns their cells into dashes; the reason
// becomes the note.
FormulaFigures Excluded()
{
    FormulaFigures f;
    f.formula = 13;
    f.coefficientCount = 3;
    f.excludedReason = "расчетное y² ≤ 0 в строке 2";
    return f;
}

TEST_P(ComparisonTableTest, RowsOfAMeasuredAndAnExcludedFormula)
{
    using Row = std::array<std::string, kComparisonColumnCount>;
    // The number is padded so that formulas line up: three blanks after №6, two after №13. An r of
    // 0.99996 shows as 1.000, since that column has three decimals.
    const Row measured{"1", "№6   y=A*exp(B*x)", "2", Sep("4.2913E-6"), Sep("0.00078297"), Sep("1.000000"),
                       Sep("1.000000"), Sep("-120.21"), Sep("0.00"), Sep("1.000"), "лучшая по AICc"};
    EXPECT_EQ(ComparisonRow(Measured(), GetParam()), measured);
    // r is printed even without a fit, so its default gives 0.000 where the other figures give a
    // dash.
    const Row excluded{"—", "№13  y^2=A+B*x+C*x^2", "3", "—", "—", "—", "—", "—", "—", Sep("0.000"),
                       "исключена: расчетное y² ≤ 0 в строке 2"};
    EXPECT_EQ(ComparisonRow(Excluded(), GetParam()), excluded);
}

TEST_P(ComparisonTableTest, TabSeparatedTextInTheOrderGiven)
{
    FormulaComparison c;
    // Formula k lives at index k - 1 and must also carry its own number; the entries replaced
    // below bring theirs with them.
    for (int k = 1; k <= 21; ++k)
        c.formulas[k - 1].formula = k;
    c.formulas[5] = Measured();
    c.formulas[12] = Excluded();
    // The order runs against the ranks on purpose: the text must keep the order given and hold
    // just the formulas listed, without sorting.
    const std::vector<int> order{13, 6};
    EXPECT_EQ(ComparisonTabText(c, order, GetParam()),
              "Ранг\tУравнение связи\tp\tSSE\tS\tR²\tR² скорр.\tAICc\tΔAICc\tr\tПримечание\n"
              "—\t№13  y^2=A+B*x+C*x^2\t3\t—\t—\t—\t—\t—\t—\t" + Sep("0.000") + "\tисключена: расчетное y² ≤ 0 в строке 2\n"
              "1\t№6   y=A*exp(B*x)\t2\t" + Sep("4.2913E-6\t0.00078297\t1.000000\t1.000000\t-120.21\t0.00\t1.000")
                  + "\tлучшая по AICc\n");
}

// "Уточнить все": a formula whose refinement converged from the weighted linearisation with rank
// 1 (its refined figures, the linearised ones beside them, the best one's mark and its start),
// one whose refinement did not converge (no refined figures, no rank, why), an excluded one.
TEST_P(ComparisonTableTest, RowsOfTheRefinedRanking)
{
    FormulaComparison c;
    for (int k = 1; k <= 21; ++k)
        c.formulas[k - 1].formula = k;
    c.formulas[5] = Measured();
    c.formulas[12] = Excluded();
    // A copy of formula 6 with its own number, rank, SSE and AICc. The S and R² left over from the
    // copy don't matter, as the refined table has no linearised columns for them.
    FormulaFigures second = Measured();
    second.formula = 2;
    second.rank = 2;
    // Dereferencing inY is valid because Measured() has filled it.
    second.inY->sse = 0.5;
    second.inY->aicc = -20;
    c.formulas[1] = second;
    RefinedComparison all;
    for (int k = 1; k <= 21; ++k)
        all.results[k - 1].formula = k;
    RefinementResult& six = all.results[5];
    six.converged = true;
    six.inY = YFigures{{0.001, -0.002}, 1.5e-06, 0.0005, 0.99999996, 0.99999995, -125.5};
    six.winner = RefinementStart::Weighted;
    // converged is left at its default, so this entry counts as not refined and its reason goes
    // into the note.
    RefinementResult& two = all.results[1];
    two.reason = "уточненная кривая уходит в бесконечность между x = 7 и x = 8";
    // The ranking's arrays are indexed by formula number less one, but best holds the number
    // itself.
    all.ranking.rank[5] = 1;
    all.ranking.deltaAicc[5] = 0.0;
    all.ranking.best = 6;

    using Row = std::array<std::string, kRefinedColumnCount>;
    const Row best{"1", "№6   y=A*exp(B*x)", "2", Sep("1.5E-6"), Sep("0.0005"), Sep("1.000000"), Sep("-125.50"),
                   Sep("0.00"), Sep("4.2913E-6"), Sep("-120.21"), "1",
                   "лучшая по AICc; начало: взвешенная линеаризация"};
    EXPECT_EQ(RefinedComparisonRow(c.Of(6), all, GetParam()), best);
    // The refined cells are dashes, yet the linearised SSE, AICc and rank 2 remain, so the row
    // still shows what the refinement started from.
    const Row notRefined{"—", "№2   y=1/(A+B*x)", "2", "—", "—", "—", "—", "—", Sep("0.5"), Sep("-20.00"), "2",
                         "не уточнена: уточненная кривая уходит в бесконечность между x = 7 и x = 8"};
    EXPECT_EQ(RefinedComparisonRow(c.Of(2), all, GetParam()), notRefined);
    const Row excluded{"—", "№13  y^2=A+B*x+C*x^2", "3", "—", "—", "—", "—", "—", "—", "—", "—",
                       "исключена: расчетное y² ≤ 0 в строке 2"};
    EXPECT_EQ(RefinedComparisonRow(c.Of(13), all, GetParam()), excluded);
    // Ranked first, then the unrefined by the linearised rank, then the excluded by number.
    const std::vector<int> order = RefinedRankOrder(c, all);
    // One ranked formula, then №2, then the other 19 by number from №1, so №21 closes the list at
    // index 20.
    EXPECT_EQ(order[0], 6);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[2], 1);
    EXPECT_EQ(order[20], 21);
    const std::string text = RefinedComparisonTabText(c, all, std::vector<int>{6}, GetParam());
    EXPECT_EQ(text, "Ранг\tУравнение связи\tp\tSSE уточн.\tS уточн.\tR² уточн.\tAICc уточн.\tΔAICc уточн.\t"
                    "SSE линеар.\tAICc линеар.\tРанг линеар.\tПримечание\n1\t№6   y=A*exp(B*x)\t2\t" +
                        Sep("1.5E-6\t0.0005\t1.000000\t-125.50\t0.00\t4.2913E-6\t-120.21") +
                        "\t1\tлучшая по AICc; начало: взвешенная линеаризация\n");
    // The head names the best and, where it differs, the linearised best.
    c.best = 2;
    const std::vector<std::string> head = RefinedComparisonHead(c, all, "Массив_01");
    ASSERT_EQ(head.size(), 3u);
    // n was never set, hence 0. The 19 are the formulas without figures in y, that is 21 less №6
    // and №2, not just №13 with its written reason; the one not refined is №2.
    EXPECT_EQ(head[0], "Сравнение уточненных формул: массив «Массив_01», n = 0, исключено формул: 19, не уточнено: 1");
    EXPECT_EQ(head[2], "Лучшая по AICc уточненных подгонок — №6; по линеаризации была лучшей №2");
}

INSTANTIATE_TEST_SUITE_P(Separators, ComparisonTableTest, ::testing::Values(',', '.'), test::SeparatorName);

} // namespace
} // namespace fitrex
