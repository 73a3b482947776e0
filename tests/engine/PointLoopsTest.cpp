// The engine's vectorised loops (PointLoops.h) against plain loops written here, under every
// instruction set that this processor runs and Highway compiled: the sums give exactly the bits
// of their stated order (8 partials in blocks, added compensated in a fixed order) on each of
// them, the lag blocks
// exactly the sums of one lag alone, the whole fit the same figures; the exponential of the
// fitted values is within about an ulp of extended precision and raises no fault in range.
#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/FormulaCatalogue.h"
#include "engine/Mathlib1.h"
#include "engine/PointLoops.h"

namespace {

using namespace fitrex::engine;
using LD = long double;

// Runs body once per instruction set, with the dispatch held to it; the processor's own choice
// again afterwards.
void ForEachInstructionSet(const std::function<void(const std::string&)>& body)
{
    std::vector<int64_t> targets;
    for (int64_t t : hwy::SupportedAndGeneratedTargets())
        targets.push_back(t);
    ASSERT_FALSE(targets.empty());
    for (int64_t t : targets) {
        hwy::SetSupportedTargetsForTest(t);
        const std::string name = hwy::TargetName(t);
        ASSERT_EQ(std::string(ChosenInstructionSet()), name);
        SCOPED_TRACE(name);
        body(name);
    }
    hwy::SetSupportedTargetsForTest(0);
}

// a + b as s + e exactly.
void TwoSum(double& s, double& e, double b)
{
    const double sum = s + b, bPart = sum - s;
    e += (s - (sum - bPart)) + (b - bPart);
    s = sum;
}

// The sum of term(i), i < n, as PointLoops.h states it: 8 partials, each plain within blocks of
// 16 of its terms and compensated from block to block, then the partials in order with their
// own compensation, then the errors.
double EightPartials(int n, const std::function<double(int)>& term)
{
    double p[8] = {}, e[8] = {};
    for (int start = 0; start < n; start += 128) {
        double block[8] = {};
        for (int i = start; i < std::min(n, start + 128); ++i)
            block[i % 8] += term(i);
        for (int l = 0; l < 8; ++l)
            TwoSum(p[l], e[l], block[l]);
    }
    double sum = 0, error = 0;
    for (double v : p)
        TwoSum(sum, error, v);
    for (double v : e)
        error += v;
    return std::isfinite(sum) ? sum + error : sum;
}

Column RandomColumn(std::mt19937_64& rng, int n, double centre, double spread)
{
    std::uniform_real_distribution<double> u(-1, 1);
    Column c{};
    for (int i = 0; i < n; ++i)
        c[i] = centre + spread * u(rng);
    PadColumn(c, n);
    return c;
}

const int kCounts[] = {1, 3, 7, 8, 9, 15, 16, 17, 100, 999, 1000};

TEST(PointLoops, SumsHaveTheBitsOfTheirStatedOrderOnEveryInstructionSet)
{
    ForEachInstructionSet([](const std::string&) {
        std::mt19937_64 rng(7);
        for (int n : kCounts) {
            SCOPED_TRACE("n = " + std::to_string(n));
            const Column a = RandomColumn(rng, n, 1e3, 5), b = RandomColumn(rng, n, -2, 1e-3);
            const double ma = 1e3 + 0.25, mb = -2.0001, sa = 0.5, sb = 1024;
            EXPECT_EQ(SumOf(a.data(), n), EightPartials(n, [&](int i) { return a[i]; }));
            const CentredSums c = CentredSumsOf(a.data(), ma, sa, b.data(), mb, sb, n);
            const auto da = [&](int i) { return (a[i] - ma) * sa; };
            const auto db = [&](int i) { return (b[i] - mb) * sb; };
            EXPECT_EQ(c.aa, EightPartials(n, [&](int i) { return da(i) * da(i); }));
            EXPECT_EQ(c.bb, EightPartials(n, [&](int i) { return db(i) * db(i); }));
            EXPECT_EQ(c.ab, EightPartials(n, [&](int i) { return da(i) * db(i); }));
            EXPECT_EQ(SumOfScaledSquares(b.data(), 3, n), EightPartials(n, [&](int i) { return (b[i] * 3) * (b[i] * 3); }));

            const Column t = RandomColumn(rng, n, 0, 1);
            double powers[6];
            PowerSums(t.data(), n, 6, powers);
            const auto v2 = [&](int i) { return t[i] * t[i]; };
            const auto v3 = [&](int i) { return v2(i) * t[i]; };
            const auto v4 = [&](int i) { return v2(i) * v2(i); };
            EXPECT_EQ(powers[0], EightPartials(n, [&](int i) { return t[i]; }));
            EXPECT_EQ(powers[1], EightPartials(n, v2));
            EXPECT_EQ(powers[2], EightPartials(n, v3));
            EXPECT_EQ(powers[3], EightPartials(n, v4));
            EXPECT_EQ(powers[4], EightPartials(n, [&](int i) { return v3(i) * v2(i); }));
            EXPECT_EQ(powers[5], EightPartials(n, [&](int i) { return v2(i) * v4(i); }));
            double four[4];
            PowerSums(t.data(), n, 4, four);
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(four[j], powers[j]) << "power " << j + 1 << " does not depend on how many are taken";

            double moments[4];
            MomentSums(t.data(), a.data(), ma, n, 4, moments);
            const auto d = [&](int i) { return a[i] - ma; };
            EXPECT_EQ(moments[0], EightPartials(n, d));
            EXPECT_EQ(moments[1], EightPartials(n, [&](int i) { return t[i] * d(i); }));
            EXPECT_EQ(moments[2], EightPartials(n, [&](int i) { return v2(i) * d(i); }));
            EXPECT_EQ(moments[3], EightPartials(n, [&](int i) { return v2(i) * (t[i] * d(i)); }));
        }
    });
}

// One lag alone, as a plain loop forms its two passes.
LagSums OneLag(const std::vector<double>& v, int k)
{
    const int n = static_cast<int>(v.size()), m = n - k;
    LagSums s{};
    for (int j = 0; j < m; ++j) {
        s.sa += v[j];
        s.sb += v[k + j];
    }
    const double ma = s.sa / m, mb = s.sb / m;
    for (int j = 0; j < m; ++j) {
        const double da = v[j] - ma, db = v[k + j] - mb;
        s.saa += da * da;
        s.sbb += db * db;
        s.sab += da * db;
    }
    return s;
}

TEST(PointLoops, LagBlocksGiveEachLagItsOwnSumsOnEveryInstructionSet)
{
    ForEachInstructionSet([](const std::string&) {
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int n : {5, 6, 19, 20, 21, 37, 100, 1000}) {
            std::vector<double> v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                v[i] = 1e6 + std::sin(0.3 * i) + 0.1 * u(rng);
            std::vector<double> padded(v);
            padded.resize(v.size() + kLagBlock, 0.0);
            const int lastLag = n - 4;
            for (int first = 1; first <= lastLag; first += kLagBlock) {
                const int count = std::min(kLagBlock, lastLag - first + 1);
                LagSums block[kLagBlock];
                LagBlockSums(padded.data(), n, first, count, block);
                for (int l = 0; l < count; ++l) {
                    const LagSums want = OneLag(v, first + l);
                    const LagSums& got = block[l];
                    SCOPED_TRACE("n = " + std::to_string(n) + ", lag " + std::to_string(first + l));
                    EXPECT_EQ(got.sa, want.sa);
                    EXPECT_EQ(got.sb, want.sb);
                    EXPECT_EQ(got.saa, want.saa);
                    EXPECT_EQ(got.sbb, want.sbb);
                    EXPECT_EQ(got.sab, want.sab);
                }
            }
        }
    });
}

