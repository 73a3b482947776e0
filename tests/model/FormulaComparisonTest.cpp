// The comparison of the formulas measured in y, on the engine's own run over the data, against
// references computed here: exact rational least squares (ExactLeastSquares.h) for the line and
// the parabola, a plain long-double two-pass line in (x, ln y) or (ln x, ln y) for the
// exponential and the power law, NIST's certified values for Norris (line) and Pontius
// (parabola). Then the AICc convention and the rank, and the reasons for excluded formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "tests/engine/ExactLeastSquares.h"
#include "tests/support/FakeUiServices.h"

namespace fitrex {
namespace {

using LD = long double;

// Student's t(0.975) for 5 and 30 degrees of freedom, as tables give them.
constexpr double kT5 = 2.57058183563631;
constexpr double kT30 = 2.04227245630124;

// The pair regression over (x, y) as "Выполнить расчет" runs it, into a fresh workspace.
TWorkspace Regression(const std::vector<double>& x, const std::vector<double>& y)
{
    TWorkspace ws;
    ws.ModelKind = Model::PairRegression;
    ws.Count = static_cast<int>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        ws.X1[i + 1] = x[i];
        ws.Y[i + 1] = y[i];
    }
    CellStore cells;
    FakeUiServices ui;
    CalculationRun(ws, cells, {"Массив_01", ws.Count, std::string(ModelTexts[0])}, ui).RunPairRegression();
    EXPECT_TRUE(ui.messages.empty());
    return ws;
}

// What a formula's figures must be, computed here.
struct Reference {
    int p = 0;
    std::vector<LD> fitted;   // ŷ at the data points
    std::array<LD, 4> coef{}; // the reported coefficients
    std::array<LD, 4> se{};   // standard errors of the reported coefficients
    std::array<LD, 4> lower{}, upper{};
};

LD Squares(const std::vector<double>& y)
{
    LD mean = 0;
    for (double v : y)
        mean += v;
    mean /= y.size();
    LD s = 0;
    for (double v : y)
        s += (v - mean) * (v - mean);
    return s;
}

void ExpectRelative(double actual, LD expected, LD tolerance, const std::string& what)
{
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " against " << static_cast<double>(expected);
}

// Every figure of `f` against the reference: residuals, SSE, S, R², adjusted R², AICc, the
// standard errors and the intervals.
void ExpectFigures(const FormulaFigures& f, const std::vector<double>& y, const Reference& ref, LD tolerance)
{
    ASSERT_TRUE(f.Measured()) << f.excludedReason;
    const int n = static_cast<int>(y.size());
    const YFigures& m = *f.inY;
    LD sse = 0, scale = 0;
    ASSERT_EQ(m.residuals.size(), y.size());
    for (int i = 0; i < n; ++i) {
        const LD r = y[i] - ref.fitted[i];
        sse += r * r;
        scale = std::max(scale, std::fabs(static_cast<LD>(y[i])));
    }
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(m.residuals[i], static_cast<double>(y[i] - ref.fitted[i]), static_cast<double>(tolerance * scale))
            << "residual " << i + 1;
    const LD sst = Squares(y);
    const int k = ref.p + 1;
    ExpectRelative(m.sse, sse, tolerance, "SSE");
    ASSERT_TRUE(m.s && m.r2 && m.adjR2 && m.aicc);
    ExpectRelative(*m.s, std::sqrt(sse / (n - ref.p)), tolerance, "S");
    ExpectRelative(*m.r2, 1 - sse / sst, tolerance, "R2");
    ExpectRelative(*m.adjR2, 1 - (sse / (n - ref.p)) / (sst / (n - 1)), tolerance, "adjusted R2");
    const LD aicc = n * std::log(sse / n) + 2 * k + 2.0L * k * (k + 1) / (n - k - 1);
    EXPECT_NEAR(*m.aicc, static_cast<double>(aicc), static_cast<double>(tolerance * std::fabs(aicc) + 1e-12));
    for (int j = 0; j < ref.p; ++j) {
        const CoefficientEstimate& e = f.estimates[j];
        const std::string name(1, "ABCD"[j]);
        ExpectRelative(e.value, ref.coef[j], 1e-9L, name);
        ASSERT_TRUE(e.stdErr && e.lower && e.upper) << name;
        ExpectRelative(*e.stdErr, ref.se[j], tolerance, "SE " + name);
        ExpectRelative(*e.lower, ref.lower[j], tolerance, "lower " + name);
        ExpectRelative(*e.upper, ref.upper[j], tolerance, "upper " + name);
    }
}

// The polynomial of `degree` in x fitted to y exactly, with the exact standard errors
// s² (ΦᵀΦ)⁻¹_jj = s² minor_jj / det and the intervals with t.
Reference ExactPolynomial(const std::vector<double>& x, const std::vector<double>& y, int degree, double t)
{
    const exact::LinearFit fit(exact::PolynomialBasis(x, degree), y);
    const int p = degree + 1, n = static_cast<int>(x.size());
    Reference ref;
    ref.p = p;
    for (int i = 0; i < n; ++i)
        ref.fitted.push_back(fit.FittedAt(i));
    const LD variance = fit.ResidualSumOfSquares() / (n - p);
    for (int j = 0; j < p; ++j) {
        ref.coef[j] = fit.Coefficient(j);
        ref.se[j] = std::sqrt(variance * fit.InverseNormalDiagonal(j));
        ref.lower[j] = ref.coef[j] - t * ref.se[j];
        ref.upper[j] = ref.coef[j] + t * ref.se[j];
    }
    return ref;
}

// y = A exp(B u(x)), fitted as the line ln y = a + B u by two passes in long double; A = exp(a).
// The interval of A is exp(a -+ t SE(a)), its standard error A SE(a).
Reference LogLine(const std::vector<double>& x, const std::vector<double>& y, const std::function<LD(LD)>& u, double t)
{
    const int n = static_cast<int>(x.size());
    LD su = 0, sv = 0;
    for (int i = 0; i < n; ++i) {
        su += u(x[i]);
        sv += std::log(static_cast<LD>(y[i]));
    }
    const LD mu = su / n, mv = sv / n;
    LD suu = 0, suv = 0;
    for (int i = 0; i < n; ++i) {
        suu += (u(x[i]) - mu) * (u(x[i]) - mu);
        suv += (u(x[i]) - mu) * (std::log(static_cast<LD>(y[i])) - mv);
    }
    const LD b = suv / suu, a = mv - b * mu;
    LD ssl = 0;
    for (int i = 0; i < n; ++i) {
        const LD r = std::log(static_cast<LD>(y[i])) - a - b * u(x[i]);
        ssl += r * r;
    }
    const LD variance = ssl / (n - 2);
    const LD seA = std::sqrt(variance * (1.0L / n + mu * mu / suu)), seB = std::sqrt(variance / suu);
    Reference ref;
    ref.p = 2;
    for (int i = 0; i < n; ++i)
        ref.fitted.push_back(std::exp(a + b * u(x[i])));
    ref.coef = {std::exp(a), b, 0, 0};
    ref.se = {std::exp(a) * seA, seB, 0, 0};
    ref.lower = {std::exp(a - t * seA), b - t * seB, 0, 0};
    ref.upper = {std::exp(a + t * seA), b + t * seB, 0, 0};
    return ref;
}

TEST(FormulaComparison, StraightLineOverYearsAgainstExactLeastSquares)
{
    // Seven years (five degrees of freedom), a trend with scatter.
    const std::vector<double> x{2001, 2002, 2003, 2004, 2005, 2006, 2007};
    const double scatter[7] = {0.8, -1.1, 0.4, 1.3, -0.6, -0.9, 0.2};
    std::vector<double> y;
    for (int i = 0; i < 7; ++i)
        y.push_back(150 + 2.5 * (x[i] - 2000) + scatter[i]);
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectFigures(c.Of(1), y, ExactPolynomial(x, y, 1, kT5), 1e-9L);
    EXPECT_NEAR(*c.Of(1).studentT, kT5, 1e-13);
}

TEST(FormulaComparison, ParabolaOverYearsAgainstExactLeastSquares)
{
    const std::vector<double> x{1995, 1996, 1997, 1998, 1999, 2000, 2001, 2002};
    const double scatter[8] = {0.3, -0.5, 0.1, 0.6, -0.4, -0.2, 0.5, -0.3};
    std::vector<double> y;
    for (int i = 0; i < 8; ++i) {
        const double t = x[i] - 1990;
        y.push_back(3 + 0.5 * t + 0.25 * t * t + scatter[i]);
    }
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectFigures(c.Of(12), y, ExactPolynomial(x, y, 2, kT5), 1e-8L);
}

// Julian days: x = 2460000.5 + i. The cubic in raw powers of such x cannot hold the curve in
// Doubles (its A..D evaluated give residuals of the size of y); the comparison measures it from
// the run's fitted form.
TEST(FormulaComparison, CubicOverJulianDaysAgainstExactLeastSquares)
{
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(2460000.5 + i);
        y.push_back(std::round((15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)) * 1e4) / 1e4);
    }
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    constexpr double kT16 = 2.1199052992210112; // t(0.975, 16)
    const Reference ref = ExactPolynomial(x, y, 3, kT16);
    LD sse = 0;
    for (int i = 0; i < 20; ++i)
        sse += (y[i] - ref.fitted[i]) * (y[i] - ref.fitted[i]);
    ASSERT_TRUE(c.Of(21).Measured());
    ExpectRelative(c.Of(21).inY->sse, sse, 1e-9L, "SSE");
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(c.Of(21).inY->residuals[i], static_cast<double>(y[i] - ref.fitted[i]), 1e-9) << "residual " << i + 1;
    // The same curve from A..D alone is far off: the fixture shows the fault.
    const std::optional<YFigures> fromRawPowers = MeasureInY(21, c.Of(21).coefficients, c.xUsed, c.yUsed);
    ASSERT_TRUE(fromRawPowers);
    EXPECT_GT(fromRawPowers->sse, 1.2 * sse);
}

