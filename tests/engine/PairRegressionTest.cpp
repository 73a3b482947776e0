// TFitrexOll: the 21 formulas, their failure conditions and the run's messages.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Mathlib1.h"
#include "core/Errors.h"
#include "core/FloatCheck.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine_test;

namespace {

using LD = long double;

// The model equation of each formula with its reported coefficients, in extended precision.
LD Model(int k, LD A, LD B, LD C, LD D, LD x)
{
    const LD lg = std::log10(x);
    switch (k) {
    case 1: return A + B * x;
    case 2: return 1 / (A + B * x);
    case 3: return A + B * std::log(x);
    case 4: return A + B / x;
    case 5: return 1 / A - B / (A * A * (x + B / A));
    case 6: return A * std::exp(B * x);
    case 7: return A * std::exp(B * std::log(x));
    case 8: return A * std::exp(B / x);
    case 9: return 1 / (A + B * std::exp(-x));
    case 10: return x / (A + B * x);
    case 11: return x * (A + B * std::log(x));
    case 12: return A + B * x + C * x * x;
    case 13: return std::sqrt(A + B * x + C * x * x);
    case 14: return 1 / (A + B * x + C * x * x);
    case 15: return x / (A + B * x + C * x * x);
    case 16: return A / x + B + C * x;
    case 17: return std::pow(10.0L, A + B * x + C * x * x);
    case 18: return std::pow(10.0L, A + B * lg + C * lg * lg);
    case 19: return A + B * lg + C * lg * lg;
    case 20: return A + B / x + C / (x * x);
    case 21: return A + B * x + C * x * x + D * x * x * x;
    }
    return 0;
}

std::unique_ptr<TFitrexOll> Filled(const std::vector<double>& xs, const std::vector<double>& ys)
{
    auto f = std::make_unique<TFitrexOll>();
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_TRUE(f->PutPoint(static_cast<int>(i), ys[i], xs[i]));
    return f;
}

std::vector<double> Range(double from, double step, int count)
{
    std::vector<double> v;
    for (int i = 0; i < count; ++i)
        v.push_back(from + step * i);
    return v;
}

// Every formula reports either a fit or six zeros with Valid false; never NaN or infinity.
void ExpectWellFormed(const TFitrexOll& f)
{
    for (int k = 1; k <= 21; ++k) {
        const double v[] = {f.GetA(k), f.GetB(k), f.GetC(k), f.GetD(k), f.GetR(k), f.GetG(k)};
        for (double x : v)
            EXPECT_TRUE(std::isfinite(x)) << "formula " << k;
        if (!f.Valid[k]) {
            for (double x : v)
                EXPECT_EQ(x, 0.0) << "formula " << k;
        }
    }
}

std::vector<int> Failed(const TFitrexOll& f)
{
    std::vector<int> out;
    for (int k = 1; k <= 21; ++k)
        if (!f.Valid[k])
            out.push_back(k);
    return out;
}

struct ModelCase {
    int formula;
    double A, B, C, D;
};

class FormulaRecovery : public ::testing::TestWithParam<ModelCase> {};

// Data generated exactly from each model are fitted back: the coefficients are recovered,
// the residual error is nil and the correlation value is +-1. Fitting the formula alone gives
// the same figures as the run over all 21.
TEST_P(FormulaRecovery, RecoversCoefficientsOfExactData)
{
    const ModelCase c = GetParam();
    const std::vector<double> xs = Range(1, 0.5, 11);
    std::vector<double> ys;
    double yScale = 0;
    for (double x : xs) {
        ys.push_back(static_cast<double>(Model(c.formula, c.A, c.B, c.C, c.D, x)));
        yScale = std::max(yScale, std::fabs(ys.back()));
    }
    MessageRecorder messages;
    auto all = Filled(xs, ys);
    ASSERT_TRUE(all->Fit(0));
    const int k = c.formula;
    ASSERT_TRUE(all->Valid[k]);
    EXPECT_TRUE(NearRel(all->GetA(k), c.A, 1e-9));
    EXPECT_TRUE(NearRel(all->GetB(k), c.B, 1e-9));
    EXPECT_TRUE(NearRel(all->GetC(k), c.C, 1e-9, 1e-9));
    EXPECT_TRUE(NearRel(all->GetD(k), c.D, 1e-9, 1e-9));
    EXPECT_LE(all->GetG(k), 1e-9 * yScale);
    EXPECT_TRUE(NearRel(std::fabs(all->GetR(k)), 1.0, 1e-9));
    if (k <= 11) {
        // Y' rises with X' exactly when B > 0.
        EXPECT_EQ(all->GetR(k) < 0, c.B < 0) << "sign of r";
    }

    auto one = Filled(xs, ys);
    ASSERT_TRUE(one->Fit(k));
    const double got[] = {one->GetA(k), one->GetB(k), one->GetC(k), one->GetD(k), one->GetR(k), one->GetG(k)};
    const double want[] = {all->GetA(k), all->GetB(k), all->GetC(k), all->GetD(k), all->GetR(k), all->GetG(k)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], want[i]) << "value " << i;
    for (int j = 1; j <= 21; ++j)
        if (j != k) {
            EXPECT_EQ(one->GetA(j), 0.0) << "formula " << j << " was not fitted";
        }
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(AllFormulas, FormulaRecovery,
                         ::testing::Values(ModelCase{1, 2, 3, 0, 0}, ModelCase{2, 0.5, 0.25, 0, 0},
                                           ModelCase{3, 1, 2, 0, 0}, ModelCase{4, 1, 3, 0, 0},
                                           ModelCase{5, 0.5, 2, 0, 0}, ModelCase{6, 5, 0.2, 0, 0},
                                           ModelCase{7, 2, 1.5, 0, 0}, ModelCase{8, 3, -0.5, 0, 0},
                                           ModelCase{9, 0.5, 2, 0, 0}, ModelCase{10, 1, 0.5, 0, 0},
                                           ModelCase{11, 1, 0.5, 0, 0}, ModelCase{12, 1, -2, 0.5, 0},
                                           ModelCase{13, 4, 1, 0.5, 0}, ModelCase{14, 1, 0.2, 0.05, 0},
                                           ModelCase{15, 1, 0.5, 0.1, 0}, ModelCase{16, 2, 1, 0.5, 0},
                                           ModelCase{17, 0.5, 0.1, -0.01, 0}, ModelCase{18, 0.3, 1.2, 0.4, 0},
                                           ModelCase{19, 1, 2, 3, 0}, ModelCase{20, 1, 2, 3, 0},
                                           ModelCase{21, 1, -2, 0.5, 0.1}),
                         [](const auto& info) { return "Formula" + std::to_string(info.param.formula); });

// Polynomials of data far from 0 compared with their spread (years) keep their digits.
TEST(PolynomialConditioning, YearsAreFittedToEightDigits)
{
    // y = 3 + 2t + 0.5t^2 (+ 0.125t^3) with t = x - 1995, written in powers of x.
    const LD m = 1995;
    const LD qa = 3 - 2 * m + 0.5L * m * m, qb = 2 - m, qc = 0.5L;
    const LD d = 0.125L;
    const LD ca = qa - d * m * m * m, cb = qb + 3 * d * m * m, cc = qc - 3 * d * m;
    const std::vector<double> xs = Range(1990, 1, 11);
    std::vector<double> quad, cubic;
    for (double x : xs) {
        const LD t = x - 1995;
        quad.push_back(static_cast<double>(3 + 2 * t + 0.5L * t * t));
        cubic.push_back(static_cast<double>(3 + 2 * t + 0.5L * t * t + d * t * t * t));
    }
    auto q = Filled(xs, quad);
    ASSERT_TRUE(q->Fit(0));
    ASSERT_TRUE(q->Valid[12]);
    EXPECT_TRUE(NearRel(q->GetA(12), static_cast<double>(qa), 1e-8));
    EXPECT_TRUE(NearRel(q->GetB(12), static_cast<double>(qb), 1e-8));
    EXPECT_TRUE(NearRel(q->GetC(12), static_cast<double>(qc), 1e-8));
    EXPECT_LT(q->GetG(12), 1e-6);
    EXPECT_TRUE(NearRel(q->GetR(12), 1, 1e-9));
    // The cubic of quadratic data has D = 0.
    ASSERT_TRUE(q->Valid[21]);
    EXPECT_TRUE(NearRel(q->GetA(21), static_cast<double>(qa), 1e-8));
    EXPECT_TRUE(NearRel(q->GetC(21), static_cast<double>(qc), 1e-8));
    EXPECT_LT(std::fabs(q->GetD(21)), 1e-9);

    auto c = Filled(xs, cubic);
    ASSERT_TRUE(c->Fit(21));
    EXPECT_TRUE(NearRel(c->GetA(21), static_cast<double>(ca), 1e-8));
    EXPECT_TRUE(NearRel(c->GetB(21), static_cast<double>(cb), 1e-8));
    EXPECT_TRUE(NearRel(c->GetC(21), static_cast<double>(cc), 1e-8));
    EXPECT_TRUE(NearRel(c->GetD(21), static_cast<double>(d), 1e-8));
    EXPECT_LT(c->GetG(21), 1e-6);
}

// x symmetric around 0 (where a plain elimination meets a zero divisor) is an ordinary cubic.
TEST(PolynomialConditioning, CubicOnSymmetricDataIsFitted)
{
    const std::vector<double> xs = Range(-2, 0.5, 9);
    std::vector<double> ys;
    for (double x : xs)
        ys.push_back(1 + 2 * x - x * x + 0.5 * x * x * x);
    auto f = Filled(xs, ys);
    ASSERT_TRUE(f->Fit(0));
    ASSERT_TRUE(f->Valid[21]);
    EXPECT_TRUE(NearRel(f->GetA(21), 1, 1e-9));
    EXPECT_TRUE(NearRel(f->GetB(21), 2, 1e-9));
    EXPECT_TRUE(NearRel(f->GetC(21), -1, 1e-9));
    EXPECT_TRUE(NearRel(f->GetD(21), 0.5, 1e-9));
    EXPECT_LT(f->GetG(21), 1e-9);
}

struct FailureCase {
    const char* name;
    std::vector<double> x, y;
    std::vector<int> mustFail;
    std::vector<int> mustFit;
};

class FormulaFailures : public ::testing::TestWithParam<FailureCase> {};

// Which formulas a data set excludes; every excluded formula shows six zeros, none shows a
// NaN or infinity, the run still succeeds, and no message appears.
TEST_P(FormulaFailures, ExcludesExactlyTheFormulasThatCannotFit)
{
    const FailureCase& c = GetParam();
    MessageRecorder messages;
    auto f = Filled(c.x, c.y);
    ASSERT_TRUE(f->Fit(0));
    ExpectWellFormed(*f);
    const std::vector<int> failed = Failed(*f);
    for (int k : c.mustFail)
        EXPECT_FALSE(f->Valid[k]) << "formula " << k << " should fail";
    for (int k : c.mustFit)
        EXPECT_TRUE(f->Valid[k]) << "formula " << k << " should fit";
    EXPECT_TRUE(messages.shown.empty());
}

// y from a function of x, where x = 0 is taken as the engine takes it (1e-15).
std::vector<double> Ys(const std::vector<double>& xs, LD (*f)(LD))
{
    std::vector<double> ys;
    for (double x : xs)
        ys.push_back(static_cast<double>(f(x == 0 ? 1e-15L : x)));
    return ys;
}

const std::vector<double> kZeroToFour = {0, 1, 2, 3, 4};
const std::vector<double> kOneToFive = {1, 2, 3, 4, 5};

// lg y = -26 + 12x - x^2 is -15 at x = 1: y(1) = 1e-15 is exactly what a y of 0 becomes.
std::vector<double> ZeroYOn17()
{
    std::vector<double> ys = Ys(kOneToFive, [](LD x) { return std::pow(10.0L, -26 + 12 * x - x * x); });
    ys[0] = 0;
    return ys;
}
// lg y = -15 + 10 lg x + (lg x)^2 is -15 at x = 1.
std::vector<double> ZeroYOn18()
{
    std::vector<double> ys = Ys(kOneToFive, [](LD x) {
        const LD l = std::log10(x);
        return std::pow(10.0L, -15 + 10 * l + l * l);
    });
    ys[0] = 0;
    return ys;
}

INSTANTIATE_TEST_SUITE_P(
    DataSets, FormulaFailures,
    ::testing::Values(
        // x = 0 is taken as 1e-15: the logarithmic formulas accept it.
        FailureCase{"ZeroX", kZeroToFour, {1, 3, 2, 5, 4}, {}, {3, 7, 11}},
        FailureCase{"ZeroXOn18", kZeroToFour, Ys(kZeroToFour, [](LD x) {
                        const LD l = std::log10(x);
                        return std::pow(10.0L, 0.3L + 0.1L * l + 0.01L * l * l);
                    }), {}, {18}},
        FailureCase{"ZeroXOn19", kZeroToFour, Ys(kZeroToFour, [](LD x) {
                        const LD l = std::log10(x);
                        return 1 + 0.1L * l + 0.01L * l * l;
                    }), {}, {19}},
        FailureCase{"NegativeX", {-1, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, {3, 7, 11, 18, 19}, {1, 12}},
        // y = 0 is taken as 1e-15: the logarithms of y accept it.
        FailureCase{"ZeroY", kOneToFive, {0, 3, 2, 5, 4}, {}, {6, 7, 8}},
        FailureCase{"ZeroYOn17", kOneToFive, ZeroYOn17(), {}, {17}},
        FailureCase{"ZeroYOn18", kOneToFive, ZeroYOn18(), {}, {18}},
        FailureCase{"NegativeY", kOneToFive, {-1, 3, 2, 5, 4}, {6, 7, 8, 17, 18}, {1, 12}},
        // One x value: no line (exp(-1) included) and no parabola; the cubic is undetermined.
        FailureCase{"ConstantX", {1, 1, 1, 1, 1}, kOneToFive,
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {}},
        // Constant y: nothing to correlate (ln y = ln 2 included), but x/y = 0.5x is an exact
        // line and y/x a curve in ln x.
        FailureCase{"ConstantY", kOneToFive, {2, 2, 2, 2, 2},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {10, 11, 21}},
        // Three distinct x values determine no cubic.
        FailureCase{"ThreeDistinctX", {1, 2, 3, 1, 2, 3}, {1, 4, 9, 1.5, 4.5, 8}, {21}, {1, 12}},
        // One x or one y value that is not a round number: the sums leave Qx, Qy and V a
        // rounding error away from 0, and the formulas fail as for x = 1 or y = 2.
        FailureCase{"ConstantXOfFour", {4, 4, 4, 4}, {4.4, 4.0, 3.6, 3.9},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {}},
        FailureCase{"ConstantYOfAThird", kOneToFive, {1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {10, 11, 21}},
        // Two distinct x values determine no parabola, in x, lg x or 1/x.
        FailureCase{"TwoDistinctX", {0.1, 0.7, 0.1, 0.7, 0.7}, {1, 3, 1.5, 2.5, 3.2},
                    {12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {1, 3, 4}},
        // The product guard: a = 10 and exp(b*x) up to e^5, so a*exp(b*x) > 709.
        FailureCase{"ProductGuard", kOneToFive, Ys(kOneToFive, [](LD x) { return std::exp(10 + x); }), {6}, {1}},
        // exp(-x) beyond the double range (formula 9): a failure, not an infinity. x near 1e100:
        // the polynomials fit (their sums are formed on t within [-1, 1], which cannot
        // overflow), as exact least squares says they do.
        FailureCase{"HugeNegativeX", {-800, -1, 0.5, 2, 3}, {1, 2, 3, 4, 6}, {9}, {1}},
        FailureCase{"HugeX", {1e100, 2e100, 3e100, 4e100, 5e100}, {1, 2, 3, 4, 6}, {}, {1, 3, 12, 13, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

// Why a formula failed, as the engine records it: the cause and the data row (1 = the first
// observation) where it applies.
struct CauseCase {
    const char* name;
    std::vector<double> x, y;
    int formula;
    fitrex::FitCause cause;
    int row;
};

class FailureCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FailureCauses, EachExcludedFormulaKeepsItsCause)
{
    const CauseCase& c = GetParam();
    auto f = Filled(c.x, c.y);
    ASSERT_TRUE(f->Fit(0));
    EXPECT_FALSE(f->Valid[c.formula]);
    EXPECT_EQ(f->GetFailure(c.formula).cause, c.cause);
    EXPECT_EQ(f->GetFailure(c.formula).row, c.row);
    auto alone = Filled(c.x, c.y);
    EXPECT_FALSE(alone->Fit(c.formula));
    EXPECT_EQ(alone->GetFailure(c.formula), f->GetFailure(c.formula));
}

using fitrex::FitCause;
INSTANTIATE_TEST_SUITE_P(
    DataSets, FailureCauses,
    ::testing::Values(
        CauseCase{"LnOfNegativeX", {2, 1, -1, 3, 4}, {1, 3, 2, 5, 4}, 3, FitCause::XNotPositive, 3},
        CauseCase{"LgOfNegativeX", {2, 1, -1, 3, 4}, {1, 3, 2, 5, 4}, 19, FitCause::XNotPositive, 3},
        CauseCase{"LnOfNegativeY", kOneToFive, {3, 2, -1, 5, 4}, 6, FitCause::YNotPositive, 3},
        // The first observation outside either domain names the cause.
        CauseCase{"TheEarlierOfXAndY", {1, 2, 3, -4, 5, 6}, {2, -3, 5, 4, 6, 8}, 7, FitCause::YNotPositive, 2},
        CauseCase{"ExpOfMinusXAbove709", {1, 2, 800, 4, 5}, {3, 1, 2, 5, 4}, 9, FitCause::XAboveExpLimit, 3},
        CauseCase{"ExpOfMinusXOverflows", {-800, -1, 0.5, 2, 3}, {1, 2, 3, 4, 6}, 9, FitCause::Overflow, 0},
        CauseCase{"OneXForALine", {3, 3, 3, 3}, {1, 2, 4, 3}, 1, FitCause::XConstant, 0},
        CauseCase{"OneXForTheCubic", {3, 3, 3, 3}, {1, 2, 4, 3}, 21, FitCause::XConstant, 0},
        CauseCase{"OneLnYForALine", kOneToFive, {2, 2, 2, 2, 2}, 6, FitCause::YConstant, 0},
        CauseCase{"OneYForAParabola", kOneToFive, {2, 2, 2, 2, 2}, 12, FitCause::ConstantY, 0},
        CauseCase{"ThreeXForTheCubic", {1, 2, 3, 1, 2, 3}, {1, 4, 9, 1.5, 4.5, 8}, 21, FitCause::Singular, 0},
        // The fitted y² is negative at x = 13 and 14, rows 4 and 5.
        CauseCase{"NegativeFittedSquare", {10, 11, 12, 13, 14, 15, 16}, {3, 2, 1.2, 0.3, 0.2, 1.1, 2.1}, 13,
                  FitCause::FittedSquareNotPositive, 4},
        CauseCase{"ProductGuard", kOneToFive, Ys(kOneToFive, [](LD x) { return std::exp(10 + x); }), 6,
                  FitCause::Overflow, 0},
        // y = 2x: 1/y = 0.5/x exactly, so A = 0, and formula 5's equation divides by A.
        CauseCase{"ZeroAOfFormula5", kOneToFive, {2, 4, 6, 8, 10}, 5, FitCause::DivisionByZero, 0},
        // 1/y of the y that was 0 (row 2) leaves the parabola in 1/y no better than the mean.
        CauseCase{"ReciprocalOfAZeroY", {1, 2, -3, 4, 5, 6}, {2, 0, 5, 7, -1, 9}, 14, FitCause::ZeroY, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureCauses, FewerThanThreeObservationsFitNothing)
{
    MessageRecorder messages;
    auto f = Filled({1, 2}, {3, 5});
    EXPECT_FALSE(f->Fit(0));
    for (int k = 1; k <= 21; ++k)
        EXPECT_EQ(f->GetFailure(k).cause, FitCause::TooFewData) << "formula " << k;
    EXPECT_EQ(messages.shown.size(), 1u);
}

// Constant y: the cubic reports its coefficients and G, with R = 0; x/y = 0.5x is exact.
TEST(FormulaFailures, ConstantYLeavesTheCubicWithoutCorrelation)
{
    auto f = Filled(kOneToFive, {2, 2, 2, 2, 2});
    ASSERT_TRUE(f->Fit(0));
    EXPECT_EQ(f->GetR(21), 0.0);
    EXPECT_TRUE(NearRel(f->GetA(21), 2, 1e-9));
    EXPECT_LT(f->GetG(21), 1e-12);
    EXPECT_TRUE(NearRel(f->GetB(10), 0.5, 1e-12));
    EXPECT_LT(f->GetG(10), 1e-12);
    EXPECT_TRUE(NearRel(f->GetR(10), 1, 1e-12));
}

// exp(10)*exp(x) passes where the intercept is small enough: the product guard, not the sum,
// decides.
TEST(FormulaFailures, ProductGuardAcceptsSmallIntercept)
{
    std::vector<double> xs = Range(1, 1, 5), ys;
    for (double x : xs)
        ys.push_back(std::exp(1 + x));
    auto f = Filled(xs, ys);
    ASSERT_TRUE(f->Fit(6));
    EXPECT_TRUE(NearRel(f->GetA(6), std::exp(1.0), 1e-12));
    EXPECT_TRUE(NearRel(f->GetB(6), 1, 1e-12));
}

// A fault that the engine handles inside a formula is not left raised for the caller, and a
// fault the caller had raised before is still raised afterwards.
TEST(FormulaFailures, HandledFaultsDoNotLeakToTheCaller)
{
    auto f = Filled({-800, -1, 0.5, 2, 3}, {1, 2, 3, 4, 6});
    fitrex::FloatCheck check;
    ASSERT_TRUE(f->Fit(0));
    EXPECT_FALSE(check.Faulted());

    auto g = Filled({-800, -1, 0.5, 2, 3}, {1, 2, 3, 4, 6});
    std::feraiseexcept(FE_DIVBYZERO);
    ASSERT_TRUE(g->Fit(0));
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW));
    check.Reset();
}

TEST(FitRun, FittingOneFailingFormulaReportsFalseAndZeros)
{
    auto f = Filled({-1, 1, 2, 3}, {1, 2, 3, 4});
    EXPECT_FALSE(f->Fit(3));
    for (int k = 1; k <= 21; ++k) {
        EXPECT_EQ(f->GetA(k), 0.0);
        EXPECT_EQ(f->GetR(k), 0.0);
        EXPECT_EQ(f->GetG(k), 0.0);
    }
}

// The statistics describe the observations as put (0 stays 0), the formulas see 1e-15.
TEST(FitRun, StatisticsUseTheObservationsBeforeTheZeroGuard)
{
    auto f = Filled({0, 1, 2, 3}, {4, 0, 2, 8});
    ASSERT_TRUE(f->Fit(0));
    EXPECT_EQ(f->MinX, 0.0);
    EXPECT_EQ(f->MaxX, 3.0);
    EXPECT_EQ(f->MeanX, 1.5);
    EXPECT_EQ(f->MinY, 0.0);
    EXPECT_EQ(f->MaxY, 8.0);
    EXPECT_EQ(f->MeanY, 3.5);
    EXPECT_TRUE(NearRel(f->StdDevX, std::sqrt(5.0 / 3), 1e-15));
    EXPECT_TRUE(NearRel(f->StdDevY, std::sqrt(35.0 / 3), 1e-15));
    EXPECT_EQ(f->X[0], 1e-15);
    EXPECT_EQ(f->Y[1], 1e-15);
    // The inherited statistics are those of X.
    EXPECT_EQ(f->Mean, f->MeanX);
    EXPECT_EQ(f->Count, 4);
    // Two- and three-coefficient formulas report no higher coefficients; slot 0 stays empty.
    EXPECT_EQ(f->GetC(5), 0.0);
    EXPECT_EQ(f->GetD(15), 0.0);
    EXPECT_EQ(f->GetA(0), 0.0);
    EXPECT_EQ(f->GetR(0), 0.0);
    // A line through the data: the linear formula's G is the residual standard error.
    double ss = 0;
    for (int i = 0; i < 4; ++i) {
        const double e = f->Y[i] - (f->GetA(1) + f->GetB(1) * f->X[i]);
        ss += e * e;
    }
    EXPECT_TRUE(NearRel(f->GetG(1), std::sqrt(ss / 2), 1e-12));
}

TEST(FitRun, MessagesAndTheirButtons)
{
    MessageRecorder messages;
    auto two = Filled({1, 2}, {1, 2});
    EXPECT_FALSE(two->Fit(0));
    auto three = Filled({1, 2, 3}, {1, 2, 4});
    EXPECT_FALSE(three->Fit(22));
    EXPECT_EQ(three->GetA(1), 0.0);
    EXPECT_FALSE(three->PutPoint(1001, 5, 5));
    EXPECT_EQ(three->Count, 3);
    EXPECT_TRUE(three->Fit(0)); // three observations are enough
    EXPECT_TRUE(three->Valid[1]);
    // Outside the interface, refused rather than written outside the arrays or run.
    EXPECT_FALSE(three->PutPoint(-1, 5, 5));
    EXPECT_EQ(three->Count, 3);
    const double a1 = three->GetA(1);
    EXPECT_FALSE(three->Fit(-1));
    EXPECT_EQ(three->GetA(1), a1);
    EXPECT_EQ(messages.shown, (std::vector<Shown>{WarningCancel(kTooFewData), WarningCancel(kOnly21),
                                                  WarningCancel(kOnly1000), WarningCancel(kStartAtZero),
                                                  WarningCancel(kOnly21)}));
}

// 1001 observations: the run says so with an OK button and fits the first 1000.
TEST(FitRun, ObservationAtIndex1000IsIgnored)
{
    MessageRecorder messages;
    TFitrexOll f;
    for (int i = 0; i <= 1000; ++i)
        ASSERT_TRUE(f.PutPoint(i, 2 + 3.0 * i, i));
    EXPECT_EQ(f.Count, 1001);
    f.Y[1000] = 1e6; // an outlier that must not be seen
    ASSERT_TRUE(f.Fit(0));
    EXPECT_EQ(messages.shown, std::vector<Shown>{WarningOk(kOnly1000)});
    EXPECT_EQ(f.Count, 1000);
    EXPECT_EQ(f.MaxX, 999.0);
    EXPECT_TRUE(NearRel(f.GetA(1), 2, 1e-12));
    EXPECT_TRUE(NearRel(f.GetB(1), 3, 1e-12));
}

// Sums that overflow in the statistics themselves end the run with the platform's error.
TEST(FitRun, OverflowingStatisticsRaiseTheFloatingPointError)
{
    auto f = Filled({1e200, -1e200, 1e200}, {1, 2, 3});
    try {
        f->Fit(0);
        FAIL() << "no error";
    } catch (const fitrex::FloatingPointError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_EQ(f->MeanX, 0.0);
    EXPECT_EQ(f->StdDevX, 0.0);
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(Statistics, CalculateOfOneSeries)
{
    MessageRecorder messages;
    TStat s;
    const double v[] = {3, 1, 4, 1, 5};
    EXPECT_FALSE(s.Calculate(v, 1));
    EXPECT_EQ(s.Count, 0);
    ASSERT_TRUE(s.Calculate(v, 5));
    EXPECT_EQ(s.Mean, 2.8);
    EXPECT_TRUE(NearRel(s.StdDev, std::sqrt(12.8 / 4), 1e-15));
    EXPECT_EQ(s.MinValue, 1.0);
    EXPECT_EQ(s.MaxValue, 5.0);
    EXPECT_EQ(s.Count, 5);
    EXPECT_EQ(messages.shown, std::vector<Shown>{WarningCancel(kTooFewData)});
}

} // namespace
