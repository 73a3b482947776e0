// TFitrexBin: the regression plane on two and three arguments from the pairwise correlations.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Mathlib1.h"
#include "core/Errors.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine_test;

namespace {

struct Columns {
    std::vector<double> y, x1, x2, x3;
};

std::unique_ptr<TFitrexBin> Filled(const Columns& c)
{
    auto b = std::make_unique<TFitrexBin>();
    for (size_t i = 0; i < c.y.size(); ++i)
        EXPECT_TRUE(b->PutPoint(static_cast<int>(i), c.y[i], c.x1[i], c.x2[i], c.x3.empty() ? 0 : c.x3[i]));
    return b;
}

// Every field a model computes, for checking that a stopped model left them alone.
std::vector<double> Results(const TFitrexBin& b)
{
    return {b.MeanX1, b.MeanX2, b.MeanX3, b.StdDevX1, b.StdDevX2, b.StdDevX3, b.MultiR,
            b.PartR1, b.PartR2, b.CoefA,  b.CoefB1,   b.CoefB2,   b.CoefB3,   b.ErrG};
}

TEST(MultipleCorrelation, ExactPlaneOnTwoArguments)
{
    Columns c{{}, {1, 2, 3, 4}, {2, 1, 4, 3}, {}};
    for (size_t i = 0; i < 4; ++i)
        c.y.push_back(1 + 2 * c.x1[i] + 3 * c.x2[i]);
    MessageRecorder messages;
    auto b = Filled(c);
    ASSERT_TRUE(b->CalcTwo());
    EXPECT_TRUE(NearRel(b->CoefA, 1, 1e-12));
    EXPECT_TRUE(NearRel(b->CoefB1, 2, 1e-12));
    EXPECT_TRUE(NearRel(b->CoefB2, 3, 1e-12));
    EXPECT_TRUE(NearRel(b->MultiR, 1, 1e-12));
    EXPECT_TRUE(NearRel(b->PartR1, 1, 1e-9));
    EXPECT_TRUE(NearRel(b->PartR2, 1, 1e-9));
    EXPECT_LT(b->ErrG, 1e-12);
    EXPECT_EQ(b->MeanX1, 2.5);
    EXPECT_EQ(b->MeanX2, 2.5);
    EXPECT_TRUE(NearRel(b->StdDevX1, std::sqrt(5.0 / 3), 1e-15));
    // After the model the pair area holds the statistics of Y (the pair Y, X1 comes last).
    EXPECT_EQ(b->PairMeanA, (c.y[0] + c.y[1] + c.y[2] + c.y[3]) / 4);
    EXPECT_EQ(b->MeanX3, 0.0);
    EXPECT_EQ(b->StdDevX3, 0.0);
    EXPECT_EQ(b->CoefB3, 0.0);
    EXPECT_TRUE(messages.shown.empty());
}

// A plane with noise: A and B come out as the least-squares plane, G as its residual error.
TEST(MultipleCorrelation, NoisyPlaneOnTwoArgumentsIsTheLeastSquaresPlane)
{
    Columns c{{}, {1, 2, 3, 4, 5, 6}, {3, 1, 4, 1, 5, 9}, {}};
    const double noise[] = {0.1, -0.2, 0.05, 0.15, -0.1, 0.0};
    for (size_t i = 0; i < 6; ++i)
        c.y.push_back(0.5 + 1.5 * c.x1[i] - 0.75 * c.x2[i] + noise[i]);
    auto b = Filled(c);
    ASSERT_TRUE(b->CalcTwo());
    // The residuals of the least-squares plane are orthogonal to 1, X1 and X2.
    double r0 = 0, r1 = 0, r2 = 0, ss = 0;
    for (size_t i = 0; i < 6; ++i) {
        const double e = c.y[i] - (b->CoefA + b->CoefB1 * c.x1[i] + b->CoefB2 * c.x2[i]);
        r0 += e;
        r1 += e * c.x1[i];
        r2 += e * c.x2[i];
        ss += e * e;
    }
    EXPECT_LT(std::fabs(r0), 1e-12);
    EXPECT_LT(std::fabs(r1), 1e-12);
    EXPECT_LT(std::fabs(r2), 1e-12);
    EXPECT_TRUE(NearRel(b->ErrG, std::sqrt(ss / 4), 1e-10));
    EXPECT_GT(b->MultiR, 0.9);
    EXPECT_LT(b->MultiR, 1.0);
}

// Y exactly on a plane of three arguments makes the determinant of the correlation matrix 0
// (R = 1); it comes out 0 only up to rounding, and the model ends with the false-correlation
// message as for a computed 0, after the means and deviations of the arguments were set.
TEST(MultipleCorrelation, ExactPlaneOnThreeArgumentsIsAFalseCorrelation)
{
    Columns c{{}, {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}, {1, 3, 2, 5, 4, 7}};
    for (size_t i = 0; i < 6; ++i)
        c.y.push_back(2 - c.x1[i] + 0.5 * c.x2[i] + 4 * c.x3[i]);
    MessageRecorder messages;
    auto b = Filled(c);
    EXPECT_FALSE(b->CalcThree());
    EXPECT_EQ(messages.shown, std::vector<Shown>{WarningCancel(kFalseCorrelation)});
    EXPECT_EQ(b->MeanX1, 3.5);
    EXPECT_EQ(b->MeanX3, 22.0 / 6);
    EXPECT_TRUE(NearRel(b->StdDevX1, std::sqrt(3.5), 1e-15));
    EXPECT_EQ(b->MultiR, 0.0);
    EXPECT_EQ(b->CoefA, 0.0);
    EXPECT_EQ(b->CoefB3, 0.0);
    EXPECT_EQ(b->ErrG, 0.0);
}

// The same plane with a little noise is a plane the model fits: A to B3 come out as the
// least-squares plane (residuals orthogonal to 1, X1, X2, X3) and G as its residual error.
TEST(MultipleCorrelation, NoisyPlaneOnThreeArgumentsIsTheLeastSquaresPlane)
{
    Columns c{{}, {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}, {1, 3, 2, 5, 4, 7}};
    const double noise[] = {0.01, -0.02, 0.005, 0.015, -0.01, 0.0};
    for (size_t i = 0; i < 6; ++i)
        c.y.push_back(2 - c.x1[i] + 0.5 * c.x2[i] + 4 * c.x3[i] + noise[i]);
    MessageRecorder messages;
    auto b = Filled(c);
    ASSERT_TRUE(b->CalcThree());
    long double r[4] = {0, 0, 0, 0}, ss = 0;
    for (size_t i = 0; i < 6; ++i) {
        const long double e = c.y[i] - (static_cast<long double>(b->CoefA) + b->CoefB1 * c.x1[i] +
                                        b->CoefB2 * c.x2[i] + b->CoefB3 * c.x3[i]);
        r[0] += e;
        r[1] += e * c.x1[i];
        r[2] += e * c.x2[i];
        r[3] += e * c.x3[i];
        ss += e * e;
    }
    for (long double v : r)
        EXPECT_LT(std::fabs(static_cast<double>(v)), 1e-11);
    EXPECT_TRUE(NearRel(b->ErrG, std::sqrt(static_cast<double>(ss) / 4), 1e-9));
    EXPECT_GT(b->MultiR, 0.999);
    EXPECT_LT(b->MultiR, 1.0);
    EXPECT_TRUE(messages.shown.empty());
}

struct StopCase {
    const char* name;
    Columns data;
    bool three;
    std::vector<Shown> messages;
    std::vector<double> results; // MeanX1 .. ErrG after the stop, in the order of Results()
};

class ModelStops : public ::testing::TestWithParam<StopCase> {};

// The model stops with false; the fields it had set keep their values, the others stay 0.
TEST_P(ModelStops, StopsWithItsMessageAndKeepsWhatWasSet)
{
    const StopCase& c = GetParam();
    MessageRecorder messages;
    auto b = Filled(c.data);
    EXPECT_FALSE(c.three ? b->CalcThree() : b->CalcTwo());
    EXPECT_EQ(messages.shown, c.messages);
    const std::vector<double> got = Results(*b);
    ASSERT_EQ(got.size(), c.results.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(NearRel(got[i], c.results[i], 1e-15)) << "field " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelStops,
    ::testing::Values(
        // X1 = X2: r12 = 1 exactly.
        StopCase{"SameArguments", {{1, 2, 4}, {1, 2, 3}, {1, 2, 3}, {}}, false, {WarningCancel(kFalseCorrelation)},
                 {2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // ry1 = 1: E2 = 0 after MultiR and PartR1 were set.
        StopCase{"YFollowsX1", {{2, 4, 6}, {1, 2, 3}, {1, 3, 2}, {}}, false, {WarningCancel(kFalseCorrelation)},
                 {2, 2, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
        // A constant column (Y included): the warning names it; the fields set before the
        // pair with that column keep their values.
        StopCase{"ConstantX1Two", {{1, 2, 4}, {5, 5, 5}, {1, 3, 2}, {}}, false,
                 {WarningCancel("Столбец X1 постоянен: расчет невозможен")}, std::vector<double>(14, 0.0)},
        StopCase{"ConstantTenthX2", {{1, 2, 4}, {1, 2, 3}, {0.1, 0.1, 0.1}, {}}, false,
                 {WarningCancel("Столбец X2 постоянен: расчет невозможен")}, std::vector<double>(14, 0.0)},
        StopCase{"ConstantYTwo", {{3, 3, 3}, {1, 2, 3}, {1, 3, 2}, {}}, false,
                 {WarningCancel("Столбец Y постоянен: расчет невозможен")}, {2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        StopCase{"ConstantX3Three", {{1, 2, 4}, {1, 2, 3}, {1, 3, 2}, {5, 5, 5}}, true,
                 {WarningCancel("Столбец X3 постоянен: расчет невозможен")}, {2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        StopCase{"ConstantYThree", {{0.7, 0.7, 0.7, 0.7}, {1, 2, 3, 4}, {1, 3, 2, 5}, {2, 1, 4, 3}}, true,
                 {WarningCancel("Столбец Y постоянен: расчет невозможен")},
                 {2.5, 2.75, 2.5, std::sqrt(5.0 / 3), std::sqrt(2.9166666666666665), std::sqrt(5.0 / 3), 0, 0, 0, 0, 0, 0, 0, 0}},
        // X3 = X1: the arguments' correlation matrix is singular (DetX = 0 exactly).
        StopCase{"SingularArguments", {{1, 5, 2}, {1, 2, 3}, {3, 1, 2}, {1, 2, 3}}, true,
                 {WarningCancel(kFalseCorrelation)}, {2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        // One observation: too few for any correlation.
        StopCase{"OneObservation", {{1}, {1}, {2}, {3}}, true, {WarningCancel(kTooFewData)},
                 std::vector<double>(14, 0.0)}),
    [](const auto& info) { return std::string(info.param.name); });

// r by the raw sums, (Σab - n·mean·mean)/(sd·sd)/(n - 1), each partial sum a Double: how
// rounding pushes proportional columns above 1.
double RawSumsCorrelation(const std::vector<double>& a, const std::vector<double>& b)
{
    const int n = static_cast<int>(a.size());
    auto stats = [n](const std::vector<double>& v, double& mean, double& sd) {
        double sum = 0, ss = 0;
        for (double x : v)
            sum += x;
        mean = sum / n;
        for (double x : v)
            ss += (x - mean) * (x - mean);
        sd = static_cast<double>(std::sqrt(static_cast<long double>(ss) / (n - 1)));
    };
    double ma, sa, mb, sb, s = 0;
    stats(a, ma, sa);
    stats(b, mb, sb);
    for (int i = 0; i < n; ++i)
        s = static_cast<double>(s + static_cast<long double>(b[i]) * a[i]);
    return static_cast<double>((s - static_cast<long double>(n) * mb * ma) / (static_cast<long double>(sb) * sa) / (n - 1));
}

// Proportional arguments: r12 computes an ulp or two above 1 from raw sums, which is r12 = 1
// all the same.
TEST(MultipleCorrelation, ProportionalArgumentsAreAFalseCorrelation)
{
    Columns two{{}, {}, {}, {}};
    for (int i = 0; i < 4; ++i) {
        const double x1 = 0.613 * (i + 1) + 0.7 * (i * i % 3);
        two.y.push_back(1 + i * i);
        two.x1.push_back(x1);
        two.x2.push_back(3.3 * x1);
        two.x3.push_back(1 + (i * 7) % 5);
    }
    {
        MessageRecorder messages;
        auto b = Filled(two);
        ASSERT_GT(RawSumsCorrelation(two.x1, two.x2), 1.0) << "the data no longer show the rounding";
        ASSERT_TRUE(b->PairCorrelation(b->X1, b->X2, 4));
        EXPECT_EQ(b->PairR, 1.0); // a correlation stays within [-1, 1]
        EXPECT_FALSE(b->CalcTwo());
        EXPECT_EQ(messages.shown, std::vector<Shown>{WarningCancel(kFalseCorrelation)});
        EXPECT_EQ(b->MultiR, 0.0);
    }
    {
        // The same columns as X1 and X3 of the three-argument model.
        Columns three = two;
        std::swap(three.x2, three.x3);
        MessageRecorder messages;
        auto b = Filled(three);
        EXPECT_FALSE(b->CalcThree());
        EXPECT_EQ(messages.shown, std::vector<Shown>{WarningCancel(kFalseCorrelation)});
        EXPECT_EQ(b->MultiR, 0.0);
    }
}

// Two observations leave no degree of freedom for G; the model refuses them without a message
// of its own and without a NaN or infinity anywhere.
TEST(MultipleCorrelation, TwoObservationsAreRefused)
{
    MessageRecorder messages;
    auto two = Filled({{1, 5}, {0.1, 0.7}, {0.3, 1.3}, {0.2, 0.9}});
    EXPECT_FALSE(two->CalcTwo());
    EXPECT_FALSE(two->CalcThree());
    for (double v : Results(*two))
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(two->ErrG, 0.0);
    EXPECT_EQ(two->MultiR, 0.0);
    for (const Shown& m : messages.shown)
        EXPECT_EQ(m, WarningCancel(kFalseCorrelation));
}

// 1001 observations are used whole; the plane model has no limit of its own.
TEST(MultipleCorrelation, AllOf1001ObservationsAreUsed)
{
    MessageRecorder messages;
    TFitrexBin b;
    double sum = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double x1 = i % 7, x2 = i % 11 + 0.5 * (i % 3);
        sum += x1;
        ASSERT_TRUE(b.PutPoint(i, 4 + x1 - 2 * x2, x1, x2, 0));
    }
    ASSERT_TRUE(b.CalcTwo());
    EXPECT_EQ(b.Count, 1001);
    EXPECT_TRUE(NearRel(b.MeanX1, sum / 1001, 1e-14));
    EXPECT_TRUE(NearRel(b.CoefA, 4, 1e-10));
    EXPECT_TRUE(NearRel(b.CoefB2, -2, 1e-10));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(b.PutPoint(1001, 1, 1, 1, 1));
    EXPECT_EQ(messages.shown, std::vector<Shown>{WarningCancel(kOnly1000)});
    EXPECT_EQ(b.Count, 1001);
}

TEST(MultipleCorrelation, PairCorrelationOfTwoSeries)
{
    TFitrexBin b;
    const double a[] = {1, 2, 3, 4, 5}, c[] = {2, 4, 5, 4, 5};
    ASSERT_TRUE(b.PairCorrelation(a, c, 5));
    EXPECT_TRUE(NearRel(b.PairR, 6 / std::sqrt(10.0 * 6), 1e-14));
    EXPECT_EQ(b.PairMeanA, 3.0);
    EXPECT_EQ(b.PairMeanB, 4.0);
    EXPECT_EQ(b.PairMinB, 2.0);
    EXPECT_EQ(b.PairMaxB, 5.0);
    EXPECT_EQ(b.PairMinA, 1.0);
    EXPECT_EQ(b.PairMaxA, 5.0);
    EXPECT_TRUE(NearRel(b.PairStdDevB, std::sqrt(6.0 / 4), 1e-15));
}

TEST(MultipleCorrelation, OverflowingStatisticsRaiseTheFloatingPointError)
{
    auto b = Filled({{1, 2, 4}, {1e200, -1e200, 1e200}, {1, 3, 2}, {}});
    EXPECT_THROW(b->CalcTwo(), fitrex::FloatingPointError);
    EXPECT_EQ(b->MeanX1, 0.0);
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
