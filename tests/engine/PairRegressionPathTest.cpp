// TFitrexOll: one formula fitted alone gets exactly what it gets among all 21; the state a run
// leaves when it ends with an error; a run's stack.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Mathlib1.h"
#include "core/Errors.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ExactLeastSquares.h"

using namespace engine_test;

namespace {

struct Observations {
    std::vector<double> x, y;
};

std::unique_ptr<TFitrexOll> Filled(const Observations& d)
{
    auto f = std::make_unique<TFitrexOll>();
    for (size_t i = 0; i < d.x.size(); ++i)
        EXPECT_TRUE(f->PutPoint(static_cast<int>(i), d.y[i], d.x[i]));
    return f;
}

// Random data of the kinds users have: x from near 0 to Unix times, sorted or not, with
// repeats; y from curves of several shapes with noise, sometimes with zeros or negative
// values, so that every formula both fits and fails across the sets.
Observations RandomData(std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const double origins[] = {0, 1, -50, 1e-3, 1990, 1e5, 1.7e9, 1e8, -1e6, 700};
    const double origin = origins[rng() % std::size(origins)];
    const double spread = std::pow(10.0, -2 + 5 * unit(rng)) * (origin == 0 ? 1 : 1 + std::fabs(origin) * 1e-6);
    const int sizes[] = {3, 4, 5, 7, 12, 30, 101};
    const int n = sizes[rng() % std::size(sizes)];
    const int shape = static_cast<int>(rng() % 6);
    const double noise = unit(rng) < 0.2 ? 0 : 0.05 * unit(rng);
    Observations d;
    for (int i = 0; i < n; ++i) {
        const double t = rng() % 4 == 0 ? unit(rng) : static_cast<double>(i) / n; // unsorted at times
        double x = origin + spread * t;
        if (rng() % 10 == 0 && i > 0)
            x = d.x[rng() % d.x.size()]; // a repeated x
        double y = 0;
        switch (shape) {
        case 0: y = 2 + 3 * t; break;
        case 1: y = 1 + t * t - 0.4 * t; break;
        case 2: y = 5 * std::exp(1.5 * t); break;
        case 3: y = -1 + 2 * t; break; // crosses 0
        case 4: y = 1e6 + 50 * t; break;
        default: y = 0.5 + std::sin(6 * t); break;
        }
        y += noise * (unit(rng) - 0.5) * (1 + std::fabs(y));
        if (rng() % 25 == 0)
            y = 0;
        d.x.push_back(x);
        d.y.push_back(y);
    }
    return d;
}

// Fit(k) for each k against Fit(0) on many random data sets: the same verdict, cause and
// figures to the last bit, the other formulas untouched; a cause exactly for a failed formula.
TEST(OnePath, EveryFormulaAloneEqualsItsFigureAmongAll)
{
    std::mt19937_64 rng(20240607);
    int fitted[22] = {}, failed[22] = {};
    for (int set = 0; set < 400; ++set) {
        const Observations d = RandomData(rng);
        SCOPED_TRACE("data set " + std::to_string(set) + ", first x " + std::to_string(d.x[0]) + ", n " +
                     std::to_string(d.x.size()));
        MessageRecorder messages;
        auto all = Filled(d);
        ASSERT_TRUE(all->Fit(0));
        for (int k = 1; k <= 21; ++k) {
            auto one = Filled(d);
            EXPECT_EQ(one->Fit(k), all->Valid[k]) << "formula " << k;
            EXPECT_EQ(one->Valid[k], all->Valid[k]) << "formula " << k;
            EXPECT_EQ(one->Failure[k], all->Failure[k]) << "formula " << k << ": the same cause alone";
            EXPECT_EQ(all->Failure[k].cause == fitrex::FitCause::None, all->Valid[k]) << "formula " << k;
            (all->Valid[k] ? fitted : failed)[k]++;
            const double got[] = {one->GetA(k), one->GetB(k), one->GetC(k), one->GetD(k), one->GetR(k), one->GetG(k)};
            const double want[] = {all->GetA(k), all->GetB(k), all->GetC(k), all->GetD(k), all->GetR(k), all->GetG(k)};
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(got[j], want[j]) << "formula " << k << " value " << "ABCDRG"[j];
            for (int other = 1; other <= 21; ++other)
                if (other != k) {
                    EXPECT_TRUE(one->GetA(other) == 0 && one->GetR(other) == 0 && one->GetG(other) == 0)
                        << "formula " << other << " was fitted with " << k;
                }
            if (k == 21) {
                for (size_t i = 0; i < d.x.size(); ++i) {
                    EXPECT_EQ(one->YCalc[i], all->YCalc[i]) << i;
                    EXPECT_EQ(one->XLin[i], all->XLin[i]) << i;
                    EXPECT_EQ(one->YLin[i], all->YLin[i]) << i;
                }
            }
            if (testing::Test::HasFailure())
                return;
        }
        EXPECT_TRUE(messages.shown.empty());
    }
    // The data exercise both outcomes of every formula.
    for (int k = 1; k <= 21; ++k) {
        EXPECT_GT(fitted[k], 0) << "formula " << k;
        EXPECT_GT(failed[k], 0) << "formula " << k;
    }
}

// Formula 13 fails where the fitted y² is negative at an observation; the condition is
// tested at the observations themselves, in both paths.
struct Case13 {
    const char* name;
    Observations data;
    bool fits;
};

class Formula13 : public ::testing::TestWithParam<Case13> {};

TEST_P(Formula13, FailsExactlyWhereTheFittedSquareIsNegative)
{
    const Case13& c = GetParam();
    std::vector<double> squares;
    for (double y : c.data.y)
        squares.push_back(y * y);
    // The exact parabola through the squares: its sign at each observation.
    const exact::LinearFit parabola(exact::PolynomialBasis(c.data.x, 2), squares);
    bool positiveEverywhere = true;
    for (size_t i = 0; i < c.data.x.size(); ++i)
        positiveEverywhere = positiveEverywhere && parabola.FittedSignAt(static_cast<int>(i)) > 0;
    ASSERT_EQ(positiveEverywhere, c.fits) << "the data no longer show the case";

    auto all = Filled(c.data);
    ASSERT_TRUE(all->Fit(0));
    EXPECT_EQ(all->Valid[13], c.fits);
    auto one = Filled(c.data);
    EXPECT_EQ(one->Fit(13), c.fits);
    EXPECT_EQ(one->GetG(13), all->GetG(13));
    if (c.fits) {
        EXPECT_TRUE(NearRel(one->GetC(13), static_cast<double>(parabola.Coefficient(2)), 1e-9));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Formula13,
    ::testing::Values(
        // The fitted y² is negative at x = 13 and 14.
        Case13{"NegativeInTheMiddle", {{10, 11, 12, 13, 14, 15, 16}, {3, 2, 1.2, 0.3, 0.2, 1.1, 2.1}}, false},
        // A parabola that opens downwards, positive over the data (and negative beyond them).
        Case13{"OpensDownwards", {{10, 11, 12, 13, 14}, {6, 9.8, 10, 9.7, 6.1}}, true},
        Case13{"Years", {{1990, 1991, 1992, 1993, 1994, 1995}, {30, 10, 1, 1.5, 12, 29}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that ends with the floating-point error leaves nothing that claims to be a result,
// also in an object that had been fitted before.
TEST(RunState, NothingIsValidAfterAFloatingPointError)
{
    auto f = Filled({{1, 2, 3, 4}, {2, 4, 5, 9}});
    ASSERT_TRUE(f->Fit(0));
    ASSERT_TRUE(f->Valid[1]);
    ASSERT_NE(f->GetB(1), 0.0);
    ASSERT_TRUE(f->PutPoint(0, 1, 1e200));
    ASSERT_TRUE(f->PutPoint(1, 2, -1e200));
    ASSERT_TRUE(f->PutPoint(2, 3, 1e200));
    EXPECT_THROW(f->Fit(0), fitrex::FloatingPointError);
    std::feclearexcept(FE_ALL_EXCEPT);
    for (int k = 0; k <= 21; ++k) {
        EXPECT_FALSE(f->Valid[k]) << "formula " << k;
        EXPECT_EQ(f->GetA(k), 0.0);
        EXPECT_EQ(f->GetB(k), 0.0);
        EXPECT_EQ(f->GetR(k), 0.0);
        EXPECT_EQ(f->GetG(k), 0.0);
    }
    // Fitting again with sound data gives the results as from a new object.
    ASSERT_TRUE(f->PutPoint(0, 2, 1));
    ASSERT_TRUE(f->PutPoint(1, 4, 2));
    ASSERT_TRUE(f->PutPoint(2, 5, 3));
    ASSERT_TRUE(f->PutPoint(3, 9, 4));
    ASSERT_TRUE(f->Fit(0));
    auto fresh = Filled({{1, 2, 3, 4}, {2, 4, 5, 9}});
    ASSERT_TRUE(fresh->Fit(0));
    for (int k = 1; k <= 21; ++k) {
        EXPECT_EQ(f->Valid[k], fresh->Valid[k]) << k;
        EXPECT_EQ(f->GetG(k), fresh->GetG(k)) << k;
    }
}

// Fit keeps its working arrays off the stack: a run over 1000 observations fits in a thread
// with a 128 KB stack (the arrays alone are about 300 KB).
TEST(RunState, FitRunsOnASmallStack)
{
    struct Job {
        TFitrexOll* fit;
        bool result = false;
    };
    auto f = std::make_unique<TFitrexOll>();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(f->PutPoint(i, 2 + std::log(1 + 0.01 * i) + 0.001 * (i % 7), 1 + 0.01 * i));
    Job job{f.get()};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 128 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* j = static_cast<Job*>(p);
                      j->result = j->fit->Fit(0);
                      return nullptr;
                  },
                  &job),
              0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(job.result);
    for (int k = 1; k <= 21; ++k)
        EXPECT_TRUE(f->Valid[k]) << k;
}

} // namespace