TEST(FormulaComparison, ExponentialAgainstALogLineInLongDouble)
{
    // 32 points (30 degrees of freedom) of growth with a few per cent of scatter.
    std::vector<double> x, y;
    for (int i = 1; i <= 32; ++i) {
        x.push_back(0.5 * i);
        y.push_back(20 * std::exp(0.15 * 0.5 * i) * (1 + 0.03 * std::sin(1.7 * i)));
    }
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectFigures(c.Of(6), y, LogLine(x, y, [](LD v) { return v; }, kT30), 1e-9L);
}

TEST(FormulaComparison, PowerLawAgainstALogLogLineInLongDouble)
{
    const std::vector<double> x{1, 2, 3, 4, 5, 6, 7};
    const double scatter[7] = {0.02, -0.015, 0.01, -0.02, 0.012, 0.005, -0.01};
    std::vector<double> y;
    for (int i = 0; i < 7; ++i)
        y.push_back(2.5 * std::pow(x[i], 1.3) * (1 + scatter[i]));
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectFigures(c.Of(7), y, LogLine(x, y, [](LD v) { return std::log(v); }, kT5), 1e-9L);
}

// NIST StRD, Norris: y against x, 36 points; certified B0, B1, their standard deviations, the
// residual standard deviation and R².
TEST(FormulaComparison, NorrisCertifiedStandardErrors)
{
    const std::vector<double> y{0.1,   338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
                                0.1,   778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
                                0.6,   557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2};
    const std::vector<double> x{0.2,   337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
                                0.6,   775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
                                0.3,   556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5};
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    const FormulaFigures& f = c.Of(1);
    ASSERT_TRUE(f.Measured());
    ExpectRelative(f.estimates[0].value, -0.262323073774029L, 1e-11L, "B0");
    ExpectRelative(f.estimates[1].value, 1.00211681802045L, 1e-12L, "B1");
    ExpectRelative(*f.estimates[0].stdErr, 0.232818234301152L, 1e-11L, "SE B0");
    ExpectRelative(*f.estimates[1].stdErr, 0.429796848199937E-03L, 1e-11L, "SE B1");
    ExpectRelative(*f.inY->s, 0.884796396144373L, 1e-11L, "residual SD");
    ExpectRelative(*f.inY->r2, 0.999993745883712L, 1e-13L, "R2");
    ExpectRelative(f.inY->sse, 26.6173985294224L, 1e-11L, "SSE");
}

