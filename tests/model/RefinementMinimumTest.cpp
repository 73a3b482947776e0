// "Converged" is a claim these tests can refute: the refinement in y against the test's own
// least squares (ReferenceInY.h: the equations, their derivatives and a long-double
// Levenberg-Marquardt written here, from every curve through p of the data points). On the
// shapes where the refinement used to call a wrong fit converged (growth over years, formulas 8
// and 9 on growth data), or called a clean minimum "минимум не найден" (formula 2 on growth,
// power-law and saturation data, formula 4 on Unix time stamps), it reaches the reference's
// minimum to 8 digits of the sum of squares; over every formula on a set of data shapes it never
// reports converged at a sum of squares above the lowest the reference reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "model/Refinement.h"
#include "tests/model/ReferenceInY.h"
#include "tests/model/RegressionRun.h"
#include "tests/support/FakeUiServices.h"

namespace fitrex {
namespace {

using test::LD;

struct DataSet {
    const char* name;
    std::vector<double> x, y;
};

std::vector<double> Range(double from, double step, int count)
{
    std::vector<double> v;
    for (int i = 0; i < count; ++i)
        v.push_back(from + step * i);
    return v;
}

// Population-like growth over years: 2.5e9 exp(0.0175 (x - 1950)) with a scatter of 1-2 %,
// rounded to millions.
const DataSet kYears{"years",
                     Range(1950, 5, 15),
                     {2530000000, 2671000000, 3002000000, 3306000000, 3502000000, 3849000000, 4306000000, 4543000000,
                      5055000000, 5555000000, 5889000000, 6591000000, 7080000000, 7907000000, 8485000000}};
// Growth from 3000 to about 110000 over x = 0..60 (x = 0 included: its X' = 1/x is 1e15).
const DataSet kGrowth{"growth",
                      Range(0, 5, 13),
                      {3000, 5080, 6149, 6247, 9964, 13659, 17684, 25119, 35514, 49156, 64350, 88933, 119235}};
// A power law 2.5 x^1.3 and a saturation 10 x / (3 + x), each with a scatter of 1-2 %.
const DataSet kPower{"power", Range(1, 1, 10),
                     {2.53, 6.0265, 10.5113, 15.4148, 19.9949, 25.5225, 31.9699, 36.7615, 43.6706, 50.4303}};
const DataSet kSaturation{"saturation",
                          {0.5, 1, 2, 3, 5, 8, 12, 18, 25, 35},
                          {1.4457, 2.4475, 4.032, 5.085, 6.1688, 7.2291, 8.152, 8.4429, 8.9643, 9.3118}};
// A reading a day, by Unix time stamps (seconds since 1970), rising by about 0.5 a day.
const DataSet kUnixTime{"unix time",
                        Range(1700000000, 86400, 12),
                        {20.036, 20.437, 21.024, 21.551, 21.961, 22.482, 23.057, 23.455, 24.012, 24.533, 24.946, 25.521}};
// Logistic growth 100 / (1 + 30 exp(-x/2)) with a scatter of up to 1 %.
const DataSet kLogistic{"logistic",
                        Range(1, 1, 15),
                        {5.24, 8.22, 13.05, 19.93, 28.69, 39.98, 52.97, 64.05, 75.15, 83.64, 88.28, 93.4, 95.25, 98.02,
                         98.22}};
// The example data of the program's first run: 1.5 exp(x/2), x = 1..9.
const DataSet kExample{"example", Range(1, 1, 9), {2.473, 4.077, 6.723, 11.084, 18.274, 30.128, 49.673, 81.897, 135.026}};

FormulaComparison Compared(const DataSet& d) { return CompareFormulas(test::Regression(d.x, d.y)); }

// The reference's minimum of formula k on d, searched once for all tests.
const test::ReferenceFit& ReferenceOf(const DataSet& d, int k)
{
    static std::map<std::pair<const DataSet*, int>, test::ReferenceFit> found;
    const auto key = std::pair{&d, k};
    if (const auto known = found.find(key); known != found.end())
        return known->second;
    const FormulaComparison comparison = Compared(d);
    return found[key] = test::SearchMinimum(k, comparison.xUsed, comparison.yUsed);
}

struct MinimumCase {
    const DataSet* data;
    int formula;
};

class RefinementReachesTheMinimum : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(RefinementReachesTheMinimum, ToEightDigitsOfTheSumOfSquares)
{
    const MinimumCase c = GetParam();
    const FormulaComparison comparison = Compared(*c.data);
    ASSERT_TRUE(comparison.Of(c.formula).Measured());
    const test::ReferenceFit& reference = ReferenceOf(*c.data, c.formula);
    ASSERT_TRUE(reference.found);
    ASSERT_LT(reference.cosine, 1e-9L) << "the reference itself stopped short of a minimum";

