// TFitrexOll on the shapes of data users have, against exact least squares of the same
// zero-guarded, Double-linearised data (ExactPairFit.h): x containing 0 (1/x = 1e15 after the
// guard), x symmetric about 0, three points with one at 0, x far from 0 compared with its spread
// (Julian days, x = 1e7 + i), cubics through four points spread over decades, y with a large
// mean, formula 9 on x near 400 (exp(-x) near 1e-170), data near 1e-200 and 1e100.
//
// Every formula the exact fit finds valid must be valid, and the others not; r and G agree to
// 1e-9 relative (G, where the exact fit passes through every point, to 1e-9 of the spread of
// y), A..D to 1e-8 relative (a coefficient that is a difference of far larger terms of the
// raw-power expansion, measured against the largest coefficient times 1e-8).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Mathlib1.h"
#include "tests/engine/ExactPairFit.h"

namespace {

using LD = long double;

struct Shape {
    std::string name;
    std::vector<double> x, y;
    double gTolerance = 1e-9; // relative
};

std::vector<double> Guarded(std::vector<double> v)
{
    for (double& d : v)
        if (d == 0)
            d = 1e-15;
    return v;
}

// A deterministic wobble in [-0.5, 0.5).
double Wobble(int i)
{
    const double v = std::sin(12.9898 * i + 3) * 43758.5453;
    return v - std::floor(v) - 0.5;
}

double Round4(double v) { return std::round(v * 1e4) / 1e4; }

// Checks every formula of one data set; returns how many are valid.
int ExpectAgreesWithExactFit(const Shape& d)
{
    auto f = std::make_unique<TFitrexOll>();
    for (size_t i = 0; i < d.x.size(); ++i)
        EXPECT_TRUE(f->PutPoint(static_cast<int>(i), d.y[i], d.x[i]));
    EXPECT_TRUE(f->Fit(0));
    const std::vector<double> x = Guarded(d.x), y = Guarded(d.y);
    const double spread = *std::max_element(y.begin(), y.end()) - *std::min_element(y.begin(), y.end());
    int valid = 0;
    for (int k = 1; k <= 21; ++k) {
        SCOPED_TRACE(d.name + ", formula " + std::to_string(k));
        const exact::PairFormula e = exact::FitPairFormula(k, x, y);
        EXPECT_EQ(f->Valid[k], e.fits);
        if (!e.fits || !f->Valid[k])
            continue;
        ++valid;
        const LD want[] = {e.A, e.B, e.C, e.D};
        const double got[] = {f->GetA(k), f->GetB(k), f->GetC(k), f->GetD(k)};
        const LD largest = std::max({std::fabs(e.A), std::fabs(e.B), std::fabs(e.C), std::fabs(e.D)});
        for (int j = 0; j < 4; ++j) {
            const LD scale = std::max(std::fabs(want[j]), largest * 1e-8L);
            EXPECT_LE(std::fabs(got[j] - want[j]), 1e-8 * scale)
                << "ABCD"[j] << ": " << got[j] << " vs " << static_cast<double>(want[j]);
        }
        EXPECT_LE(std::fabs(f->GetR(k) - e.R), 1e-9 * std::fabs(e.R)) << "r: " << f->GetR(k) << " vs " << static_cast<double>(e.R);
        const LD gScale = e.G > 1e-12L * spread ? e.G : static_cast<LD>(spread);
        EXPECT_LE(std::fabs(f->GetG(k) - e.G), d.gTolerance * gScale)
            << "G: " << f->GetG(k) << " vs " << static_cast<double>(e.G);
    }
    return valid;
}

class ExactShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ExactShapes, EveryFormulaAgreesWithTheExactFit) { EXPECT_GT(ExpectAgreesWithExactFit(GetParam()), 0); }