// The whole fit on typical data under each instruction set: the formulas whose fitted values
// need no exponential get the same bits everywhere, the others the same figures to the
// rounding of an exponential.
TEST(PointLoops, TheFitIsTheSameOnEveryInstructionSet)
{
    auto fill = [](TFitrexOll& f) {
        for (int i = 0; i < 500; ++i) {
            const double x = 1 + 0.02 * i;
            f.PutPoint(i, 2 + 3 * std::log(x) + 0.3 * x + 0.05 * std::sin(7.3 * i), x);
        }
    };
    auto reference = std::make_unique<TFitrexOll>();
    fill(*reference);
    ASSERT_TRUE(reference->Fit(0));
    ForEachInstructionSet([&](const std::string&) {
        auto f = std::make_unique<TFitrexOll>();
        fill(*f);
        ASSERT_TRUE(f->Fit(0));
        for (int k = 1; k <= 21; ++k) {
            const auto y = fitrex::catalogue::FormulaOf(k).y;
            const bool exponential = y == fitrex::catalogue::kLnY || y == fitrex::catalogue::kLgY;
            const double got[] = {f->GetA(k), f->GetB(k), f->GetC(k), f->GetD(k), f->GetR(k), f->GetG(k)};
            const double want[] = {reference->GetA(k), reference->GetB(k), reference->GetC(k),
                                   reference->GetD(k), reference->GetR(k), reference->GetG(k)};
            EXPECT_EQ(f->Valid[k], reference->Valid[k]) << "formula " << k;
            for (int j = 0; j < 6; ++j) {
                if (exponential && j == 5)
                    EXPECT_NEAR(got[j], want[j], 1e-14 * std::fabs(want[j])) << "formula " << k;
                else
                    EXPECT_EQ(got[j], want[j]) << "formula " << k << " value " << "ABCDRG"[j];
            }
        }
    });
}

