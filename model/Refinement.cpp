#include "model/Refinement.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>
#include <unsupported/Eigen/AutoDiff>
#include <unsupported/Eigen/LevenbergMarquardt>

#include "core/NumberText.h"
#include "model/FormulaModel.h"

namespace fitrex {
namespace {

using LD = long double;
using Dual = Eigen::AutoDiffScalar<Eigen::Vector4d>;
using DualLD = Eigen::AutoDiffScalar<Eigen::Matrix<LD, 4, 1>>;
using MatrixLD = Eigen::Matrix<LD, Eigen::Dynamic, Eigen::Dynamic>;

// Large enough that a step onto it is always refused, small enough that its square stays finite.
constexpr double kUnevaluable = 1e100;
// Convergence: the relative change of SSE and of the coefficients per step.
constexpr double kTolerance = 1e-14;
constexpr int kEvaluationsPerCoefficient = 400;

const char* const kNothingChanged = " Прежние значения не изменены.";

std::array<LD, 4> Coefficients(const Eigen::VectorXd& theta)
{
    std::array<LD, 4> c{0, 0, 0, 0};
    for (Eigen::Index j = 0; j < theta.size(); ++j)
        c[static_cast<std::size_t>(j)] = theta(j);
    return c;
}

// ŷ - y at the data points and its Jacobian in the first p coefficients.
struct ResidualsInY : Eigen::DenseFunctor<double> {
    ResidualsInY(int formula, int p, std::span<const double> x, std::span<const double> y)
        : DenseFunctor<double>(p, static_cast<int>(x.size())), formula_(formula), x_(x), y_(y)
    {
    }

    int operator()(const InputType& theta, ValueType& f) const
    {
        const std::array<LD, 4> c = Coefficients(theta);
        for (std::size_t i = 0; i < x_.size(); ++i) {
            const double d = static_cast<double>(FormulaModel<LD>(formula_, x_[i], c) - y_[i]);
            f(static_cast<Eigen::Index>(i)) = std::isfinite(d) ? d : kUnevaluable;
        }
        ++evaluations;
        return 0;
    }

    int df(const InputType& theta, JacobianType& jacobian) const
    {
        std::array<Dual, 4> c{Dual(0.0), Dual(0.0), Dual(0.0), Dual(0.0)};
        for (Eigen::Index j = 0; j < theta.size(); ++j)
            c[static_cast<std::size_t>(j)] = Dual(theta(j), 4, static_cast<int>(j));
        for (std::size_t i = 0; i < x_.size(); ++i) {
            const Dual v = FormulaModel<Dual>(formula_, Dual(x_[i]), c);
            for (Eigen::Index j = 0; j < theta.size(); ++j) {
                const double derivative = v.derivatives()(j);
                if (!std::isfinite(derivative))
                    return -1; // ends the minimisation: no step can be taken from here
                jacobian(static_cast<Eigen::Index>(i), j) = derivative;
            }
        }
        return 0;
    }