// NIST StRD, Pontius: a parabola in the load x up to 3e6 (x² up to 9e12), 40 points.
TEST(FormulaComparison, PontiusCertifiedStandardErrors)
{
    const std::vector<double> deflection{
        .11019,  .21956,  .32949,  .43899,  .54803,  .65694,  .76562,  .87487,  .98292,  1.09146,
        1.20001, 1.30822, 1.41599, 1.52399, 1.63194, 1.73947, 1.84646, 1.95392, 2.06128, 2.16844,
        .11052,  .22018,  .32939,  .43886,  .54798,  .65739,  .76596,  .87474,  .98300,  1.09150,
        1.20004, 1.30818, 1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829};
    std::vector<double> load;
    for (int i = 0; i < 40; ++i)
        load.push_back(150000.0 * (i % 20 + 1));
    const FormulaComparison c = CompareFormulas(Regression(load, deflection));
    const FormulaFigures& f = c.Of(12);
    ASSERT_TRUE(f.Measured());
    const LD certified[3] = {0.673565789473684E-03L, 0.732059160401003E-06L, -0.316081871345029E-14L};
    const LD certifiedSe[3] = {0.107938612033077E-03L, 0.157817399981659E-09L, 0.486652849992036E-16L};
    for (int j = 0; j < 3; ++j) {
        ExpectRelative(f.estimates[j].value, certified[j], 1e-8L, "B" + std::to_string(j));
        ExpectRelative(*f.estimates[j].stdErr, certifiedSe[j], 1e-9L, "SE B" + std::to_string(j));
    }
    ExpectRelative(*f.inY->s, 0.205177424076185E-03L, 1e-9L, "residual SD");
    ExpectRelative(*f.inY->r2, 0.999999900178537L, 1e-13L, "R2");
}