// The columns of the transforms and the fitted values of the residual loop against the formula
// table's own expressions (LinearisedX, LinearisedY, FittedFromLinearised, the guards), on data
// with zeros substituted, negative values and a zero denominator: the same bits, but for the
// exponentials (within 1 ulp), on every instruction set.
TEST(PointLoops, ColumnsAndFittedValuesAreTheTables)
{
    using namespace fitrex::catalogue;
    const int n = 37;
    Column x{}, y{}, lnX{}, lnY{};
    for (int i = 0; i < n; ++i) {
        x[i] = i == 5 ? kZeroSubstitute : 0.25 + 0.37 * i * (i % 3 == 0 ? 1 : 1.7);
        y[i] = i == 9 ? kZeroSubstitute : 3 - 0.11 * i + 0.05 * i * i;
        lnX[i] = std::log(x[i]);
        lnY[i] = std::log(y[i]);
    }
    for (Column* c : {&x, &y, &lnX, &lnY})
        PadColumn(*c, n);
    const auto withinAnUlp = [](double got, double want) {
        return got == want || std::fabs(got - want) <= std::fabs(std::nextafter(want, INFINITY) - want);
    };
    ForEachInstructionSet([&](const std::string&) {
        Column out{};
        for (int kind = kX; kind < kXKinds; ++kind) {
            const auto k = static_cast<XKind>(kind);
            LinearisedXColumn(k, x.data(), lnX.data(), n, out.data());
            for (int i = 0; i < n; ++i) {
                if (k == kExpNegX) {
                    EXPECT_TRUE(withinAnUlp(out[i], LinearisedX(k, x[i]))) << "X' kind " << kind << ", row " << i;
                } else {
                    EXPECT_EQ(out[i], LinearisedX(k, x[i])) << "X' kind " << kind << ", row " << i;
                }
            }
        }
        for (int kind = kY + 1; kind < kYKinds; ++kind) {
            const auto k = static_cast<YKind>(kind);
            LinearisedYColumn(k, x.data(), y.data(), lnY.data(), n, out.data());
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(out[i], LinearisedY(k, x[i], y[i])) << "Y' kind " << kind << ", row " << i;
        }
        // Each formula's fitted values from a curve chosen so that some of its guards fail at
        // known rows: t runs over [-1, 1], q = origin + c1 t + c2 t² + c3 t³.
        Column t{}, r{};
        for (int i = 0; i < n; ++i)
            t[i] = -1 + 2.0 * i / (n - 1);
        t[n - 1] = 0.5; // q = 0 exactly at the last row: the zero denominator of 14 and 15
        PadColumn(t, n);
        for (int k = 1; k <= kFormulaCount; ++k) {
            const FormulaRow& row = FormulaOf(k);
            ResidualJob job;
            job.y = row.y;
            job.degree = row.CoefficientCount() - 1;
            job.zeroDenominatorTakesSubstitute = row.Has(kZeroDenominatorTakesSubstitute);
            // -d + 2 t + 4 t² + 8 t³ to degree d: 0 at t = 0.5.
            const double c[4] = {static_cast<double>(-job.degree), 2, 4, 8};
            std::copy(c, c + job.degree + 1, job.c);
            job.origin = row.y == kLgY ? 305 : row.y == kLnY ? 300 : 0;
            job.t = t.data();
            job.x = x.data();
            job.xPrime = x.data();
            job.yObserved = y.data();
            job.b = 20;
            job.expGuard = 150; // b x above 150 where x > 7.5
            job.n = n;
            job.r = r.data();
            const ResidualSums got = Residuals(job);
            int firstViolation = -1;
            for (int i = 0; i < n; ++i) {
                double sum = 0;
                for (int j = job.degree; j >= 0; --j)
                    sum = sum * t[i] + job.c[j];
                const double q = job.origin + sum;
                bool inRange = true;
                if (row.y == kLnY)
                    inRange = LineExponentInRange(job.b * x[i], job.expGuard);
                else if (row.y == kLgY)
                    inRange = LgExponentInRange(q * static_cast<double>(kLn10));
                else if (row.y == kYSquared)
                    inRange = q > 0;
                if (!inRange && firstViolation < 0)
                    firstViolation = i;
                if (!inRange)
                    continue;
                const double want = row.y == kY ? (y[i] - job.origin) - sum : y[i] - FittedFromLinearised(k, q, x[i]);
                if (row.y == kLnY || row.y == kLgY)
                    EXPECT_TRUE(withinAnUlp(y[i] - r[i], y[i] - want)) << "formula " << k << ", row " << i;
                else
                    EXPECT_EQ(r[i], want) << "formula " << k << ", row " << i;
            }
            EXPECT_EQ(got.firstViolation, firstViolation) << "formula " << k;
            if (row.y == kLnY || row.y == kLgY || row.y == kYSquared) {
                EXPECT_GE(firstViolation, 0) << "formula " << k << ": the data no longer show a failing guard";
            }
        }
    });
}

