// The refinement in y against a Gauss-Newton fit in long double written here, on exponential
// growth where the linearised fit leaves more than twice the squared error, with its standard
// errors and its confidence and prediction bands by the delta method done here; formulas
// already linear in y keep their least squares; a start from which it cannot converge (one not
// computable, at a pole, a model the data do not determine) and least squares that run to a pole
// among the points end with their messages and the start unchanged. Student's quantiles against
// closed forms and tables. (RefinementMinimumTest.cpp: the minimum against an independent
// search; RefinementNistTest.cpp: NIST's certified values.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "model/Refinement.h"
#include "model/StudentQuantile.h"
#include "tests/model/RegressionRun.h"
#include "tests/support/FakeUiServices.h"

namespace fitrex {
namespace {

using LD = long double;

using test::Regression;

// Growth over 60 time units, from about 3000 to 120000, with a scatter of some hundreds.
const std::vector<double> kGrowthX{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
const std::vector<double> kGrowthY{3000,  5080,  6149,  6247,  9964,  13659, 17684,
                                   25119, 35514, 49156, 64350, 88933, 119235};

// Least squares in y of y = A exp(B x) by Gauss-Newton in long double from (A, B).
struct ExponentialFit {
    LD A, B, sse, seA, seB;
};

ExponentialFit GaussNewton(const std::vector<double>& x, const std::vector<double>& y, LD A, LD B)
{
    LD jj11 = 0, jj12 = 0, jj22 = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        LD jr1 = 0, jr2 = 0;
        jj11 = jj12 = jj22 = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const LD e = std::exp(B * x[i]), r = y[i] - A * e;
            const LD j1 = e, j2 = A * x[i] * e;
            jj11 += j1 * j1;
            jj12 += j1 * j2;
            jj22 += j2 * j2;
            jr1 += j1 * r;
            jr2 += j2 * r;
        }
        const LD det = jj11 * jj22 - jj12 * jj12;
        const LD dA = (jj22 * jr1 - jj12 * jr2) / det, dB = (jj11 * jr2 - jj12 * jr1) / det;
        A += dA;
        B += dB;
        if (std::fabs(dA) <= 1e-18L * std::fabs(A) && std::fabs(dB) <= 1e-18L * std::fabs(B))
            break;
    }
    LD sse = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const LD r = y[i] - A * std::exp(B * x[i]);
        sse += r * r;
    }
    const LD det = jj11 * jj22 - jj12 * jj12, variance = sse / (x.size() - 2);
    return {A, B, sse, std::sqrt(variance * jj22 / det), std::sqrt(variance * jj11 / det)};
}

TEST(Refinement, ExponentialGrowthInYMatchesAGaussNewtonReference)
{
    const FormulaComparison c = CompareFormulas(Regression(kGrowthX, kGrowthY));
    const FormulaFigures& linearised = c.Of(6);
    ASSERT_TRUE(linearised.Measured());
    const RefinementResult refined = RefineInY(c, 6);
    ASSERT_TRUE(refined.converged) << refined.message;
    EXPECT_TRUE(refined.message.empty());
    EXPECT_EQ(refined.start.A, linearised.coefficients.A);
    EXPECT_EQ(refined.start.B, linearised.coefficients.B);

    // The reference starts from the linearised fit done here: ln y = a + b x.
    LD sx = 0, sl = 0, sxx = 0, sxl = 0;
    const int n = static_cast<int>(kGrowthX.size());
    for (int i = 0; i < n; ++i) {
        sx += kGrowthX[i];
        sl += std::log(static_cast<LD>(kGrowthY[i]));
    }
    for (int i = 0; i < n; ++i) {
        const LD dx = kGrowthX[i] - sx / n;
        sxx += dx * dx;
        sxl += dx * (std::log(static_cast<LD>(kGrowthY[i])) - sl / n);
    }
    const LD b = sxl / sxx;
    const ExponentialFit ref = GaussNewton(kGrowthX, kGrowthY, std::exp(sl / n - b * sx / n), b);

    EXPECT_NEAR(refined.inY.sse, static_cast<double>(ref.sse), static_cast<double>(1e-8L * ref.sse));
    EXPECT_LT(refined.inY.sse, linearised.inY->sse / 2);
    EXPECT_NEAR(refined.coefficients.A, static_cast<double>(ref.A), static_cast<double>(1e-7L * ref.A));
    EXPECT_NEAR(refined.coefficients.B, static_cast<double>(ref.B), static_cast<double>(1e-7L * ref.B));
    ASSERT_TRUE(refined.stdErr[0] && refined.stdErr[1]);
    EXPECT_NEAR(*refined.stdErr[0], static_cast<double>(ref.seA), static_cast<double>(1e-6L * ref.seA));
    EXPECT_NEAR(*refined.stdErr[1], static_cast<double>(ref.seB), static_cast<double>(1e-6L * ref.seB));
    EXPECT_FALSE(refined.stdErr[2]);
    // The figures of the refined curve, in y.
    ASSERT_TRUE(refined.inY.s && refined.inY.r2 && refined.inY.aicc);
    LD sst = 0, mean = 0;
    for (double v : kGrowthY)
        mean += v;
    mean /= n;
    for (double v : kGrowthY)
        sst += (v - mean) * (v - mean);
    EXPECT_NEAR(*refined.inY.s, static_cast<double>(std::sqrt(ref.sse / (n - 2))), 1e-6);
    EXPECT_NEAR(*refined.inY.r2, static_cast<double>(1 - ref.sse / sst), 1e-12);
    EXPECT_NEAR(*refined.inY.aicc, static_cast<double>(n * std::log(ref.sse / n) + 6 + 24.0L / (n - 4)), 1e-7);
    ASSERT_EQ(refined.inY.residuals.size(), kGrowthX.size());
    EXPECT_NEAR(refined.inY.residuals[12], static_cast<double>(kGrowthY[12] - ref.A * std::exp(ref.B * 60)), 1e-4);
}