    mutable int evaluations = 0;

private:
    int formula_;
    std::span<const double> x_, y_;
};

// The standard errors s²(JᵀJ)⁻¹ at theta, from the Jacobian in extended precision with its
// columns brought to one length first: the columns of a polynomial in x far from 0 (years) differ
// by powers of x and are nearly parallel, which only the scaled extended-precision QR tells
// apart from truly dependent columns. Empty when the data do not determine the coefficients
// there (a column of zeros, a Jacobian without full rank, a value that is not finite).
std::optional<std::array<double, 4>> StandardErrors(int formula, const Eigen::VectorXd& theta, std::span<const double> x,
                                                    double sse)
{
    const auto n = static_cast<Eigen::Index>(x.size());
    const Eigen::Index p = theta.size();
    std::array<DualLD, 4> c{DualLD(0.0L), DualLD(0.0L), DualLD(0.0L), DualLD(0.0L)};
    for (Eigen::Index j = 0; j < p; ++j)
        c[static_cast<std::size_t>(j)] = DualLD(static_cast<LD>(theta(j)), 4, static_cast<int>(j));
    MatrixLD jacobian(n, p);
    for (Eigen::Index i = 0; i < n; ++i) {
        const DualLD v = FormulaModel<DualLD>(formula, DualLD(static_cast<LD>(x[static_cast<std::size_t>(i)])), c);
        for (Eigen::Index j = 0; j < p; ++j) {
            jacobian(i, j) = v.derivatives()(j);
            if (!std::isfinite(jacobian(i, j)))
                return std::nullopt;
        }
    }
    Eigen::Matrix<LD, Eigen::Dynamic, 1> lengths(p);
    for (Eigen::Index j = 0; j < p; ++j) {
        lengths(j) = jacobian.col(j).norm();
        if (!(lengths(j) > 0) || !std::isfinite(lengths(j)))
            return std::nullopt;
        jacobian.col(j) /= lengths(j);
    }
    const Eigen::ColPivHouseholderQR<MatrixLD> qr(jacobian);
    if (qr.rank() < p)
        return std::nullopt;
    MatrixLD r = qr.matrixR().topLeftCorner(p, p);
    r.triangularView<Eigen::StrictlyLower>().setZero();
    const MatrixLD rInverse = r.triangularView<Eigen::Upper>().solve(MatrixLD::Identity(p, p));
    const MatrixLD inner = rInverse * rInverse.transpose();
    const MatrixLD covarianceFactor = qr.colsPermutation() * inner * qr.colsPermutation().transpose();
    const LD variance = static_cast<LD>(sse) / static_cast<LD>(n - p);
    std::array<double, 4> errors{};
    for (Eigen::Index j = 0; j < p; ++j) {
        const double se = static_cast<double>(std::sqrt(variance * covarianceFactor(j, j)) / lengths(j));
        if (!std::isfinite(se))
            return std::nullopt;
        errors[static_cast<std::size_t>(j)] = se;
    }
    return errors;
}

// The denominator of the formulas that have one in their coefficients; the rest have none.
std::optional<LD> Denominator(int formula, const TFormulaCoefficients& c, LD x)
{
    switch (formula) {
    case 2:
    case 10: return c.A + c.B * x;
    case 5: return c.A * x + c.B; // x / (A x + B), the catalogue's form rewritten
    case 9: return c.A + c.B * std::exp(-x);
    case 14:
    case 15: return c.A + c.B * x + c.C * x * x;
    default: return std::nullopt;
    }
}

// Two neighbouring data x (in order of x) between which, or at which, the curve's denominator
// changes sign or vanishes: a pole among the data that least squares in y can run towards.
std::optional<std::pair<double, double>> PoleAmongThePoints(int formula, const TFormulaCoefficients& c,
                                                           std::span<const double> x)
{
    if (!Denominator(formula, c, 0))
        return std::nullopt;
    std::vector<double> sorted(x.begin(), x.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const LD here = *Denominator(formula, c, sorted[i]);
        if (here == 0)
            return std::pair{sorted[i], sorted[i]};
        if (i + 1 < sorted.size() && (here > 0) != (*Denominator(formula, c, sorted[i + 1]) > 0))
            return std::pair{sorted[i], sorted[i + 1]};
    }
    return std::nullopt;
}

TFormulaCoefficients ToCoefficients(const Eigen::VectorXd& theta)
{
    TFormulaCoefficients c;
    double* slots[4] = {&c.A, &c.B, &c.C, &c.D};
    for (Eigen::Index j = 0; j < theta.size(); ++j)
        *slots[j] = theta(j);
    return c;
}

} // namespace

RefinementResult RefineInY(int formula, const TFormulaCoefficients& start, std::span<const double> x,
                           std::span<const double> y, char decimalSeparator, const std::optional<YFigures>& startInY)
{
    RefinementResult result;
    result.formula = formula;
    result.start = start;
    result.coefficients = start;
    if (!IsFormulaNumber(formula)) {
        result.message = "Формулы с таким номером нет.";
        return result;
    }
    const int n = static_cast<int>(x.size());
    const int p = CoefficientCount(formula);
    const std::string name = "формулы №" + std::to_string(formula);
    if (n <= p) {
        result.message = "Уточнение в Y " + name + " невозможно: точек не больше, чем коэффициентов." + kNothingChanged;
        return result;
    }
    const std::array<LD, 4> startValues{start.A, start.B, start.C, start.D};
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(static_cast<double>(FormulaModel<LD>(formula, x[i], startValues)))) {
            result.message = "Уточнение в Y " + name + " не сходится: при начальных коэффициентах формула не "
                             "вычисляется в строке " + std::to_string(i + 1) + "." + kNothingChanged;
            return result;
        }
    }

    ResidualsInY residuals(formula, p, x, y);
    Eigen::LevenbergMarquardt<ResidualsInY> lm(residuals);
    lm.setFtol(kTolerance);
    lm.setXtol(kTolerance);
    lm.setGtol(0);
    lm.setMaxfev(kEvaluationsPerCoefficient * (p + 1));
    Eigen::VectorXd theta(p);
    for (int j = 0; j < p; ++j)
        theta(j) = static_cast<double>(startValues[static_cast<std::size_t>(j)]);
    const Eigen::LevenbergMarquardtSpace::Status status = lm.minimize(theta);
    result.evaluations = residuals.evaluations;
    const bool stopped = status == Eigen::LevenbergMarquardtSpace::UserAsked
                         || status == Eigen::LevenbergMarquardtSpace::ImproperInputParameters;
    if (status == Eigen::LevenbergMarquardtSpace::TooManyFunctionEvaluation) {
        result.message = "Уточнение в Y " + name + " не сошлось за " + std::to_string(result.evaluations)
                         + " вычислений." + kNothingChanged;
        return result;
    }
    const TFormulaCoefficients refined = ToCoefficients(theta);
    const std::optional<YFigures> measured = MeasureInY(formula, refined, x, y);
    const std::optional<YFigures> atStart = startInY ? startInY : MeasureInY(formula, start, x, y);
    if (stopped || lm.info() != Eigen::Success || !measured || !atStart || measured->sse > atStart->sse) {
        result.message = "Уточнение в Y " + name + " не сошлось: от начальных коэффициентов минимум не найден."
                         + kNothingChanged;
        return result;
    }

    if (const auto pole = PoleAmongThePoints(formula, refined, x)) {
        const std::string where = pole->first == pole->second
                                      ? "при x = " + FloatToText(pole->first, decimalSeparator)
                                      : "между x = " + FloatToText(pole->first, decimalSeparator) + " и x = "
                                            + FloatToText(pole->second, decimalSeparator);
        result.message = "Уточнение в Y " + name + " не сошлось: уточненная кривая уходит в бесконечность " + where
                         + "." + kNothingChanged;
        return result;
    }
    // A Jacobian without full rank at the stop means the data do not determine the coefficients
    // there: the steps ran along a valley of the sum of squares, and the stop is no minimum.
    const std::optional<std::array<double, 4>> errors = StandardErrors(formula, theta, x, measured->sse);
    if (!errors) {
        result.message = "Уточнение в Y " + name + " не сошлось: в найденной точке коэффициенты не определяются "
                         "данными однозначно." + kNothingChanged;
        return result;
    }
    for (int j = 0; j < p; ++j)
        result.stdErr[static_cast<std::size_t>(j)] = (*errors)[static_cast<std::size_t>(j)];
    result.converged = true;
    result.coefficients = refined;
    result.inY = *measured;
    return result;
}