// Each formula fitted alone gets exactly its figures among all 21, on these shapes too (the QR
// and the normal equations are chosen per formula from the data alone).
TEST_P(ExactShapes, EachFormulaAloneGetsItsFigureAmongAll)
{
    const Shape& d = GetParam();
    auto all = std::make_unique<TFitrexOll>();
    for (size_t i = 0; i < d.x.size(); ++i)
        all->PutPoint(static_cast<int>(i), d.y[i], d.x[i]);
    ASSERT_TRUE(all->Fit(0));
    for (int k = 1; k <= 21; ++k) {
        auto one = std::make_unique<TFitrexOll>();
        for (size_t i = 0; i < d.x.size(); ++i)
            one->PutPoint(static_cast<int>(i), d.y[i], d.x[i]);
        EXPECT_EQ(one->Fit(k), all->Valid[k]) << "formula " << k;
        const double got[] = {one->GetA(k), one->GetB(k), one->GetC(k), one->GetD(k), one->GetR(k), one->GetG(k)};
        const double want[] = {all->GetA(k), all->GetB(k), all->GetC(k), all->GetD(k), all->GetR(k), all->GetG(k)};
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(got[j], want[j]) << "formula " << k << " " << "ABCDRG"[j];
        EXPECT_TRUE(one->GetForm(k) == all->GetForm(k)) << "formula " << k;
    }
}

std::vector<double> Range(int n, const std::function<double(int)>& f)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(f(i));
    return v;
}

std::vector<Shape> Shapes()
{
    std::vector<Shape> s;
    s.push_back({"ZeroToNine", Range(10, [](int i) { return i; }), {1.2, 2.1, 2.5, 3.6, 4.1, 5.2, 5.7, 6.9, 7.3, 8.4}});
    s.push_back({"SymmetricAboutZero", Range(9, [](int i) { return i - 4; }), {3.1, 3.9, 5.2, 5.8, 7.1, 7.9, 9.2, 9.8, 11.1}});
    s.push_back({"ThreePointsOneAtZero", {0, 1, 2}, {3.6, 1.7, 2.9}});
    s.push_back({"ThreePointsZeroInTheMiddle", {-1, 0, 2}, {2.5, 1.1, 4.0}});
    for (int n : {3, 4, 5, 7, 12, 30, 100})
        s.push_back({"ZeroToNMinusOne_" + std::to_string(n), Range(n, [](int i) { return i; }),
                     Range(n, [](int i) { return 2 + 0.7 * i + 0.05 * i * i + Wobble(i); })});
    s.push_back({"SymmetricWithZero_21", Range(21, [](int i) { return 0.5 * (i - 10); }),
                 Range(21, [](int i) { return 4 + 0.3 * i + 0.4 * Wobble(i); })});
    s.push_back({"JulianDays", Range(20, [](int i) { return 2460000.5 + i; }),
                 Range(20, [](int i) { return Round4(15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)); })});
    s.push_back({"TenMillionPlusI", Range(25, [](int i) { return 1e7 + i; }),
                 Range(25, [](int i) { return 3 + 0.2 * i - 0.004 * i * i + 0.2 * Wobble(i); })});
    s.push_back({"CubicOverDecades", {1288.46, 0.00278, 0.232, 2.108}, {3.640, 0.688, 121.60, 8.159}});
    s.push_back({"FivePointsOverDecades", {0.0011, 0.052, 3.9, 270.0, 18500.0}, {2.1, 4.8, 9.7, 15.2, 31.0}});
    s.push_back({"MillionPlusSmall", Range(20, [](int i) { return 1 + i; }),
                 Range(20, [](int i) { return 1e6 + 3 * i + 0.02 * i * i + 0.3 * Wobble(i); })});
    s.push_back({"BillionPlusSmall", Range(20, [](int i) { return 1 + i; }),
                 Range(20, [](int i) { return 1e9 + 3 * i + 0.02 * i * i + 0.3 * Wobble(i); }), 1e-8});
    s.push_back({"Formula9NearFourHundred", Range(21, [](int i) { return 380 + i; }),
                 Range(21, [](int i) { return 2 + 0.05 * i + 0.1 * Wobble(i); })});
    s.push_back({"YNearTenToMinus200", Range(12, [](int i) { return 1 + i; }),
                 Range(12, [](int i) { return 1e-200 * (3 + 0.5 * i + 0.2 * Wobble(i)); })});
    s.push_back({"XNearTenToMinus200", Range(12, [](int i) { return 1e-200 * (1 + i); }),
                 Range(12, [](int i) { return 3 + 0.5 * i + 0.2 * Wobble(i); })});
    s.push_back({"XNearTenTo100", Range(5, [](int i) { return 1e100 * (1 + i); }), {1, 2, 3, 4, 6}});
    return s;
}