struct Range {
    const char* name;
    double from, to;
};

class VectorExp : public ::testing::TestWithParam<Range> {};

// Highway's exp states 1 ulp; what it does here is measured against extended precision.
TEST_P(VectorExp, WithinAnUlpOfExtendedPrecisionAndWithoutFaults)
{
    const Range r = GetParam();
    const int samples = 200000;
    std::vector<double> x(samples), got(samples);
    for (int i = 0; i < samples; ++i)
        x[i] = r.from + (r.to - r.from) * (i + 0.37 * std::sin(i * 1.7)) / (samples + 1);
    ForEachInstructionSet([&](const std::string&) {
        std::feclearexcept(FE_ALL_EXCEPT);
        ExpOfEach(x.data(), samples, got.data());
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << r.name;
        double worst = 0;
        int notNearest = 0;
        for (int i = 0; i < samples; ++i) {
            const LD exact = std::exp(static_cast<LD>(x[i]));
            const double nearest = static_cast<double>(exact);
            const double ulp = std::nextafter(nearest, INFINITY) - nearest;
            worst = std::max(worst, static_cast<double>(std::fabs(got[i] - exact) / ulp));
            notNearest += got[i] != nearest;
        }
        EXPECT_LT(worst, 1.05) << r.name;
        EXPECT_LT(notNearest, samples / 5) << r.name; // at most one in five an ulp off
    });
}

INSTANTIATE_TEST_SUITE_P(Ranges, VectorExp,
                         ::testing::Values(Range{"Small", -1e-3, 1e-3}, Range{"Unit", -2, 2},
                                           Range{"Moderate", -50, 50}, Range{"Large", 600, 709},
                                           Range{"LargeNegative", -700, -600},
                                           Range{"UpToTheLimit", 705, 709.78}, Range{"Subnormal", -745, -709}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VectorExp, ExactPointsAndLimits)
{
    const double x[] = {0, -800, 700, 709.78, std::log(2.0) * 10};
    double got[5];
    ExpOfEach(x, 5, got);
    EXPECT_EQ(got[0], 1.0);
    EXPECT_EQ(got[1], 0.0);
    EXPECT_NEAR(got[2], std::exp(700.0), 2e-16 * std::exp(700.0));
    EXPECT_TRUE(std::isfinite(got[3]));
    EXPECT_EQ(got[4], 1024.0);
}

} // namespace