    const RefinementResult refined = RefineInY(comparison, c.formula);
    ASSERT_TRUE(refined.converged) << refined.message;
    EXPECT_NEAR(refined.inY.sse, static_cast<double>(reference.sse), static_cast<double>(1e-8L * reference.sse));
    const double reported[4] = {refined.coefficients.A, refined.coefficients.B, refined.coefficients.C,
                                refined.coefficients.D};
    for (int j = 0; j < test::CoefficientsOf(c.formula); ++j)
        EXPECT_NEAR(reported[j], static_cast<double>(reference.c[j]), static_cast<double>(1e-6L * std::fabs(reference.c[j])))
            << "coefficient " << "ABCD"[j];
    // The test it passed, as it reports it.
    EXPECT_LE(refined.gradient, refined.gradientBound);
    EXPECT_LE(refined.gradientBound, 1e-10);
    // Below the linearised fit wherever that is not least squares in y already.
    EXPECT_LE(refined.inY.sse, comparison.Of(c.formula).inY->sse * (1 + 1e-12));
}

std::string CaseName(const ::testing::TestParamInfo<MinimumCase>& info)
{
    std::string name = info.param.data->name;
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    return name + "_formula_" + std::to_string(info.param.formula);
}

INSTANTIATE_TEST_SUITE_P(
    IssueShapes, RefinementReachesTheMinimum,
    ::testing::Values(MinimumCase{&kYears, 6}, MinimumCase{&kYears, 7}, MinimumCase{&kYears, 8}, MinimumCase{&kGrowth, 8},
                      MinimumCase{&kGrowth, 9}, MinimumCase{&kGrowth, 2}, MinimumCase{&kPower, 2},
                      MinimumCase{&kSaturation, 2}, MinimumCase{&kUnixTime, 4}, MinimumCase{&kExample, 2},
                      MinimumCase{&kLogistic, 15}),
    CaseName);

// Every formula on every data set: a converged refinement is at the lowest sum of squares the
// reference reaches from any of its starts; one that did not converge says why and keeps the
// results table's coefficients.
TEST(RefinementClaim, ConvergedIsNeverAboveAnotherStartsMinimum)
{
    int converged = 0, checked = 0;
    for (const DataSet* d : {&kExample, &kGrowth, &kPower, &kSaturation, &kLogistic}) {
        const FormulaComparison comparison = Compared(*d);
        for (int k = 1; k <= 21; ++k) {
            if (!comparison.Of(k).Measured())
                continue;
            SCOPED_TRACE(std::string(d->name) + ", formula " + std::to_string(k));
            const RefinementResult refined = RefineInY(comparison, k);
            ++checked;
            if (!refined.converged) {
                EXPECT_FALSE(refined.message.empty());
                EXPECT_EQ(refined.coefficients.A, comparison.Of(k).coefficients.A);
                EXPECT_EQ(refined.coefficients.B, comparison.Of(k).coefficients.B);
                continue;
            }
            ++converged;
            const test::ReferenceFit& reference = ReferenceOf(*d, k);
            ASSERT_TRUE(reference.found);
            EXPECT_LE(refined.inY.sse, static_cast<double>(reference.sse * (1 + 1e-8L)))
                << "the reference reaches " << static_cast<double>(reference.sse);
        }
    }
    // Not a vacuous check: nearly every formula converges on these data.
    EXPECT_GE(converged, checked - 6) << converged << " of " << checked;
}

// More rows than the refinement explores its starts on (it takes the sample's minima on to all
// rows): 200 rows of growth over years, of growth from x = 0 and of logistic growth, each with a
// scatter of 1 or 2 %; the reference draws its curves through pairs or triples of 8 rows spread
// over x.
TEST(RefinementClaim, ManyRowsReachTheMinimum)
{
    const auto wobble = [](int i) {
        const double v = std::sin(12.9898 * i) * 43758.5453;
        return v - std::floor(v) - 0.5;
    };
    DataSet years{"years, 200 rows", {}, {}}, growth{"growth, 200 rows", {}, {}}, logistic{"logistic, 200 rows", {}, {}};
    for (int i = 0; i < 200; ++i) {
        const double t = 1950 + 70.0 * i / 199, u = 60.0 * i / 199, v = 1 + 14.0 * i / 199;
        years.x.push_back(t);
        years.y.push_back(2.5e9 * std::exp(0.0175 * (t - 1950)) * (1 + 0.04 * wobble(i)));
        growth.x.push_back(u);
        growth.y.push_back(3000 * std::exp(0.061 * u) * (1 + 0.04 * wobble(i + 200)));
        logistic.x.push_back(v);
        logistic.y.push_back(100 / (1 + 30 * std::exp(-v / 2)) * (1 + 0.02 * wobble(i + 400)));
    }
    struct Case {
        const DataSet* data;
        int formula;
    };
    const Case cases[] = {{&years, 6}, {&years, 7}, {&years, 8}, {&growth, 2}, {&growth, 8}, {&growth, 9},
                          {&growth, 17}, {&logistic, 9}, {&logistic, 15}, {&logistic, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data->name) + ", formula " + std::to_string(c.formula));
        const FormulaComparison comparison = Compared(*c.data);
        ASSERT_TRUE(comparison.Of(c.formula).Measured()) << comparison.Of(c.formula).excludedReason;
        const RefinementResult refined = RefineInY(comparison, c.formula);
        const test::ReferenceFit reference =
            test::SearchMinimum(c.formula, comparison.xUsed, comparison.yUsed, {}, 8);
        ASSERT_TRUE(reference.found);
        ASSERT_TRUE(refined.converged) << refined.message;
        EXPECT_NEAR(refined.inY.sse, static_cast<double>(reference.sse), static_cast<double>(1e-8L * reference.sse));
    }
}

// "Уточнить все" on logistic growth: the refined fits rank differently from the linearised ones,
// and the best is the formula with the lowest AICc of the reference's minima.
TEST(RefinementClaim, TheRefinedRankingIsTheReferencesRanking)
{
    const FormulaComparison comparison = Compared(kLogistic);
    const RefinedComparison all = RefineAll(comparison);
    const int n = comparison.n;
    int best = 0;
    LD lowest = 0;
    for (int k = 1; k <= 21; ++k) {
        if (!comparison.Of(k).Measured() || !all.Of(k).converged)
            continue;
        const test::ReferenceFit& reference = ReferenceOf(kLogistic, k);
        const int m = test::CoefficientsOf(k) + 1;
        const LD aicc = n * std::log(reference.sse / n) + 2 * m + 2.0L * m * (m + 1) / (n - m - 1);
        if (best == 0 || aicc < lowest) {
            best = k;
            lowest = aicc;
        }
    }
    EXPECT_EQ(all.ranking.best, best);
    EXPECT_EQ(best, 15);
    EXPECT_EQ(comparison.best, 21); // by the linearised fits
}

} // namespace
} // namespace fitrex