// ------------------------------------------------------------------------------ AICc and rank

TEST(FormulaComparison, CorrectedAicIsDefinedOnlyWithRoomForTheCorrection)
{
    struct Case {
        int n, p;
        double sse;
        bool defined;
    };
    const Case cases[] = {
        {4, 2, 3.5, false}, {5, 2, 3.5, true}, {5, 3, 3.5, false}, {6, 3, 3.5, true},
        {6, 4, 3.5, false}, {7, 4, 3.5, true}, {30, 2, 1e-6, true}, {30, 2, 0.0, false},
    };
    for (const Case& c : cases) {
        const std::optional<double> aicc = CorrectedAic(c.n, c.p, c.sse);
        ASSERT_EQ(aicc.has_value(), c.defined) << "n " << c.n << " p " << c.p << " SSE " << c.sse;
        if (!c.defined)
            continue;
        const int k = c.p + 1;
        const LD expected = c.n * std::log(static_cast<LD>(c.sse) / c.n) + 2 * k + 2.0L * k * (k + 1) / (c.n - k - 1);
        EXPECT_NEAR(*aicc, static_cast<double>(expected), 1e-12) << "n " << c.n << " p " << c.p;
    }
}

// R² and the adjusted R² are figures in double or none: a curve far off y values that span
// 1e-270 (SSE about 1e38 over an SST of about 1e-540) gives an R² below the double range, which
// is undefined like an R² without SST, not -INF; an ordinary R² next to it is kept.
TEST(FormulaComparison, RSquaredBeyondTheDoubleRangeIsUndefined)
{
    const std::vector<double> x{1, 2, 3, 4, 5, 6};
    const std::vector<double> tiny{0, 1e-270, 2e-270, 0, 3e-270, 1e-270};
    const std::optional<YFigures> far = MeasureInY(1, FormulaCoefficients{1e19, 0, 0, 0}, x, tiny);
    ASSERT_TRUE(far.has_value());
    EXPECT_TRUE(std::isfinite(far->sse));
    EXPECT_FALSE(far->r2.has_value()) << *far->r2;
    EXPECT_FALSE(far->adjR2.has_value()) << *far->adjR2;
    EXPECT_TRUE(far->s.has_value() && std::isfinite(*far->s));

    const std::vector<double> line{1, 2, 3, 4, 5, 7};
    const std::optional<YFigures> near = MeasureInY(1, FormulaCoefficients{0, 1, 0, 0}, x, line);
    ASSERT_TRUE(near.has_value() && near->r2.has_value());
    // SSE 1, SST 104 - 6 (22/6)² = 70/3: R² = 1 - 3/70.
    EXPECT_NEAR(*near->r2, 1 - 3.0 / 70, 1e-12);
}

