#pragma once
// Least squares of a line or polynomial of degree up to 3 by Householder QR in extended
// precision, for the systems that the normal equations cannot solve: columns of very different
// size (X' = 1/x with a zero guarded to 1e-15 gives one X' of 1e15 among values near 1, and its
// square 1e30), points spread over decades, as many points as coefficients.
//
// The columns are 1, u, u², u³ with u = X' - origin, unscaled; the rows are taken in the order
// of decreasing size and the columns with pivoting on what remains of their length. With the
// rows so ordered each reflection mixes a small row only by amounts of its own size, so the
// large rows decide the coefficients they alone determine and the small rows keep their digits
// for the rest (Householder QR with row sorting and column pivoting is stable row by row).
//
// Plain C++: no Qt; no allocation (the caller supplies the working storage).
#include <array>

namespace fitrex::engine {

inline constexpr int kMaxQrRows = 1000;

class PolynomialQr {
public:
    // Factorises the n x p matrix (n <= kMaxQrRows, 1 <= p <= 4) of the powers of
    // u = xPrime[i] - origin. False when the system is singular within rounding (see the .cpp).
    bool Factorise(const double* xPrime, int n, int p, long double origin);

    // The least-squares fit of v (v[i] - vOrigin, rather, which keeps the digits of values with a
    // large mean): coef[j] of u^j (about the origin; v = vOrigin + Σ coef[j] u^j) and the fitted
    // values v[i] - r[i] at the points, r the residuals, formed from v itself so that a point the
    // curve passes through gets back its own value.
    void Solve(const double* v, long double vOrigin, std::array<long double, 4>& coef, long double* fitted);

private:
    int n_ = 0, p_ = 0;
    std::array<int, 4> column_{};        // column_[k]: the power in pivot position k
    std::array<long double, 4> rDiag_{}; // diagonal of R
    std::array<long double, 4> beta_{};  // reflection k is I - beta_k w_k w_kᵀ
    int row_[kMaxQrRows] = {};           // row i of the factorised matrix is point row_[i]
    long double a_[4][kMaxQrRows] = {};  // by column: R above the diagonal, w_k from the diagonal down
    long double work_[kMaxQrRows] = {};
};

} // namespace fitrex::engine
