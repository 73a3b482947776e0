#include "model/FormulaComparison.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/FormulaCatalogue.h"
#include "model/FormulaModel.h"
#include "model/StudentQuantile.h"

namespace fitrex {
namespace {

using LD = long double;
using MatrixLD = Eigen::Matrix<LD, Eigen::Dynamic, Eigen::Dynamic>;
using VectorLD = Eigen::Matrix<LD, Eigen::Dynamic, 1>;

using namespace catalogue;

// The formulas whose transforms or fitted values divide by x or take its logarithm, and those
// that do so with y: a zero there became 1e-15, and 1/1e-15 or ln 1e-15 can break the fit.
bool BreaksOnZeroX(int k)
{
    return k == 3 || k == 4 || k == 5 || k == 7 || k == 8 || k == 11 || k == 16 || (k >= 18 && k <= 20);
}
bool BreaksOnZeroY(int k)
{
    const YKind y = kShapes[k].y;
    return y == kInvY || y == kLnY || y == kLgY || y == kXOverY;
}

std::string InRow(std::string_view what, int row) { return std::string(what) + " в строке " + std::to_string(row); }

const char* const kXConstant = "X' постоянен";
const char* const kYConstant = "Y' постоянен";
const char* const kSingular = "система вырождена";
const char* const kOverflow = "переполнение";
const char* const kConstantY = "y постоянен";
const char* const kWorseThanMean = "G ≥ стандарта Y";
const char* const kDivisionByZero = "деление на ноль";

int DistinctCount(std::span<const double> v, int enough)
{
    std::vector<double> seen;
    for (double value : v) {
        if (std::find(seen.begin(), seen.end(), value) == seen.end())
            seen.push_back(value);
        if (static_cast<int>(seen.size()) >= enough)
            break;
    }
    return static_cast<int>(seen.size());
}

bool AllFinite(std::span<const double> v)
{
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// ŷ of formula k as the engine defines its fitted values: the model equation, except that
// formulas 14 and 15 take 1e15 and x/1e-15 where A + B x + C x² is exactly 0.
LD FittedValue(int k, LD x, const std::array<LD, 4>& c)
{
    if (k == 14 || k == 15) {
        const LD q = c[0] + c[1] * x + c[2] * x * x;
        if (q == 0)
            return k == 14 ? 1e15L : x / 1e-15L;
    }
    return FormulaModel<LD>(k, x, c);
}

// The same from the formula's fitted form, which keeps the digits A..D lose.
LD FittedValue(int k, double x, const FittedForm& form)
{
    if (k == 14 || k == 15) {
        if (FormLinearised(form, LinearisedX(kShapes[k].x, x)) == 0)
            return k == 14 ? 1e15L : x / 1e-15L;
    }
    return FormModelValue(k, form, x);
}

std::array<LD, 4> Extended(const TFormulaCoefficients& c) { return {c.A, c.B, c.C, c.D}; }

// Σ(v - mean v)², from the deviations.
LD CentredSquares(std::span<const double> v)
{
    LD sum = 0;
    for (double d : v)
        sum += d;
    const LD mean = sum / static_cast<LD>(v.size());
    LD squares = 0;
    for (double d : v)
        squares += (d - mean) * (d - mean);
    return squares;
}

// The least-squares fit in the transformed space, done afresh in extended precision on a
// centred and scaled basis (X' far from 0 keeps its digits): the solution a, b, c, d in powers
// of X' and the covariance factor (ΦᵀΦ)⁻¹ carried to those coefficients; SSE' and the degrees
// of freedom give the variance. `failure` names the first of the engine's checks that fails.
struct LinearisedFit {
    std::string failure;
    std::array<double, 4> coef{};
    MatrixLD covarianceFactor; // p x p, multiply by SSE'/(n - p)
    LD sse = 0;
    int dof = 0;
};

LinearisedFit FitLinearised(int k, std::span<const double> x, std::span<const double> y)
{
    LinearisedFit fit;
    const int n = static_cast<int>(x.size());
    const int p = CoefficientCount(k);
    const FormulaShape shape = kShapes[k];

    // The linearisation's domain, point by point in index order.
    for (int i = 0; i < n; ++i) {
        if ((shape.x == kLnX || shape.x == kLgX) && !(x[i] > 0)) {
            fit.failure = InRow("x ≤ 0", i + 1);
            return fit;
        }
        if (shape.x == kExpNegX && x[i] > kExpLimit) {
            fit.failure = InRow("x > 709", i + 1);
            return fit;
        }
        if ((shape.y == kLnY || shape.y == kLgY) && !(y[i] > 0)) {
            fit.failure = InRow("y ≤ 0", i + 1);
            return fit;
        }
    }
    std::vector<double> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        u[static_cast<std::size_t>(i)] = LinearisedX(shape.x, x[i]);
        v[static_cast<std::size_t>(i)] = LinearisedY(shape.y, x[i], y[i]);
    }
    if (!AllFinite(u) || !AllFinite(v)) {
        fit.failure = kOverflow;
        return fit;
    }
    const int distinct = DistinctCount(u, p);
    if (distinct < 2) {
        fit.failure = kXConstant;
        return fit;
    }
    if (p == 2 && DistinctCount(v, 2) < 2) {
        fit.failure = kYConstant;
        return fit;
    }
    if (distinct < p) {
        fit.failure = kSingular;
        return fit;
    }

    // Basis ((X' - centre)/half-range)^j, j = 0..p-1.
    LD centre = 0;
    for (double d : u)
        centre += d;
    centre /= n;
    LD halfRange = 0;
    for (double d : u)
        halfRange = std::max(halfRange, std::fabs(d - centre));
    MatrixLD basis(n, p);
    VectorLD target(n);
    for (int i = 0; i < n; ++i) {
        const LD t = (u[static_cast<std::size_t>(i)] - centre) / halfRange;
        LD power = 1;
        for (int j = 0; j < p; ++j) {
            basis(i, j) = power;
            power *= t;
        }
        target(i) = v[static_cast<std::size_t>(i)];
    }
    const Eigen::ColPivHouseholderQR<MatrixLD> qr(basis);
    if (qr.rank() < p) {
        fit.failure = kSingular;
        return fit;
    }
    const VectorLD alpha = qr.solve(target);
    fit.sse = (target - basis * alpha).squaredNorm();
    fit.dof = n - p;

    // (ΦᵀΦ)⁻¹ = P R⁻¹ R⁻ᵀ Pᵀ from Φ P = Q R.
    MatrixLD r = qr.matrixR().topLeftCorner(p, p);
    r.triangularView<Eigen::StrictlyLower>().setZero();
    const MatrixLD rInverse = r.triangularView<Eigen::Upper>().solve(MatrixLD::Identity(p, p));
    const MatrixLD inner = rInverse * rInverse.transpose();
    const MatrixLD inverseNormal = qr.colsPermutation() * inner * qr.colsPermutation().transpose();

    // Powers of the scaled variable back to powers of X': a_k = Σ_j α_j C(j, k) (-centre)^(j-k) / h^j.
    MatrixLD toPowers = MatrixLD::Zero(p, p);
    for (int j = 0; j < p; ++j) {
        LD binomial = 1; // C(j, kk), built up along kk
        for (int kk = 0; kk <= j; ++kk) {
            if (kk > 0)
                binomial = binomial * (j - kk + 1) / kk;
            toPowers(kk, j) = binomial * std::pow(-centre, j - kk) / std::pow(halfRange, j);
        }
    }
    const VectorLD powers = toPowers * alpha;
    fit.covarianceFactor = toPowers * inverseNormal * toPowers.transpose();
    for (int j = 0; j < p; ++j)
        fit.coef[static_cast<std::size_t>(j)] = static_cast<double>(powers(j));
    if (!AllFinite(fit.coef))
        fit.failure = kOverflow;
    return fit;
}

// The checks the engine makes once a formula is solved: the conditions of its fitted values,
// the finiteness of SS and of exp(a), and for formulas 12-20 the correlation index's
// condition. `c` is the solution in the transformed space (a, not exp(a), for 6-8).
std::string SolvedFormulaFailure(int k, const std::array<double, 4>& c, std::span<const double> x,
                                 std::span<const double> y)
{
    const int n = static_cast<int>(x.size());
    const double a = c[0], b = c[1], cc = c[2];
    if (k == 5 && a == 0)
        return kDivisionByZero;
    for (int i = 0; i < n; ++i) {
        const double xi = x[i];
        if (k == 13 && !(a + b * xi + cc * xi * xi > 0))
            return InRow("расчетное y² ≤ 0", i + 1);
        double e = 0;
        bool exponential = true;
        switch (k) {
        case 6: e = b * xi; break;
        case 7: e = b * std::log(xi); break;
        case 8: e = b / xi; break;
        case 17: e = static_cast<double>((a + b * xi + cc * xi * xi) * kLn10); break;
        case 18: {
            const double lg = std::log(xi) * kInvLn10;
            e = static_cast<double>((a + b * lg + cc * lg * lg) * kLn10);
            break;
        }
        default: exponential = false; break;
        }
        if (exponential && !(e <= kExpLimit))
            return kOverflow;
        if (k >= 6 && k <= 8 && !(a * std::exp(e) <= kExpLimit))
            return kOverflow; // the engine's guard on the intercept times exp(...)
    }
    if (k >= 6 && k <= 8 && a > kExpLimit)
        return kOverflow;
    std::array<LD, 4> reported{c[0], c[1], c[2], c[3]};
    if (k >= 6 && k <= 8)
        reported[0] = std::exp(static_cast<LD>(a));
    LD ss = 0;
    for (int i = 0; i < n; ++i) {
        const LD d = y[i] - FittedValue(k, x[i], reported);
        ss += d * d;
    }
    if (!std::isfinite(static_cast<double>(ss)))
        return kOverflow;
    if (k >= 12 && k <= 20) {
        if (DistinctCount(y, 2) < 2)
            return kConstantY;
        const LD variance = CentredSquares(y) / (n - 1);
        if (ss / (n - 2) >= variance)
            return kWorseThanMean;
    }
    return {};
}

// The key of the rank: the group (0 SSE = 0, 1 with an AICc, 2 without), then AICc, S, number.
struct RankKey {
    int group;
    double aicc;
    double s;
    int formula;
    bool operator<(const RankKey& o) const
    {
        if (group != o.group)
            return group < o.group;
        if (aicc != o.aicc)
            return aicc < o.aicc;
        if (s != o.s)
            return s < o.s;
        return formula < o.formula;
    }
};

void AssignRanks(FormulaComparison& comparison)
{
    std::array<const YFigures*, 21> figures{};
    for (const FormulaFigures& f : comparison.formulas)
        figures[static_cast<std::size_t>(f.formula - 1)] = f.Measured() ? &*f.inY : nullptr;
    const FormulaRanking ranking = RankFormulas(figures);
    for (FormulaFigures& f : comparison.formulas) {
        f.rank = ranking.rank[static_cast<std::size_t>(f.formula - 1)];
        f.deltaAicc = ranking.deltaAicc[static_cast<std::size_t>(f.formula - 1)];
    }
    comparison.best = ranking.best;
}

void EstimateCoefficients(FormulaFigures& f, const LinearisedFit& fit)
{
    const std::array<double, 4> values{f.coefficients.A, f.coefficients.B, f.coefficients.C, f.coefficients.D};
    for (int j = 0; j < 4; ++j)
        f.estimates[static_cast<std::size_t>(j)].value = values[static_cast<std::size_t>(j)];
    if (!fit.failure.empty() || fit.dof < 1)
        return;
    const double t = StudentQuantile(0.975, fit.dof);
    f.studentT = t;
    const LD variance = fit.sse / fit.dof;
    const bool logA = f.formula >= 6 && f.formula <= 8;
    for (int j = 0; j < f.coefficientCount; ++j) {
        CoefficientEstimate& e = f.estimates[static_cast<std::size_t>(j)];
        const double se = static_cast<double>(std::sqrt(variance * fit.covarianceFactor(j, j)));
        if (!std::isfinite(se))
            continue;
        if (j == 0 && logA) {
            // The fit is linear in ln A; A itself has a skew interval.
            if (!(e.value > 0))
                continue;
            const LD lnA = std::log(static_cast<LD>(e.value));
            e.stdErr = e.value * se;
            e.lower = static_cast<double>(std::exp(lnA - static_cast<LD>(t) * se));
            e.upper = static_cast<double>(std::exp(lnA + static_cast<LD>(t) * se));
        } else {
            e.stdErr = se;
            e.lower = e.value - t * se;
            e.upper = e.value + t * se;
        }
        if (!std::isfinite(*e.lower) || !std::isfinite(*e.upper) || !std::isfinite(*e.stdErr))
            e = CoefficientEstimate{e.value, {}, {}, {}};
    }
}

} // namespace

FormulaRanking RankFormulas(const std::array<const YFigures*, 21>& figures)
{
    FormulaRanking ranking;
    std::vector<RankKey> keys;
    std::optional<double> lowest;
    for (int k = 1; k <= 21; ++k) {
        const YFigures* m = figures[static_cast<std::size_t>(k - 1)];
        if (m == nullptr)
            continue;
        const int group = m->sse == 0 ? 0 : m->aicc ? 1 : 2;
        keys.push_back({group, m->aicc.value_or(0), m->s.value_or(0), k});
        if (m->aicc && (!lowest || *m->aicc < *lowest))
            lowest = m->aicc;
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto slot = static_cast<std::size_t>(keys[i].formula - 1);
        ranking.rank[slot] = static_cast<int>(i) + 1;
        if (figures[slot]->aicc && lowest)
            ranking.deltaAicc[slot] = *figures[slot]->aicc - *lowest;
    }
    ranking.best = keys.empty() ? 0 : keys.front().formula;
    return ranking;
}

std::optional<double> CorrectedAic(int n, int coefficientCount, double sse)
{
    const int k = coefficientCount + 1;
    if (n <= k + 1 || !(sse > 0) || !std::isfinite(sse))
        return std::nullopt;
    const LD N = n;
    const LD aicc = N * std::log(static_cast<LD>(sse) / N) + 2 * k + static_cast<LD>(2 * k * (k + 1)) / (n - k - 1);
    return static_cast<double>(aicc);
}

namespace {

// The figures of formula k whose fitted value at data point i is fitted(i).
template <class Fitted>
std::optional<YFigures> Measure(int formula, std::span<const double> y, Fitted fitted)
{
    const int n = static_cast<int>(y.size());
    const int p = CoefficientCount(formula);
    YFigures m;
    m.residuals.resize(static_cast<std::size_t>(n));
    LD sse = 0;
    for (int i = 0; i < n; ++i) {
        const LD d = y[i] - fitted(i);
        const double residual = static_cast<double>(d);
        if (!std::isfinite(residual))
            return std::nullopt;
        m.residuals[static_cast<std::size_t>(i)] = residual;
        sse += d * d;
    }
    m.sse = static_cast<double>(sse);
    if (!std::isfinite(m.sse))
        return std::nullopt;
    const LD sst = CentredSquares(y);
    if (n > p)
        m.s = static_cast<double>(std::sqrt(sse / (n - p)));
    // An SSE that dwarfs a tiny SST (y spanning 1e-270 around a curve far off) gives an R²
    // below the double range: it is undefined, as the table already showed it ("—").
    const auto inDouble = [](LD value) -> std::optional<double> {
        const double shown = static_cast<double>(value);
        return std::isfinite(shown) ? std::optional<double>(shown) : std::nullopt;
    };
    if (sst > 0) {
        m.r2 = inDouble(1 - sse / sst);
        if (n > p)
            m.adjR2 = inDouble(1 - (sse / (n - p)) / (sst / (n - 1)));
    }
    m.aicc = CorrectedAic(n, p, m.sse);
    return m;
}

} // namespace

std::optional<YFigures> MeasureInY(int formula, const TFormulaCoefficients& coef, std::span<const double> x,
                                   std::span<const double> y)
{
    const std::array<LD, 4> c = Extended(coef);
    return Measure(formula, y, [&](int i) { return FittedValue(formula, x[i], c); });
}

std::optional<YFigures> MeasureInY(int formula, const FittedForm& form, std::span<const double> x,
                                   std::span<const double> y)
{
    return Measure(formula, y, [&](int i) { return FittedValue(formula, x[i], form); });
}

std::optional<YFigures> MeasureFitted(int formula, std::span<const double> y, std::span<const long double> fitted)
{
    return Measure(formula, y, [&](int i) { return fitted[static_cast<std::size_t>(i)]; });
}

std::string ExclusionReason(int formula, std::span<const double> x, std::span<const double> y)
{
    const LinearisedFit fit = FitLinearised(formula, x, y);
    std::string reason = fit.failure;
    if (reason.empty())
        reason = SolvedFormulaFailure(formula, fit.coef, x, y);
    // The domain and the constancy of X', Y' or y are the data's own; any later failure of a
    // formula that blew up a guarded zero is that zero's doing.
    const bool dataOwn = reason.find(" ≤ 0 в строке") != std::string::npos || reason.find(" > 709") != std::string::npos
                         || reason == kXConstant || reason == kYConstant || reason == kConstantY;
    if (!dataOwn) {
        if (BreaksOnZeroX(formula))
            for (std::size_t i = 0; i < x.size(); ++i)
                if (x[i] == kZeroSubstitute)
                    return InRow("x = 0", static_cast<int>(i) + 1);
        if (BreaksOnZeroY(formula))
            for (std::size_t i = 0; i < y.size(); ++i)
                if (y[i] == kZeroSubstitute)
                    return InRow("y = 0", static_cast<int>(i) + 1);
    }
    return reason;
}

FormulaComparison CompareFormulas(const TWorkspace& ws)
{
    FormulaComparison comparison;
    const int n = std::clamp(ws.Count, 0, MaxDataRows);
    comparison.n = n;
    for (int i = 1; i <= n; ++i) {
        const double x = ws.X1[static_cast<std::size_t>(i)];
        const double y = ws.Y[static_cast<std::size_t>(i)];
        comparison.x.push_back(x);
        comparison.y.push_back(y);
        comparison.xUsed.push_back(x == 0 ? kZeroSubstitute : x);
        comparison.yUsed.push_back(y == 0 ? kZeroSubstitute : y);
    }
    const std::span<const double> x(comparison.xUsed), y(comparison.yUsed);
    for (int k = 1; k <= 21; ++k) {
        FormulaFigures& f = comparison.formulas[static_cast<std::size_t>(k - 1)];
        const auto slot = static_cast<std::size_t>(k);
        f.formula = k;
        f.coefficientCount = CoefficientCount(k);
        f.coefficients = {ws.CoefA[slot], ws.CoefB[slot], ws.CoefC[slot], ws.CoefD[slot]};
        f.r = ws.CorrR[slot];
        f.g = ws.ErrG[slot];
        f.form = ws.Form[slot];
        const TFormulaCoefficients& c = f.coefficients;
        f.fitted = !(c.A == 0 && c.B == 0 && c.C == 0 && c.D == 0 && f.r == 0 && f.g == 0);
        if (n < 3) {
            f.excludedReason = "мало данных";
            continue;
        }
        if (!f.fitted) {
            f.excludedReason = ExclusionReason(k, x, y);
            if (f.excludedReason.empty())
                f.excludedReason = "исключена при расчете";
            continue;
        }
        // From the fitted form where the run left one: A..D in raw powers of an x far from 0
        // cannot hold the curve.
        f.inY = IsFitted(f.form) ? MeasureInY(k, f.form, x, y) : MeasureInY(k, c, x, y);
        if (!f.inY) {
            f.excludedReason = kOverflow;
            continue;
        }
        EstimateCoefficients(f, FitLinearised(k, x, y));
    }
    AssignRanks(comparison);
    return comparison;
}

} // namespace fitrex
