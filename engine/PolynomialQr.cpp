#include "engine/PolynomialQr.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fitrex::engine {
namespace {

using LD = long double;

// When the system is singular within rounding. Step k leaves of a column the part that the
// columns already taken do not explain, in the rows k..n-1 that the earlier reflections did not
// take; the system is singular when that part is no longer than the rounding it carries. An
// entry of the matrix is a power u^j formed in extended precision (unit roundoff 2^-64), off by
// at most 3·2^-64 of itself; each of the at most 3 earlier reflections changes an entry of a
// small row by an amount of that row's own size (the rows are sorted), rounding it by at most a
// few 2^-64 of it; the length of the remaining part, a sum of at most 1000 squares, adds at most
// 1000·2^-64 of relative rounding to the square, half that to the length. Together that is under
// 2^-54 of the length the column had in those rows before any reflection (the largest term,
// 500·2^-64, is below 2^-55). A remaining part up to 2^-53 of that length (twice the bound;
// one rounding of a Double, the precision of the data) is taken as 0: those rows then determine
// this power no better than rounding does, and its coefficient would be noise.
constexpr LD kSingularWithinRounding = 0x1p-53L;

LD Power(LD u, int j)
{
    LD v = 1;
    for (int i = 0; i < j; ++i)
        v *= u;
    return v;
}

} // namespace

bool PolynomialQr::Factorise(const double* xPrime, int n, int p, long double origin)
{
    n_ = n;
    p_ = p;
    // Rows by decreasing size: a row is 1, u, u², u³, so its largest entry is max(1, |u|^(p-1)).
    for (int i = 0; i < n; ++i)
        row_[i] = i;
    auto size = [&](int i) { return std::max(1.0L, std::fabs(xPrime[i] - origin)); };
    std::sort(row_, row_ + n, [&](int a, int b) {
        const LD sa = size(a), sb = size(b);
        return sa != sb ? sa > sb : a < b;
    });
    for (int j = 0; j < p; ++j) {
        column_[j] = j;
        for (int i = 0; i < n; ++i)
            a_[j][i] = Power(xPrime[row_[i]] - origin, j);
    }
    for (int k = 0; k < p; ++k) {
        // Pivot: the column with the longest remaining part.
        int best = k;
        LD bestLength = -1;
        for (int j = k; j < p; ++j) {
            LD length = 0;
            for (int i = k; i < n; ++i)
                length += a_[j][i] * a_[j][i];
            if (length > bestLength)
                best = j, bestLength = length;
        }
        if (best != k) {
            std::swap(a_[k], a_[best]);
            std::swap(column_[k], column_[best]);
        }
        LD before = 0; // the column's length in rows k..n-1 before any reflection
        for (int i = k; i < n; ++i) {
            const LD e = Power(xPrime[row_[i]] - origin, column_[k]);
            before += e * e;
        }
        const LD length = std::sqrt(bestLength);
        if (!(length > kSingularWithinRounding * std::sqrt(before)) || !std::isfinite(length))
            return false;
        LD* w = a_[k];
        const LD alpha = w[k] > 0 ? -length : length;
        w[k] -= alpha; // w = x - alpha e_k, so that the reflection takes x to alpha e_k
        rDiag_[k] = alpha;
        beta_[k] = -1 / (alpha * w[k]);
        for (int j = k + 1; j < p; ++j) {
            LD s = 0;
            for (int i = k; i < n; ++i)
                s += w[i] * a_[j][i];
            s *= beta_[k];
            for (int i = k; i < n; ++i)
                a_[j][i] -= s * w[i];
        }
    }
    return true;
}

void PolynomialQr::Solve(const double* v, long double vOrigin, std::array<long double, 4>& coef, long double* fitted)
{
    const int n = n_, p = p_;
    LD* z = work_;
    for (int i = 0; i < n; ++i)
        z[i] = v[row_[i]] - vOrigin;
    auto reflect = [&](int k) {
        const LD* w = a_[k];
        LD s = 0;
        for (int i = k; i < n; ++i)
            s += w[i] * z[i];
        s *= beta_[k];
        for (int i = k; i < n; ++i)
            z[i] -= s * w[i];
    };
    for (int k = 0; k < p; ++k)
        reflect(k);
    std::array<LD, 4> c{};
    for (int k = p - 1; k >= 0; --k) {
        LD s = z[k];
        for (int j = k + 1; j < p; ++j)
            s -= a_[j][k] * c[j];
        c[k] = s / rDiag_[k];
    }
    coef = {0, 0, 0, 0};
    for (int k = 0; k < p; ++k)
        coef[column_[k]] = c[k];
    // The residuals: Qᵀ(v - vOrigin) without its first p entries, taken back by Q.
    for (int k = 0; k < p; ++k)
        z[k] = 0;
    for (int k = p - 1; k >= 0; --k)
        reflect(k);
    for (int i = 0; i < n; ++i)
        fitted[row_[i]] = v[row_[i]] - z[i];
}

} // namespace fitrex::engine