TEST(Refinement, AFormulaLinearInYKeepsItsLeastSquares)
{
    // Least squares in ln y or 1/y is not least squares in y, but for these formulas Y' = y:
    // the linearised fit is the fit in y, also with x far from 0 (the cubic over years).
    std::vector<double> years, y;
    const double scatter[10] = {0.3, -0.5, 0.1, 0.6, -0.4, -0.2, 0.5, -0.3, 0.2, -0.1};
    for (int i = 0; i < 10; ++i) {
        years.push_back(1995 + i);
        const double t = i;
        y.push_back(3 + 0.5 * t + 0.25 * t * t - 0.02 * t * t * t + scatter[i]);
    }
    const FormulaComparison c = CompareFormulas(Regression(years, y));
    // Y' = y in the catalogue's linearisation: formulas 1, 3, 4, 12, 19, 20 and 21.
    const std::vector<int> inY{1, 3, 4, 12, 19, 20, 21};
    for (int formula = 1; formula <= 21; ++formula)
        EXPECT_EQ(LinearisedFitIsLeastSquaresInY(formula), std::count(inY.begin(), inY.end(), formula) == 1) << formula;
    for (int formula : inY) {
        const RefinementResult refined = RefineInY(c, formula);
        ASSERT_TRUE(refined.converged) << "formula " << formula << ": " << refined.message;
        const double linearised = c.Of(formula).inY->sse;
        EXPECT_LE(refined.inY.sse, linearised * (1 + 1e-12)) << "formula " << formula;
        EXPECT_GE(refined.inY.sse, linearised * (1 - 1e-9)) << "formula " << formula;
    }
    // With the Jacobian the design matrix, the standard errors are the linearised fit's.
    const RefinementResult line = RefineInY(c, 1);
    for (int j = 0; j < 2; ++j)
        EXPECT_NEAR(*line.stdErr[j], *c.Of(1).estimates[j].stdErr, 1e-7 * *c.Of(1).estimates[j].stdErr);
}