// The ranks are 1..m over the measured formulas in the order of the rule; excluded formulas
// have none; ΔAICc is measured from the lowest AICc.
void ExpectRankRule(const FormulaComparison& c)
{
    std::vector<const FormulaFigures*> measured;
    for (const FormulaFigures& f : c.formulas) {
        EXPECT_EQ(f.Measured(), f.rank.has_value()) << "formula " << f.formula;
        EXPECT_EQ(f.Measured(), f.excludedReason.empty()) << "formula " << f.formula;
        if (f.Measured())
            measured.push_back(&f);
    }
    std::sort(measured.begin(), measured.end(), [](auto* a, auto* b) { return *a->rank < *b->rank; });
    const auto group = [](const FormulaFigures* f) { return f->inY->sse == 0 ? 0 : f->inY->aicc ? 1 : 2; };
    double lowest = INFINITY;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        EXPECT_EQ(*measured[i]->rank, static_cast<int>(i) + 1);
        if (measured[i]->inY->aicc)
            lowest = std::min(lowest, *measured[i]->inY->aicc);
        if (i == 0)
            continue;
        const FormulaFigures& a = *measured[i - 1];
        const FormulaFigures& b = *measured[i];
        ASSERT_LE(group(&a), group(&b)) << a.formula << " before " << b.formula;
        if (group(&a) == group(&b) && group(&a) == 1) {
            EXPECT_LE(*a.inY->aicc, *b.inY->aicc) << a.formula << " before " << b.formula;
        }
        if (group(&a) == group(&b) && group(&a) == 2) {
            // A formula with as many coefficients as points has no S (it runs through every
            // point but for rounding) and comes before those with one.
            if (a.inY->s && b.inY->s)
                EXPECT_LE(*a.inY->s, *b.inY->s) << a.formula << " before " << b.formula;
            else
                EXPECT_TRUE(!a.inY->s) << a.formula << " with S before " << b.formula << " without";
        }
    }
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(c.best, measured.front()->formula);
    for (const FormulaFigures* f : measured) {
        if (f->inY->aicc) {
            EXPECT_DOUBLE_EQ(*f->deltaAicc, *f->inY->aicc - lowest);
        }
    }
}

TEST(FormulaComparison, ExampleDataRankTheExponentialFirst)
{
    std::vector<double> x, y;
    for (int i = 1; i <= 9; ++i) {
        x.push_back(i);
        y.push_back(std::round(1.5 * std::exp(0.5 * i) * 1000) / 1000); // as "Пример" types them
    }
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectRankRule(c);
    EXPECT_EQ(c.best, 6);
}

TEST(FormulaComparison, TheHighestRNeedNotBeTheBestByAicc)
{
    // A line with scatter: the cubic's correlation index beats the line's r, AICc charges it for
    // its two extra coefficients.
    const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const double scatter[12] = {0.7, 0.7, -1.3, 0.9, -1.0, -0.7, 1.3, -0.5, 0.5, 0.1, 0.2, -1.2};
    std::vector<double> y;
    for (int i = 0; i < 12; ++i)
        y.push_back(4 + 1.5 * x[i] + scatter[i]);
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectRankRule(c);
    int highestR = 1;
    for (const FormulaFigures& f : c.formulas)
        if (f.r > c.Of(highestR).r)
            highestR = f.formula;
    EXPECT_EQ(highestR, 21);
    EXPECT_EQ(c.best, 1);
}

TEST(FormulaComparison, ACurveThroughEveryPointRanksFirstWithoutAicc)
{
    const std::vector<double> x{1, 2, 3, 4, 5, 6};
    std::vector<double> y;
    for (double v : x)
        y.push_back(2 + 3 * v);
    const FormulaComparison c = CompareFormulas(Regression(x, y));
    ExpectRankRule(c);
    ASSERT_TRUE(c.Of(1).Measured());
    EXPECT_EQ(c.Of(1).inY->sse, 0.0);
    EXPECT_FALSE(c.Of(1).inY->aicc);
    EXPECT_EQ(c.best, 1);
}

TEST(FormulaComparison, FourPointsRankByS)
{
    // n = 4 leaves every AICc undefined (k + 1 >= 4).
    const FormulaComparison c = CompareFormulas(Regression({1, 2, 3, 4}, {2.1, 3.9, 6.2, 7.8}));
    ExpectRankRule(c);
    for (const FormulaFigures& f : c.formulas) {
        if (f.Measured()) {
            EXPECT_FALSE(f.inY->aicc) << "formula " << f.formula;
        }
    }
}

TEST(FormulaComparison, ComparingLeavesTheWorkspaceAsItWas)
{
    const TWorkspace ws = Regression({1, 2, 3, 4, 5}, {1.2, 2.3, 2.9, 4.4, 5.1});
    const TWorkspace before = ws;
    (void)CompareFormulas(ws);
    EXPECT_TRUE(ws == before);
}

// ------------------------------------------------------------------------- exclusion reasons