RefinementResult RefineInY(const FormulaComparison& comparison, int formula, char decimalSeparator)
{
    if (!IsFormulaNumber(formula)) {
        RefinementResult result;
        result.formula = formula;
        result.message = "Формулы с таким номером нет.";
        return result;
    }
    const FormulaFigures& f = comparison.Of(formula);
    if (!f.Measured()) {
        RefinementResult result;
        result.formula = formula;
        result.start = result.coefficients = f.coefficients;
        result.message = "Формула №" + std::to_string(formula) + " не подобрана (" + f.excludedReason
                         + "): уточнять в Y нечего.";
        return result;
    }
    if (LinearisedFitIsLeastSquaresInY(formula)) {
        // Fitted in y itself, the linearised fit already is the least-squares fit in y, found in
        // its fitted form (which A..D in raw powers of an x far from 0 could not reproduce):
        // nothing to refine, and its standard errors are the linearised ones.
        RefinementResult result;
        result.formula = formula;
        result.converged = true;
        result.start = result.coefficients = f.coefficients;
        result.inY = *f.inY;
        for (int j = 0; j < f.coefficientCount; ++j)
            result.stdErr[static_cast<std::size_t>(j)] = f.estimates[static_cast<std::size_t>(j)].stdErr;
        return result;
    }
    return RefineInY(formula, f.coefficients, comparison.xUsed, comparison.yUsed, decimalSeparator, f.inY);
}

} // namespace fitrex
