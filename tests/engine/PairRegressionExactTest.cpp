// TFitrexOll on data a real user has (x far from 0: years, Unix times, values near 1e8; y with
// a large mean) against exact least squares: the linearised values are fitted in exact
// rational arithmetic (ExactPairFit.h), and only the results are rounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Mathlib1.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ExactPairFit.h"

using namespace engine_test;

namespace {

using LD = long double;

// A deterministic wobble in [-0.5, 0.5).
double Wobble(int i)
{
    const double v = std::sin(12.9898 * i + 3) * 43758.5453;
    return v - std::floor(v) - 0.5;
}

struct FarData {
    const char* name;
    int n;
    std::function<double(int)> x, y;
    int lastCompared;          // formulas 1..lastCompared are compared
    std::vector<int> mustFit;
};

class FarFromZero : public ::testing::TestWithParam<FarData> {};

std::vector<int> AllFormulasBut(std::initializer_list<int> excluded)
{
    std::vector<int> out;
    for (int k = 1; k <= 21; ++k)
        if (std::find(excluded.begin(), excluded.end(), k) == excluded.end())
            out.push_back(k);
    return out;
}

// Tolerances. Coefficients and R: 1e-10 relative, where an intercept is measured against the
// terms it is the difference of (a = mean Y' - b mean X') and a polynomial's coefficients
// against the largest of them (in powers of x far from 0 they are differences of large
// terms, as their rounding is). G: 1e-8 relative, as it is measured on fitted values that are
// Doubles: near 1e6 each carries 1e-10 of rounding, which shows in G at about 1e-9.
TEST_P(FarFromZero, AgreesWithExactLeastSquares)
{
    const FarData& d = GetParam();
    auto f = std::make_unique<TFitrexOll>();
    std::vector<double> xs, ys;
    for (int i = 0; i < d.n; ++i) {
        xs.push_back(d.x(i));
        ys.push_back(d.y(i));
        ASSERT_TRUE(f->PutPoint(i, ys.back(), xs.back()));
    }
    ASSERT_TRUE(f->Fit(0));
    for (int k : d.mustFit)
        EXPECT_TRUE(f->Valid[k]) << "formula " << k << " should fit";
    for (int k = 1; k <= d.lastCompared; ++k) {
        SCOPED_TRACE("formula " + std::to_string(k));
        const exact::PairFormula e = exact::FitPairFormula(k, xs, ys);
        ASSERT_EQ(f->Valid[k], e.fits);
        if (!e.fits)
            continue;
        LD meanX = 0; // mean |X'| of a line, the scale of b mean X'
        for (double x : xs)
            meanX += std::fabs(exact::XPrime(k, x));
        meanX /= d.n;
        const LD coefScale = std::max({std::fabs(e.A), std::fabs(e.B), std::fabs(e.C), std::fabs(e.D)});
        const LD lineScaleA = k >= 6 && k <= 8 ? std::fabs(e.A) : std::max(std::fabs(e.A), std::fabs(e.B) * meanX);
        const LD want[] = {e.A, e.B, e.C, e.D, e.R, e.G};
        const double got[] = {f->GetA(k), f->GetB(k), f->GetC(k), f->GetD(k), f->GetR(k), f->GetG(k)};
        for (int j = 0; j < 6; ++j) {
            LD scale = std::fabs(want[j]);
            if (j < 4)
                scale = k >= 12 ? coefScale : j == 0 ? lineScaleA : scale;
            const double tolerance = j == 5 ? 1e-8 : 1e-10;
            const LD diff = std::fabs(got[j] - want[j]);
            EXPECT_LE(diff, tolerance * scale) << "ABCDRG"[j] << ": " << got[j] << " vs " << static_cast<double>(want[j])
                                               << " (relative " << static_cast<double>(diff / scale) << ")";
        }
        EXPECT_LE(std::fabs(f->GetR(k)), 1.0);
    }
}

// x near 1e8 and Unix times: the two-coefficient family (with a polynomial in such x the
// Double coefficients in powers of x cannot hold the curve: that is the limit of the report,
// not of the fit). Years: every formula (exp(-x) underflows, formula 9 fails by its domain).
INSTANTIATE_TEST_SUITE_P(
    Data, FarFromZero,
    ::testing::Values(
        FarData{"Near1e8", 12, [](int i) { return 1e8 + i; }, [](int i) { return 3 + 0.6 * i + 0.3 * Wobble(i); }, 11,
                {1, 2, 3, 4, 5, 10, 11}},
        FarData{"UnixTimes", 24, [](int i) { return 1.7e9 + 3600.0 * i; },
                [](int i) { return 18 + 0.25 * i - 0.004 * i * i + 0.2 * Wobble(i); }, 11, {1, 2, 3, 4, 5, 10, 11}},
        FarData{"Years", 11, [](int i) { return 1990.0 + i; },
                [](int i) { return 50 + 2.5 * i - 0.05 * i * i + Wobble(i); }, 21, AllFormulasBut({9})},
        FarData{"YearsFrom1900", 101, [](int i) { return 1900.0 + i; },
                [](int i) { return 280 + 0.9 * i + 0.01 * i * i + 3 * Wobble(i); }, 21, AllFormulasBut({9})},
        FarData{"LargeMeanY", 12, [](int i) { return 1.0 + i; }, [](int i) { return 1e6 + 0.5 * i + 0.1 * Wobble(i); },
                21, AllFormulasBut({})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
