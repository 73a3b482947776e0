// The engine's run over all formulas (transforms and sums shared between formulas, per-point
// arithmetic in Doubles) against the plain evaluation with extended precision throughout:
// same formulas excluded, same figures to the last few digits. Where the plain evaluation itself
// is wrong (Cramer's rule on normal equations with an X' of 1e15 beside values near 1, when x
// holds a 0), exact least squares decides, and the engine must agree with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Mathlib1.h"
#include "tests/engine/ExactPairFit.h"
#include "tests/engine/ReferencePairFit.h"

namespace {

struct DataSet {
    const char* name;
    int n;
    std::function<double(int)> x, y;
};

// A deterministic wobble in [-0.5, 0.5).
double Wobble(int i)
{
    const double v = std::sin(12.9898 * i + 1) * 43758.5453;
    return v - std::floor(v) - 0.5;
}

class Agreement : public ::testing::TestWithParam<DataSet> {};

TEST_P(Agreement, SameResultsAsThePlainExtendedEvaluation)
{
    const DataSet& d = GetParam();
    auto engine = std::make_unique<TFitrexOll>();
    auto reference = std::make_unique<ReferencePairFit>();
    for (int i = 0; i < d.n; ++i) {
        ASSERT_TRUE(engine->PutPoint(i, d.y(i), d.x(i)));
        reference->X[i] = d.x(i);
        reference->Y[i] = d.y(i);
    }
    reference->Count = d.n;
    ASSERT_TRUE(engine->Fit(0));
    ASSERT_TRUE(reference->Fit());
    double yScale = 0;
    for (int i = 0; i < d.n; ++i)
        yScale = std::max(yScale, std::fabs(d.y(i)));
    std::vector<double> xs, ys; // zero-guarded, for the exact fit
    for (int i = 0; i < d.n; ++i) {
        xs.push_back(d.x(i) == 0 ? 1e-15 : d.x(i));
        ys.push_back(d.y(i) == 0 ? 1e-15 : d.y(i));
    }
    int valid = 0;
    for (int k = 1; k <= 21; ++k) {
        const double got[] = {engine->GetA(k), engine->GetB(k), engine->GetC(k),
                              engine->GetD(k), engine->GetR(k), engine->GetG(k)};
        double want[] = {reference->CoefA[k], reference->CoefB[k], reference->CoefC[k],
                         reference->CoefD[k], reference->CorrR[k], reference->ErrG[k]};
        bool wantValid = reference->Valid[k];
        // Coefficients are compared against the largest of the formula's coefficients: in a
        // polynomial of years the small ones are differences of large terms.
        // G of an exact fit is rounding noise: it is compared in the units of y. The cubic's
        // coefficients of x far from 0 are ill-conditioned: the last-bit differences of the
        // sums (Double against extended terms) grow by its condition number.
        auto agrees = [&](bool report) {
            if (engine->Valid[k] != wantValid) {
                if (report)
                    ADD_FAILURE() << "formula " << k << ": valid " << engine->Valid[k] << ", expected " << wantValid;
                return false;
            }
            const double coefScale = std::max({std::fabs(want[0]), std::fabs(want[1]), std::fabs(want[2]), std::fabs(want[3])});
            bool all = true;
            for (int j = 0; j < 6; ++j) {
                const double scale = j < 4 ? coefScale : j == 4 ? std::fabs(want[j]) : std::max(std::fabs(want[j]), 1e-3 * yScale);
                const double tolerance = j < 4 && k == 21 ? 1e-8 : 1e-10;
                const bool ok = std::fabs(got[j] - want[j]) <= tolerance * scale + 1e-300;
                if (!ok && report)
                    ADD_FAILURE() << "formula " << k << " value " << "ABCDRG"[j] << ": " << got[j] << " vs " << want[j];
                all = all && ok;
            }
            return all;
        };
        if (!agrees(false)) {
            const exact::PairFormula e = exact::FitPairFormula(k, xs, ys);
            const double exactValues[] = {static_cast<double>(e.A), static_cast<double>(e.B), static_cast<double>(e.C),
                                          static_cast<double>(e.D), static_cast<double>(e.R), static_cast<double>(e.G)};
            std::copy(exactValues, exactValues + 6, want);
            wantValid = e.fits;
            SCOPED_TRACE("formula " + std::to_string(k) + " against the exact fit");
            agrees(true);
        }
        valid += engine->Valid[k];
    }
    EXPECT_GT(valid, 0);
    // The scratch arrays hold formula 21's linearised and fitted values.
    for (int i = 0; i < d.n; ++i) {
        EXPECT_EQ(engine->XLin[i], reference->XLin[i]) << i;
        EXPECT_EQ(engine->YLin[i], reference->YLin[i]) << i;
        if (engine->Valid[21]) {
            EXPECT_NEAR(engine->YCalc[i], reference->YCalc[i], 1e-10 * std::fabs(reference->YCalc[i])) << i;
        }
        EXPECT_EQ(engine->X[i], reference->X[i]) << "zero guard";
    }
}

INSTANTIATE_TEST_SUITE_P(
    DataSets, Agreement,
    ::testing::Values(
        DataSet{"SmoothCurve1000", 1000, [](int i) { return 1 + 9.0 * i / 1000; },
                [](int i) { return 2 + 3 * std::log(1 + 9.0 * i / 1000) + 0.2 * Wobble(i); }},
        DataSet{"Years", 31, [](int i) { return 1990.0 + i; },
                [](int i) { return 50 + 2.5 * i - 0.05 * i * i + Wobble(i); }},
        DataSet{"MixedSigns", 40, [](int i) { return -5 + 0.25 * i; },
                [](int i) { return 3 + 0.5 * (-5 + 0.25 * i) + 0.3 * Wobble(i); }},
        DataSet{"WithZeros", 12, [](int i) { return i % 4 == 0 ? 0.0 : 0.5 * i; },
                [](int i) { return i % 5 == 0 ? 0.0 : 1 + 0.1 * i * i; }},
        DataSet{"NegativeY", 25, [](int i) { return 0.2 + 0.4 * i; }, [](int i) { return -4 + 0.3 * i + Wobble(i); }},
        DataSet{"ThreePoints", 3, [](int i) { return 1.0 + i; }, [](int i) { return 2.0 + i * i; }},
        DataSet{"LargeMagnitudes", 200, [](int i) { return 1e5 + 37.0 * i; },
                [](int i) { return 1e8 * (1 + 0.001 * i + 0.01 * Wobble(i)); }},
        DataSet{"SmallMagnitudes", 50, [](int i) { return 1e-3 * (1 + i); },
                [](int i) { return 1e-4 * std::exp(0.05 * i) * (1 + 0.01 * Wobble(i)); }},
        DataSet{"Exponential", 60, [](int i) { return 0.1 * i + 0.1; },
                [](int i) { return 5 * std::exp(0.3 * (0.1 * i + 0.1)) + 0.05 * Wobble(i); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
