#pragma once
// Householder QR of a tall matrix with at most four columns: the least squares of the
// refinement in y, in Double while it iterates and in extended precision at its solution.
// Plain C++, no Qt.
#include <array>
#include <cmath>

namespace fitrex {

inline constexpr int kMaxCoefficients = 4;

// Σ a_i b_i over n entries, in four running sums (the additions need not wait on each other).
template <class T>
T Dot(const T* a, const T* b, int n)
{
    T s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

template <class T>
struct SmallQr {
    int p = 0;
    std::array<std::array<T, kMaxCoefficients>, kMaxCoefficients> R{}; // upper triangle of p x p
    std::array<T, kMaxCoefficients> qtr{};                               // the first p entries of Qᵀ r
};

// Factorises A (n x p, n >= p, column j at a + j*n; overwritten) together with r (n entries;
// overwritten with Qᵀ r). A column that is exactly 0 after the previous ones are taken out leaves
// a 0 on R's diagonal.
template <class T>
void FactoriseQr(T* a, T* r, int n, int p, SmallQr<T>& out)
{
    out.p = p;
    for (int k = 0; k < p; ++k) {
        T* column = a + k * n;
        const T norm = std::sqrt(Dot(column + k, column + k, n - k));
        if (norm == 0) {
            for (int j = k; j < p; ++j)
                out.R[k][j] = a[j * n + k];
            continue;
        }
        // v = x - alpha e1 with alpha of the opposite sign to x0, kept in the column.
        const T alpha = column[k] > 0 ? -norm : norm;
        column[k] -= alpha;
        const T vv = -2 * alpha * column[k]; // vᵀv = 2 norm (norm + |x0|)
        const auto reflect = [&](T* target) {
            const T factor = 2 * Dot(column + k, target + k, n - k) / vv;
            for (int i = k; i < n; ++i)
                target[i] -= factor * column[i];
        };
        for (int j = k + 1; j < p; ++j)
            reflect(a + j * n);
        reflect(r);
        out.R[k][k] = alpha;
        for (int j = k + 1; j < p; ++j)
            out.R[k][j] = a[j * n + k];
    }
    for (int k = 0; k < p; ++k) {
        out.qtr[k] = r[k];
        for (int j = 0; j < k; ++j)
            out.R[k][j] = 0;
    }
}

// x with R x = b (R upper triangular p x p with a non-zero diagonal).
template <class T>
std::array<T, kMaxCoefficients> SolveUpper(const std::array<std::array<T, kMaxCoefficients>, kMaxCoefficients>& R,
                                            const std::array<T, kMaxCoefficients>& b, int p)
{
    std::array<T, kMaxCoefficients> x{};
    for (int i = p - 1; i >= 0; --i) {
        T sum = b[i];
        for (int j = i + 1; j < p; ++j)
            sum -= R[i][j] * x[j];
        x[i] = sum / R[i][i];
    }
    return x;
}

// z with Rᵀ z = b.
template <class T>
std::array<T, kMaxCoefficients> SolveUpperTransposed(
    const std::array<std::array<T, kMaxCoefficients>, kMaxCoefficients>& R, const std::array<T, kMaxCoefficients>& b,
    int p)
{
    std::array<T, kMaxCoefficients> z{};
    for (int i = 0; i < p; ++i) {
        T sum = b[i];
        for (int j = 0; j < i; ++j)
            sum -= R[j][i] * z[j];
        z[i] = sum / R[i][i];
    }
    return z;
}

} // namespace fitrex
