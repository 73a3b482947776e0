#include "model/LevenbergMarquardt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace fitrex {
namespace {

constexpr double kGradientTolerance = 1e-9;
constexpr double kStepTolerance = 1e-12;
constexpr double kReductionTolerance = 1e-14;
constexpr double kAcceptance = 1e-4;
constexpr double kInitialDamping = 1e-3;
constexpr double kLargestDamping = 1e20;

double SumOfSquares(const std::vector<double>& r) { return Dot(r.data(), r.data(), static_cast<int>(r.size())); }

// The step u minimising |R u + b|² + damping |u|², from the QR of [R; sqrt(damping) I].
std::array<double, kMaxCoefficients> DampedStep(const SmallQr<double>& qr, int p, double damping)
{
    const int rows = 2 * p;
    double a[2 * kMaxCoefficients * kMaxCoefficients] = {};
    double rhs[2 * kMaxCoefficients] = {};
    const double root = std::sqrt(damping);
    for (int j = 0; j < p; ++j) {
        for (int i = 0; i <= j; ++i)
            a[j * rows + i] = qr.R[i][j];
        a[j * rows + p + j] = root;
    }
    for (int i = 0; i < p; ++i)
        rhs[i] = -qr.qtr[i];
    SmallQr<double> damped;
    FactoriseQr(a, rhs, rows, p, damped);
    return SolveUpper(damped.R, damped.qtr, p);
}

} // namespace

SearchOutcome MinimiseSquares(const LeastSquaresProblem& problem, const std::array<double, kMaxCoefficients>& start,
                              int evaluationBudget)
{
    const int n = problem.rows, p = problem.coefficients;
    SearchOutcome out;
    out.theta = start;
    std::vector<double> r(static_cast<std::size_t>(n)), jacobian(static_cast<std::size_t>(n * p));
    std::vector<double> trialR(r.size()), trialJacobian(jacobian.size()), qtr(r.size());
    out.evaluations = 1;
    if (!problem.evaluate(out.theta, r.data(), jacobian.data()))
        return out;
    out.sse = SumOfSquares(r);
    if (!std::isfinite(out.sse))
        return out;

    std::array<double, kMaxCoefficients> scale{}; // the largest column lengths so far
    double damping = kInitialDamping, growth = 2;
    for (;;) {
        std::array<double, kMaxCoefficients> length{};
        for (int j = 0; j < p; ++j) {
            length[j] = std::sqrt(Dot(jacobian.data() + j * n, jacobian.data() + j * n, n));
            scale[j] = std::max(scale[j], length[j]);
            // A column of zeros: the coefficient changes nothing here; scaled as 1 it stays put.
            const double inverse = scale[j] > 0 ? 1 / scale[j] : 1;
            for (int i = 0; i < n; ++i)
                jacobian[j * n + i] *= inverse;
        }
        const double residualNorm = std::sqrt(out.sse);
        std::copy(r.begin(), r.end(), qtr.begin());
        SmallQr<double> qr;
        FactoriseQr(jacobian.data(), qtr.data(), n, p, qr);

        // Jᵀr = D R_sᵀ b: each column's cosine with the residuals.
        double cosine = 0;
        for (int j = 0; j < p; ++j) {
            double g = 0;
            for (int i = 0; i <= j; ++i)
                g += qr.R[i][j] * qr.qtr[i];
            const double s = scale[j] > 0 ? scale[j] : 1;
            if (length[j] > 0)
                cosine = std::max(cosine, std::fabs(g) * s / (length[j] * residualNorm));
        }
        if (out.sse == 0 || cosine <= kGradientTolerance) {
            out.stop = SearchStop::SmallGradient;
            return out;
        }
        double scaledNorm = 0;
        for (int j = 0; j < p; ++j)
            scaledNorm += std::pow(scale[j] * out.theta[j], 2);
        scaledNorm = std::sqrt(scaledNorm);
        double fitted = 0; // |b|², the part of the residuals the model can reach
        for (int j = 0; j < p; ++j)
            fitted += qr.qtr[j] * qr.qtr[j];

        for (;;) {
            const std::array<double, kMaxCoefficients> u = DampedStep(qr, p, damping);
            double stepNorm = 0, remaining = 0;
            std::array<double, kMaxCoefficients> trial = out.theta;
            for (int j = 0; j < p; ++j) {
                stepNorm += u[j] * u[j];
                const double s = scale[j] > 0 ? scale[j] : 1;
                trial[j] += u[j] / s;
            }
            for (int i = 0; i < p; ++i) {
                double v = qr.qtr[i];
                for (int j = i; j < p; ++j)
                    v += qr.R[i][j] * u[j];
                remaining += v * v;
            }
            if (std::sqrt(stepNorm) <= kStepTolerance * (scaledNorm + residualNorm)) {
                out.stop = SearchStop::SmallStep;
                return out;
            }
            if (out.evaluations >= evaluationBudget) {
                out.stop = SearchStop::Budget;
                return out;
            }
            ++out.evaluations;
            const bool evaluable = problem.evaluate(trial, trialR.data(), trialJacobian.data());
            const double trialSse = evaluable ? SumOfSquares(trialR) : std::numeric_limits<double>::infinity();
            const double predicted = fitted - remaining;
            const double actual = out.sse - trialSse;
            const double ratio = predicted > 0 && std::isfinite(trialSse) ? actual / predicted : -1;
            if (ratio > kAcceptance) {
                const double before = out.sse;
                out.theta = trial;
                out.sse = trialSse;
                out.decreased = true;
                std::swap(r, trialR);
                std::swap(jacobian, trialJacobian);
                damping *= std::max(1.0 / 3, 1 - std::pow(2 * ratio - 1, 3));
                growth = 2;
                if (actual <= kReductionTolerance * before && predicted <= kReductionTolerance * before) {
                    out.stop = SearchStop::SmallReduction;
                    return out;
                }
                break;
            }
            damping *= growth;
            growth *= 2;
            if (damping > kLargestDamping) {
                out.stop = SearchStop::Stalled;
                return out;
            }
        }
    }
}

} // namespace fitrex