INSTANTIATE_TEST_SUITE_P(Data, ExactShapes, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return info.param.name; });

// Random y over x = 0, 1, ..., n - 1 (so x = 0 is guarded to 1e-15 and 1/x is 1e15): every
// formula against the exact fit.
TEST(ExactShapesRandom, ZeroBasedXWithRandomY)
{
    std::mt19937_64 rng(18);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int set = 0; set < 60; ++set) {
        const int n = 3 + static_cast<int>(rng() % 28);
        const double level = unit(rng) * 10, slope = unit(rng) - 0.3, noise = unit(rng);
        Shape d{"random set " + std::to_string(set), {}, {}};
        for (int i = 0; i < n; ++i) {
            d.x.push_back(i);
            d.y.push_back(std::round((level + slope * i + noise * (unit(rng) - 0.5)) * 100) / 100);
        }
        ExpectAgreesWithExactFit(d);
    }
}

// The figures the reproducers state, rounded as stated (independent of any code here).
TEST(ExactShapesFigures, StatedReferenceValues)
{
    auto f = std::make_unique<TFitrexOll>();
    const double y[] = {1.2, 2.1, 2.5, 3.6, 4.1, 5.2, 5.7, 6.9, 7.3, 8.4};
    for (int i = 0; i < 10; ++i)
        f->PutPoint(i, y[i], i);
    ASSERT_TRUE(f->Fit(0));
    ASSERT_TRUE(f->Valid[20]);
    EXPECT_NEAR(f->GetA(20), 7.02151, 5e-6);
    EXPECT_NEAR(f->GetB(20), -6.14838, 5e-6);
    EXPECT_NEAR(f->GetR(20), 0.83794, 5e-6);
    EXPECT_NEAR(f->GetG(20), 1.31134, 5e-6);

    auto j = std::make_unique<TFitrexOll>();
    for (int i = 0; i < 20; ++i)
        j->PutPoint(i, Round4(15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)), 2460000.5 + i);
    ASSERT_TRUE(j->Fit(0));
    ASSERT_TRUE(j->Valid[21]);
    EXPECT_NEAR(j->GetG(21), 0.20928, 5e-6);
    EXPECT_NEAR(j->GetR(21), 0.99583, 5e-6);
}

} // namespace

namespace {

// The sample statistics of data near 1e-200, whose squares underflow a Double: against a
// two-pass computation in extended precision (which holds them).
TEST(ExactShapesStatistics, StandardDeviationOfDataNearTenToMinus200)
{
    auto f = std::make_unique<TFitrexOll>();
    std::vector<long double> ys;
    for (int i = 0; i < 12; ++i) {
        const double y = 1e-200 * (3 + 0.5 * i + 0.2 * Wobble(i));
        ys.push_back(y);
        f->PutPoint(i, y, 1 + i);
    }
    ASSERT_TRUE(f->Fit(0));
    long double mean = 0, ss = 0;
    for (long double y : ys)
        mean += y;
    mean /= ys.size();
    for (long double y : ys)
        ss += (y - mean) * (y - mean);
    const long double sd = std::sqrt(ss / (ys.size() - 1));
    EXPECT_GT(f->StdDevY, 0.0);
    EXPECT_LE(std::fabs(f->StdDevY - sd), 1e-14L * sd) << f->StdDevY << " vs " << static_cast<double>(sd);
    EXPECT_TRUE(f->Valid[1]);
}

} // namespace