struct ExclusionCase {
    const char* what;
    std::vector<double> x, y;
    int formula;
    std::string reason;
};

std::vector<double> Range(int n)
{
    std::vector<double> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

std::vector<ExclusionCase> ExclusionCases()
{
    std::vector<double> example, growth{3000, 5080, 6149, 6247, 9964, 13659, 17684, 25119, 35514, 49156, 64350, 88933, 119235};
    for (int i = 1; i <= 9; ++i)
        example.push_back(std::round(1.5 * std::exp(0.5 * i) * 1000) / 1000);
    std::vector<double> growthX, huge;
    for (int i = 0; i <= 12; ++i)
        growthX.push_back(5 * i);
    for (int i = 1; i <= 9; ++i)
        huge.push_back(1e10 * std::exp(i));
    const std::vector<double> negativeX{1, 2, 3, -4, 5, 6}, someY{2, 3, 5, 4, 6, 8}, negativeY{2, -3, 5, 4, 6, 8};
    return {
        {"a logarithm of a negative x", negativeX, someY, 3, "x ≤ 0 в строке 4"},
        {"lg of a negative x", negativeX, someY, 19, "x ≤ 0 в строке 4"},
        {"a logarithm of a negative y", Range(6), negativeY, 6, "y ≤ 0 в строке 2"},
        {"lg of a negative y", Range(6), negativeY, 17, "y ≤ 0 в строке 2"},
        {"the first bad row of either", negativeX, negativeY, 7, "y ≤ 0 в строке 2"},
        {"exp(-x) of an x beyond 709", {1, 2, 800, 4, 5}, {3, 1, 2, 5, 4}, 9, "x > 709 в строке 3"},
        {"one x for a line", {3, 3, 3, 3}, {1, 2, 4, 3}, 1, "X' постоянен"},
        {"one x for a parabola", {3, 3, 3, 3}, {1, 2, 4, 3}, 12, "X' постоянен"},
        {"one y for a line", Range(5), {2, 2, 2, 2, 2}, 1, "Y' постоянен"},
        {"one ln y for a line", Range(5), {2, 2, 2, 2, 2}, 6, "Y' постоянен"},
        {"one y for a parabola", Range(5), {2, 2, 2, 2, 2}, 12, "y постоянен"},
        {"two x for a parabola", {1, 1, 1, 2, 2, 2}, {1, 2, 3, 5, 4, 6}, 12, "система вырождена"},
        {"three x for the cubic", {1, 1, 2, 2, 3, 3}, {1, 2, 3, 5, 4, 6}, 21, "система вырождена"},
        {"a negative square for y² = q", Range(9), example, 13, "расчетное y² ≤ 0 в строке 2"},
        {"worse than the mean", Range(9), example, 14, "G ≥ стандарта Y"},
        {"the intercept times exp(bx) beyond 709", Range(9), huge, 6, "переполнение"},
        {"1/y of a zero y", {1, 2, -3, 4, 5, 6}, {2, 0, 5, 7, -1, 9}, 14, "y = 0 в строке 2"},
        {"(x y)/x of a zero x", growthX, growth, 16, "x = 0 в строке 1"},
    };
}

TEST(FormulaComparison, AnExcludedFormulaSaysWhy)
{
    for (const ExclusionCase& c : ExclusionCases()) {
        const FormulaComparison comparison = CompareFormulas(Regression(c.x, c.y));
        const FormulaFigures& f = comparison.Of(c.formula);
        EXPECT_FALSE(f.fitted) << c.what << ": the engine fitted formula " << c.formula;
        EXPECT_FALSE(f.Measured()) << c.what;
        EXPECT_FALSE(f.rank) << c.what;
        EXPECT_EQ(f.excludedReason, c.reason) << c.what << ", formula " << c.formula;
    }
}

TEST(FormulaComparison, EveryFormulaIsMeasuredOrExcludedWithAReason)
{
    for (const ExclusionCase& c : ExclusionCases()) {
        const FormulaComparison comparison = CompareFormulas(Regression(c.x, c.y));
        for (const FormulaFigures& f : comparison.formulas) {
            EXPECT_EQ(f.Measured(), f.excludedReason.empty()) << c.what << ", formula " << f.formula;
            if (!f.fitted) {
                EXPECT_FALSE(f.excludedReason.empty()) << c.what << ", formula " << f.formula;
            }
        }
    }
}

} // namespace
} // namespace fitrex
