#include "tests/engine/ExactPairFit.h"

#include <algorithm>
#include <cmath>

#include "tests/engine/ExactLeastSquares.h"

namespace exact {
namespace {

using LD = long double;
constexpr LD kLn10 = 2.302585092994045684017991454684364208L;
constexpr double kInvLn10 = 0.434294481903251827651128918916605082;

bool NeedsPositiveX(int k) { return k == 3 || k == 7 || k == 11 || k == 18 || k == 19; }
bool NeedsPositiveY(int k) { return (k >= 6 && k <= 8) || k == 17 || k == 18; }

double LinearisedX(int k, double x)
{
    switch (k) {
    case 3: case 7: case 11: return std::log(x);
    case 18: case 19: return std::log(x) * kInvLn10;
    case 4: case 5: case 8: case 20: return 1 / x;
    case 9: return std::exp(-x);
    default: return x;
    }
}

double YPrime(int k, double x, double y)
{
    switch (k) {
    case 2: case 5: case 9: case 14: return 1 / y;
    case 6: case 7: case 8: return std::log(y);
    case 17: case 18: return std::log(y) * kInvLn10;
    case 10: case 15: return x / y;
    case 11: return y / x;
    case 13: return y * y;
    case 16: return x * y;
    default: return y;
    }
}

} // namespace

double XPrime(int k, double x) { return LinearisedX(k, x); }

PairFormula FitPairFormula(int k, const std::vector<double>& xs, const std::vector<double>& ys)
{
    const size_t n = xs.size();
    std::vector<double> u(n), v(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = xs[i], y = ys[i];
        if ((NeedsPositiveX(k) && x <= 0) || (NeedsPositiveY(k) && y <= 0) || (k == 9 && x > 709))
            return {};
        u[i] = LinearisedX(k, x);
        v[i] = YPrime(k, x, y);
        if (!std::isfinite(u[i]) || !std::isfinite(v[i]))
            return {};
    }
    const int degree = k <= 11 ? 1 : k <= 20 ? 2 : 3;
    if (degree == 1 && std::all_of(v.begin(), v.end(), [&](double d) { return d == v[0]; }))
        return {}; // a line's Qy = 0
    const LinearFit fit(PolynomialBasis(u, degree), v);
    if (!fit.Determined())
        return {};
    PairFormula r;
    const LD a = fit.Coefficient(0), b = fit.Coefficient(1);
    if (k >= 6 && k <= 8 && a > 709)
        return {}; // A = exp(a) would overflow
    if (k == 5 && a == 0)
        return {}; // the reported equation divides by A
    r.A = k >= 6 && k <= 8 ? std::exp(a) : a;
    r.B = b;
    r.C = degree >= 2 ? fit.Coefficient(2) : 0;
    r.D = degree == 3 ? fit.Coefficient(3) : 0;
    for (LD c : {r.A, r.B, r.C, r.D})
        if (!std::isfinite(static_cast<double>(c)))
            return {}; // A..D are reported as Doubles
    LD ss = 0;
    for (size_t i = 0; i < n; ++i) {
        const int point = static_cast<int>(i);
        const LD x = xs[i], q = fit.FittedAt(point);
        LD f = q;
        switch (k) {
        case 2: case 5: case 9: case 14: f = 1 / q; break;
        case 6: case 7: case 8: {
            const LD e = static_cast<double>(b) * static_cast<LD>(u[i]); // b x, b ln x, b / x
            if (e > 709 || a * std::exp(e) > 709)
                return {};
            f = std::exp(q);
            break;
        }
        case 10: case 15: f = x / q; break;
        case 11: f = x * q; break;
        case 13:
            if (fit.FittedSignAt(point) <= 0)
                return {};
            f = std::sqrt(q);
            break;
        case 16: f = q / x; break;
        case 17: case 18:
            if (q * kLn10 > 709)
                return {};
            f = std::exp(q * kLn10);
            break;
        }
        ss += (ys[i] - f) * (ys[i] - f);
    }
    // Where the fitted value is Y' itself, the exact residual sum of squares.
    if (k == 1 || k == 3 || k == 4 || k == 12 || k == 19 || k == 20 || k == 21)
        ss = fit.ResidualSumOfSquares();
    r.G = std::sqrt(ss / (n - 2));
    if (k <= 11) {
        r.R = Correlation(u, v);
    } else {
        const LD s2 = ss / (n - 2), variance = Variance(ys);
        if (variance == 0 || s2 >= variance) {
            if (k <= 20)
                return {};
        } else
            r.R = std::sqrt(1 - s2 / variance);
    }
    r.fits = true;
    return r;
}

} // namespace exact