namespace {

// Where x lies far from 0 against its spread, A..D in raw powers are differences of far larger
// terms: they are reported within 8 ulps of the exact least-squares coefficients.
TEST(ExactShapesFigures, RawPowersFarFromZeroAreTheExactCoefficientsRounded)
{
    const std::vector<Shape> shapes{
        {"JulianDays", Range(20, [](int i) { return 2460000.5 + i; }),
         Range(20, [](int i) { return Round4(15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)); })},
        {"Years", Range(31, [](int i) { return 1990.0 + i; }), Range(31, [](int i) { return 50 + 2.5 * i - 0.05 * i * i + Wobble(i); })},
        {"TenMillionPlusI", Range(25, [](int i) { return 1e7 + i; }),
         Range(25, [](int i) { return 3 + 0.2 * i - 0.004 * i * i + 0.2 * Wobble(i); })}};
    const auto ulps = [](double got, LD want) {
        const double rounded = static_cast<double>(want);
        return std::fabs(got - rounded) / (std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded));
    };
    for (const Shape& d : shapes) {
        auto f = std::make_unique<TFitrexOll>();
        for (size_t i = 0; i < d.x.size(); ++i)
            f->PutPoint(static_cast<int>(i), d.y[i], d.x[i]);
        ASSERT_TRUE(f->Fit(0));
        for (int k : {12, 21}) {
            const exact::PairFormula e = exact::FitPairFormula(k, d.x, d.y);
            ASSERT_TRUE(e.fits && f->Valid[k]) << d.name << ", formula " << k;
            const double got[] = {f->GetA(k), f->GetB(k), f->GetC(k), f->GetD(k)};
            const LD want[] = {e.A, e.B, e.C, e.D};
            for (int j = 0; j < (k == 21 ? 4 : 3); ++j)
                EXPECT_LE(ulps(got[j], want[j]), 8) << d.name << ", formula " << k << " " << "ABCD"[j] << ": " << got[j]
                                                    << " against " << static_cast<double>(want[j]);
        }
    }
}

// NIST StRD Norris (formula 1) and Pontius (formula 12), certified values: each figure at least
// as close as before this engine's fits moved into their fitted forms (the bounds are 1.5 times
// the errors measured then).
TEST(ExactShapesNist, NorrisAndPontiusKeepTheirDigits)
{
    const double ny[] = {0.1,   338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
                         0.1,   778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
                         0.6,   557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2};
    const double nx[] = {0.2,   337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
                         0.6,   775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
                         0.3,   556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5};
    auto norris = std::make_unique<TFitrexOll>();
    for (int i = 0; i < 36; ++i)
        norris->PutPoint(i, ny[i], nx[i]);
    ASSERT_TRUE(norris->Fit(0));
    auto relative = [](double got, LD want) { return static_cast<double>(std::fabs(got - want) / std::fabs(want)); };
    EXPECT_LE(relative(norris->GetA(1), -0.262323073774029L), 3.1e-13);
    EXPECT_LE(relative(norris->GetB(1), 1.00211681802045L), 6.4e-15);
    EXPECT_LE(relative(norris->GetG(1), 0.884796396144373L), 1.2e-14); // residual SD, n - 2
    EXPECT_LE(relative(norris->GetR(1), std::sqrt(0.999993745883712L)), 2.1e-16);

    const double deflection[] = {
        .11019,  .21956,  .32949,  .43899,  .54803,  .65694,  .76562,  .87487,  .98292,  1.09146,
        1.20001, 1.30822, 1.41599, 1.52399, 1.63194, 1.73947, 1.84646, 1.95392, 2.06128, 2.16844,
        .11052,  .22018,  .32939,  .43886,  .54798,  .65739,  .76596,  .87474,  .98300,  1.09150,
        1.20004, 1.30818, 1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829};
    auto pontius = std::make_unique<TFitrexOll>();
    for (int i = 0; i < 40; ++i)
        pontius->PutPoint(i, deflection[i], 150000.0 * (i % 20 + 1));
    ASSERT_TRUE(pontius->Fit(0));
    // The certified residual SD divides by n - 3; G by n - 2.
    const LD sd = 0.205177424076185E-03L, g = std::sqrt(sd * sd * 37 / 38);
    EXPECT_LE(relative(pontius->GetA(12), 0.673565789473684E-03L), 1.6e-13);
    EXPECT_LE(relative(pontius->GetB(12), 0.732059160401003E-06L), 1.1e-15);
    EXPECT_LE(relative(pontius->GetC(12), -0.316081871345029E-14L), 8.3e-15);
    EXPECT_LE(relative(pontius->GetG(12), g), 1.6e-13);
}

} // namespace