TEST(Refinement, AStartFromWhichItCannotConvergeChangesNothing)
{
    struct Case {
        const char* what;
        int formula;
        FormulaCoefficients start;
        std::vector<double> x, y;
        std::string message;
    };
    const std::vector<double> one{1, 2, 3, 4, 5}, some{1.5, 2.5, 2.9, 4.2, 5.5};
    const std::vector<double> falling{0.9, 0.6, 0.45, 0.3, 0.25};
    const Case cases[] = {
        {"exp(20 x) beyond the double range from x = 40 on", 6, {3000, 20, 0, 0}, kGrowthX, kGrowthY,
         "Уточнение в Y формулы №6 не сходится: при начальных коэффициентах формула не вычисляется в строке 9. "
         "Прежние значения не изменены."},
        {"the square root of a negative y²", 13, {-10, 1, 0, 0}, one, some,
         "Уточнение в Y формулы №13 не сходится: при начальных коэффициентах формула не вычисляется в строке 1. "
         "Прежние значения не изменены."},
        {"no more points than coefficients", 21, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 4, 3},
         "Уточнение в Y формулы №21 невозможно: точек не больше, чем коэффициентов. Прежние значения не изменены."},
        // 1/(A + B x) with A + B x = 0 at the data point x = 3, and between x = 3 and x = 4.
        {"a start at a pole on a data point", 2, {-3, 1, 0, 0}, one, falling,
         "Уточнение в Y формулы №2 не сходится: при начальных коэффициентах кривая уходит в бесконечность при x = 3. "
         "Прежние значения не изменены."},
        {"a start with a pole between two data points", 2, {-3.5, 1, 0, 0}, one, falling,
         "Уточнение в Y формулы №2 не сходится: при начальных коэффициентах кривая уходит в бесконечность между "
         "x = 3 и x = 4. Прежние значения не изменены."},
        {"A <= 0 for A exp(B x), whose A is exp of its linearised intercept", 6, {-2, 0.1, 0, 0}, one, some,
         "Уточнение в Y формулы №6 невозможно: начальное A должно быть больше 0. Прежние значения не изменены."},
        // A cubic through six points at three x: the data do not determine its four coefficients.
        {"a model the data do not determine", 21, {1, 1, 0.5, 0.1}, {1, 1, 2, 2, 3, 3}, {1.1, 0.9, 2.2, 1.8, 2.4, 2.6},
         "Уточнение в Y формулы №21 не сошлось: в найденной точке коэффициенты не определяются данными однозначно. "
         "Прежние значения не изменены."},
    };
    for (const Case& c : cases) {
        const RefinementResult r = RefineInY(c.formula, c.start, c.x, c.y);
        EXPECT_FALSE(r.converged) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.coefficients.A, c.start.A) << c.what;
        EXPECT_EQ(r.coefficients.B, c.start.B) << c.what;
        EXPECT_EQ(r.coefficients.C, c.start.C) << c.what;
        EXPECT_EQ(r.coefficients.D, c.start.D) << c.what;
        EXPECT_FALSE(r.stdErr[0]) << c.what;
        EXPECT_FALSE(r.winner) << c.what;
    }
}

TEST(Refinement, LeastSquaresThatRunToAPoleAmongThePointsAreNoResult)
{
    // y = 1/(5.5 - x) with a scatter of 1-2 %: the best curve 1/(A + B x) in y has its pole
    // between x = 5 and x = 6, where the data change sign.
    const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<double> y{0.2249, 0.2797, 0.4032, 0.678, 1.974, -1.988, -0.6793, -0.394, -0.2869, -0.2247};
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ASSERT_TRUE(c.Of(2).Measured());
    const RefinementResult r = RefineInY(c, 2, ',');
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.failure, RefinementFailure::Pole);
    EXPECT_EQ(r.message, "Уточнение в Y формулы №2 не сошлось: уточненная кривая уходит в бесконечность между x = 5 "
                         "и x = 6. Прежние значения не изменены.");
    EXPECT_EQ(r.reason, "уточненная кривая уходит в бесконечность между x = 5 и x = 6");
    EXPECT_EQ(r.coefficients.A, c.Of(2).coefficients.A);
    EXPECT_EQ(r.coefficients.B, c.Of(2).coefficients.B);
}

// The bands at x against the delta method done here for y = A exp(B x): the covariance
// s²(JᵀJ)⁻¹ of (A, B) from the exact Jacobian at the refined A, B, the gradient
// (exp(B x), A x exp(B x)) at x, and Student's t(0.975, 11).
TEST(Refinement, ConfidenceAndPredictionBandsByTheDeltaMethod)
{
    const FormulaComparison c = CompareFormulas(Regression(kGrowthX, kGrowthY));
    const RefinementResult r = RefineInY(c, 6);
    ASSERT_TRUE(r.converged) << r.message;
    const LD A = r.coefficients.A, B = r.coefficients.B;
    LD jj11 = 0, jj12 = 0, jj22 = 0, sse = 0;
    for (std::size_t i = 0; i < kGrowthX.size(); ++i) {
        const LD e = std::exp(B * kGrowthX[i]), j1 = e, j2 = A * kGrowthX[i] * e, d = kGrowthY[i] - A * e;
        jj11 += j1 * j1;
        jj12 += j1 * j2;
        jj22 += j2 * j2;
        sse += d * d;
    }
    const LD s2 = sse / (kGrowthX.size() - 2), det = jj11 * jj22 - jj12 * jj12;
    // t(0.975, 11) from the closed form of Student's distribution for odd degrees of freedom,
    // F(t) = 1/2 + (θ + sin θ Σ_{j<5} cos^(2j+1) θ ∏_{i<=j} 2i/(2i+1)) / π, θ = atan(t/√11).
    const LD t = 2.200985160091639L;
    ASSERT_TRUE(r.studentT);
    EXPECT_NEAR(*r.studentT, static_cast<double>(t), 1e-13);
    for (double x : {0.0, 17.5, 42.0, 60.0}) {
        const std::optional<BandPoint> band = RefinedBandAt(r, x == 0 ? 1e-15 : x);
        ASSERT_TRUE(band) << x;
        const LD e = std::exp(B * x), g1 = e, g2 = A * x * e;
        const LD variance = s2 * (g1 * g1 * jj22 - 2 * g1 * g2 * jj12 + g2 * g2 * jj11) / det;
        EXPECT_NEAR(band->fit, static_cast<double>(A * e), static_cast<double>(1e-10L * A * e)) << x;
        EXPECT_NEAR(band->confidence, static_cast<double>(t * std::sqrt(variance)),
                    static_cast<double>(1e-6L * t * std::sqrt(variance)))
            << x;
        EXPECT_NEAR(band->prediction, static_cast<double>(t * std::sqrt(s2 + variance)),
                    static_cast<double>(1e-6L * t * std::sqrt(s2 + variance)))
            << x;
    }
    // No bands of a refinement that did not converge.
    RefinementResult failed = r;
    failed.converged = false;
    EXPECT_FALSE(RefinedBandAt(failed, 10));
}

