#include "model/FormulaComparison.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/FormulaCatalogue.h"
#include "model/StudentQuantile.h"

namespace fitrex {
namespace {

using LD = long double;
using MatrixLD = Eigen::Matrix<LD, Eigen::Dynamic, Eigen::Dynamic>;
using VectorLD = Eigen::Matrix<LD, Eigen::Dynamic, 1>;

using namespace catalogue;

std::string InRow(std::string_view what, int row) { return std::string(what) + " в строке " + std::to_string(row); }

const char* const kOverflow = "переполнение";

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

// ŷ of formula k as the engine defines its fitted values (FormulaCatalogue.h), from A..D.
LD FittedValue(int k, LD x, const std::array<LD, 4>& c) { return FittedFromReported<LD>(k, x, c); }

// The same from the formula's fitted form, which keeps the digits A..D lose.
LD FittedValue(int k, double x, const FittedForm& form)
{
    return FittedFromLinearised<LD>(k, FormLinearised(form, LinearisedX(FormulaOf(k).x, x)), x);
}

std::array<LD, 4> Extended(const FormulaCoefficients& c) { return {c.A, c.B, c.C, c.D}; }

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
// of freedom give the variance. Empty where the data leave it undetermined (the engine has then
// excluded the formula and said why).
struct LinearisedFit {
    std::array<double, 4> coef{};
    MatrixLD covarianceFactor; // p x p, multiply by SSE'/(n - p)
    LD sse = 0;
    int dof = 0;
};

std::optional<LinearisedFit> FitLinearised(int k, std::span<const double> x, std::span<const double> y)
{
    LinearisedFit fit;
    const int n = static_cast<int>(x.size());
    const FormulaRow& row = FormulaOf(k);
    const int p = row.CoefficientCount();
    std::vector<double> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!InDomain(DomainOf(row.x), x[i]) || !InDomain(DomainOf(row.y), y[i]))
            return std::nullopt;
        u[static_cast<std::size_t>(i)] = LinearisedX(row.x, x[i]);
        v[static_cast<std::size_t>(i)] = LinearisedY(row.y, x[i], y[i]);
    }
    if (!AllFinite(u) || !AllFinite(v) || DistinctCount(u, p) < p || (p == 2 && DistinctCount(v, 2) < 2))
        return std::nullopt;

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
    if (qr.rank() < p)
        return std::nullopt;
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
        return std::nullopt;
    return fit;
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
    std::array<const YFigures*, catalogue::kFormulaCount> figures{};
    for (const FormulaFigures& f : comparison.formulas)
        figures[static_cast<std::size_t>(f.formula - 1)] = f.Measured() ? &*f.inY : nullptr;
    const FormulaRanking ranking = RankFormulas(figures);
    for (FormulaFigures& f : comparison.formulas) {
        f.rank = ranking.rank[static_cast<std::size_t>(f.formula - 1)];
        f.deltaAicc = ranking.deltaAicc[static_cast<std::size_t>(f.formula - 1)];
    }
    comparison.best = ranking.best;
}

void EstimateCoefficients(FormulaFigures& f, const std::optional<LinearisedFit>& linearised)
{
    const std::array<double, 4> values{f.coefficients.A, f.coefficients.B, f.coefficients.C, f.coefficients.D};
    for (int j = 0; j < 4; ++j)
        f.estimates[static_cast<std::size_t>(j)].value = values[static_cast<std::size_t>(j)];
    if (!linearised || linearised->dof < 1)
        return;
    const LinearisedFit& fit = *linearised;
    const double t = StudentQuantile(0.975, fit.dof);
    f.studentT = t;
    const LD variance = fit.sse / fit.dof;
    const bool logA = FormulaOf(f.formula).ReportsExpOfIntercept();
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

FormulaRanking RankFormulas(const std::array<const YFigures*, catalogue::kFormulaCount>& figures)
{
    FormulaRanking ranking;
    std::vector<RankKey> keys;
    std::optional<double> lowest;
    for (int k = 1; k <= catalogue::kFormulaCount; ++k) {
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
    const int p = FormulaOf(formula).CoefficientCount();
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

std::optional<YFigures> MeasureInY(int formula, const FormulaCoefficients& coef, std::span<const double> x,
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

std::string FailureText(const FitFailure& failure)
{
    const auto inRow = [&](std::string_view what) { return InRow(what, failure.row); };
    switch (failure.cause) {
    case FitCause::None: return {};
    case FitCause::TooFewData: return "мало данных";
    case FitCause::XNotPositive: return inRow("x ≤ 0");
    case FitCause::XAboveExpLimit: return inRow("x > 709");
    case FitCause::YNotPositive: return inRow("y ≤ 0");
    case FitCause::XConstant: return "X' постоянен";
    case FitCause::YConstant: return "Y' постоянен";
    case FitCause::Singular: return "система вырождена";
    case FitCause::FittedSquareNotPositive: return inRow("расчетное y² ≤ 0");
    case FitCause::DivisionByZero: return "деление на ноль";
    case FitCause::Overflow: return kOverflow;
    case FitCause::ConstantY: return "y постоянен";
    case FitCause::WorseThanMean: return "G ≥ стандарта Y";
    case FitCause::ZeroX: return inRow("x = 0");
    case FitCause::ZeroY: return inRow("y = 0");
    }
    return {};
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
    for (int k = 1; k <= catalogue::kFormulaCount; ++k) {
        FormulaFigures& f = comparison.formulas[static_cast<std::size_t>(k - 1)];
        const auto slot = static_cast<std::size_t>(k);
        f.formula = k;
        f.coefficientCount = FormulaOf(k).CoefficientCount();
        f.coefficients = {ws.CoefA[slot], ws.CoefB[slot], ws.CoefC[slot], ws.CoefD[slot]};
        f.r = ws.CorrR[slot];
        f.g = ws.ErrG[slot];
        f.form = ws.Form[slot];
        const FormulaCoefficients& c = f.coefficients;
        f.fitted = !(c.A == 0 && c.B == 0 && c.C == 0 && c.D == 0 && f.r == 0 && f.g == 0);
        if (n < 3) {
            f.excludedReason = "мало данных";
            continue;
        }
        if (!f.fitted) {
            f.excludedReason = FailureText(ws.Failure[slot]);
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
