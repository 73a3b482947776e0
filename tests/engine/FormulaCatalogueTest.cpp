// The formula table (FormulaCatalogue.h) against itself and against what the formulas are:
// each model equation in A..D is the back-transform of its row's polynomial in X' (so that a
// row and its equation cannot drift apart), and the properties derived from the rows name the
// formulas that the results and the comparison have always treated so.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "engine/FormulaCatalogue.h"

namespace {

using namespace fitrex::catalogue;
using LD = long double;

// y of formula k at x by its row: q = a + b X' + c X'² + d X'³ in extended precision, then the
// back-transform of its Y'.
LD ByTheRow(int k, LD x, const std::array<LD, 4>& linearised)
{
    const FormulaRow& row = FormulaOf(k);
    const LD u = LinearisedX<LD>(row.x, x);
    const LD q = linearised[0] + linearised[1] * u + linearised[2] * u * u + linearised[3] * u * u * u;
    return BackTransform<LD>(row.y, q, x);
}

TEST(FormulaCatalogue, EachEquationIsItsRowsCurve)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<LD> coefficient(-0.3L, 0.3L), abscissa(0.5L, 3);
    for (int k = 1; k <= kFormulaCount; ++k) {
        const FormulaRow& row = FormulaOf(k);
        EXPECT_EQ(row.number, k);
        EXPECT_FALSE(row.equation.empty()) << k;
        for (int trial = 0; trial < 50; ++trial) {
            std::array<LD, 4> linearised{};
            for (int j = 0; j < row.CoefficientCount(); ++j)
                linearised[static_cast<std::size_t>(j)] = coefficient(rng);
            linearised[0] += 1.5L; // keeps 1/q, sqrt q and x/q away from their poles
            std::array<LD, 4> reported = linearised;
            if (row.ReportsExpOfIntercept())
                reported[0] = std::exp(linearised[0]);
            const LD x = abscissa(rng);
            const LD want = ByTheRow(k, x, linearised), got = ModelValue<LD>(k, x, reported);
            EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want), 1e-15 * std::fabs(static_cast<double>(want)))
                << "formula " << k << " at x = " << static_cast<double>(x);
        }
    }
}

std::set<int> FormulasWhere(bool (FormulaRow::*property)() const)
{
    std::set<int> formulas;
    for (int k = 1; k <= kFormulaCount; ++k)
        if ((FormulaOf(k).*property)())
            formulas.insert(k);
    return formulas;
}

TEST(FormulaCatalogue, DerivedPropertiesNameTheirFormulas)
{
    // Fitted in y itself, so that the linearised fit is already least squares in y.
    EXPECT_EQ(FormulasWhere(&FormulaRow::FitIsLeastSquaresInY), (std::set<int>{1, 3, 4, 12, 19, 20, 21}));
    // A reported as exp(a): the lines in ln y.
    EXPECT_EQ(FormulasWhere(&FormulaRow::ReportsExpOfIntercept), (std::set<int>{6, 7, 8}));
    // A zero x taken as 1e-15 enters 1/x or ln x (in X', in y/x or in the fitted q/x).
    EXPECT_EQ(FormulasWhere(&FormulaRow::ZeroXBreaks), (std::set<int>{3, 4, 5, 7, 8, 11, 16, 18, 19, 20}));
    // A zero y enters 1/y, ln y, lg y or x/y.
    EXPECT_EQ(FormulasWhere(&FormulaRow::ZeroYBreaks), (std::set<int>{2, 5, 6, 7, 8, 9, 10, 14, 15, 17, 18}));
    std::set<int> lines, parabolas, cubics;
    for (int k = 1; k <= kFormulaCount; ++k)
        (FormulaOf(k).CoefficientCount() == 2 ? lines : FormulaOf(k).CoefficientCount() == 3 ? parabolas : cubics).insert(k);
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_EQ(parabolas.size(), 9u);
    EXPECT_EQ(cubics, (std::set<int>{21}));
}

TEST(FormulaCatalogue, TheZeroDenominatorRuleIsFormula14sAnd15s)
{
    // Where A + B x + C x² is exactly 0, 14 and 15 take 1e-15 for it; the other reciprocals fail.
    EXPECT_EQ(FittedFromLinearised(14, 0.0, 2.0), 1 / kZeroSubstitute);
    EXPECT_EQ(FittedFromLinearised(15, 0.0, 2.0), 2 / kZeroSubstitute);
    EXPECT_TRUE(std::isinf(FittedFromLinearised(2, 0.0, 2.0)));
    EXPECT_EQ(FittedFromLinearised(14, 4.0, 2.0), 0.25);
}

} // namespace