TEST(Refinement, AnExcludedFormulaHasNothingToRefine)
{
    const FormulaComparison c = CompareFormulas(Regression({1, 2, -3, 4, 5}, {2, 3, 4, 6, 7}));
    const RefinementResult r = RefineInY(c, 3);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.message, "Формула №3 не подобрана (x ≤ 0 в строке 3): уточнять в Y нечего.");
    // "Уточнить все" refines the others and ranks only those that converged.
    const RefinedComparison all = RefineAll(c);
    EXPECT_FALSE(all.Of(3).converged);
    EXPECT_FALSE(all.ranking.rank[2]);
    for (int k = 1; k <= 21; ++k)
        EXPECT_EQ(all.ranking.rank[static_cast<std::size_t>(k - 1)].has_value(), all.Of(k).converged) << k;
}

// A given start is tried first and named when it reaches the minimum; the others still run.
TEST(Refinement, AGivenStartIsNamedWhenItWins)
{
    const FormulaComparison c = CompareFormulas(Regression(kGrowthX, kGrowthY));
    const RefinementResult linearised = RefineInY(c, 6);
    ASSERT_TRUE(linearised.converged);
    EXPECT_EQ(linearised.winner, RefinementStart::Linearised);
    const RefinementResult given = RefineInY(c, 6, '.', FormulaCoefficients{3000, 0.06, 0, 0});
    ASSERT_TRUE(given.converged);
    EXPECT_EQ(given.winner, RefinementStart::Given);
    EXPECT_EQ(StartName(*given.winner), "заданное начало");
    EXPECT_NEAR(given.inY.sse, linearised.inY.sse, 1e-10 * linearised.inY.sse);
    EXPECT_GT(given.startsTried, 1);
    // The table's coefficients stay the start of the comparison's refinement.
    EXPECT_EQ(given.start.A, c.Of(6).coefficients.A);
}

TEST(StudentQuantile, ExactAgainstClosedFormsAndTables)
{
    // ν = 1: the Cauchy distribution, t = tan(π (p - 1/2)); ν = 2: t = (2p - 1) sqrt(2 / (1 - (2p - 1)²)).
    const LD pi = std::numbers::pi_v<long double>;
    const LD twoP = 2 * 0.975L - 1;
    struct Case {
        int nu;
        LD expected;
    };
    const Case cases[] = {
        {1, std::tan(pi * 0.475L)},
        {2, twoP * std::sqrt(2 / (1 - twoP * twoP))},
        {5, 2.57058183563631L},
        {30, 2.04227245630124L},
        {1000, 1.96233908082641L},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StudentQuantile(0.975, c.nu), static_cast<double>(c.expected), static_cast<double>(5e-15L * c.expected))
            << "ν = " << c.nu;
    EXPECT_NEAR(static_cast<double>(cases[0].expected), 12.7062047361747, 1e-13);
    EXPECT_NEAR(static_cast<double>(cases[1].expected), 4.30265272974946, 1e-14);
    EXPECT_NEAR(StudentQuantile(0.025, 5), -2.57058183563631, 1e-13);
    EXPECT_THROW(StudentQuantile(0.975, 0), std::domain_error);
    EXPECT_THROW(StudentQuantile(1.0, 5), std::domain_error);
}

} // namespace
} // namespace fitrex
