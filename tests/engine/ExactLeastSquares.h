#pragma once
// Exact least squares for the engine tests: the yardstick that owes nothing to the engine's
// arithmetic. Every Double is a dyadic rational m * 2^e, and sums, products and determinants of
// dyadic rationals are dyadic rationals again, so the normal equations of a least-squares fit
// can be formed and solved by Cramer's rule without any rounding. Only the final quotients
// (a coefficient, a fitted value, a sum of squares) are rounded, once, to long double.
#include <cstdint>
#include <vector>

namespace exact {

// An exact dyadic rational: a signed arbitrary-precision integer times a power of two.
class Dyadic {
public:
    Dyadic() = default;
    explicit Dyadic(double value); // exact; value must be finite
    static Dyadic Integer(long long value);

    friend Dyadic operator+(const Dyadic& a, const Dyadic& b);
    friend Dyadic operator-(const Dyadic& a, const Dyadic& b);
    friend Dyadic operator*(const Dyadic& a, const Dyadic& b);
    Dyadic operator-() const;

    int Sign() const { return magnitude_.empty() ? 0 : negative_ ? -1 : 1; }
    // The value rounded to long double (the exponent range of long double is ample here).
    long double ToLongDouble() const;
    // value = fraction * 2^exponent with 0.5 <= |fraction| < 1 (fraction rounded to 64 bits);
    // fraction 0 for zero.
    void Split(long double& fraction, long& exponent) const;

private:
    bool negative_ = false;
    std::vector<uint32_t> magnitude_; // little-endian limbs, no leading zero limb
    long exponent_ = 0;               // value = magnitude * 2^exponent
};

// p / q rounded to long double (q != 0).
long double Quotient(const Dyadic& p, const Dyadic& q);

// The determinant of a square matrix of dyadic rationals, exactly (cofactor expansion: the
// matrices here are at most 4 x 4).
Dyadic Determinant(const std::vector<std::vector<Dyadic>>& m);

// The exact least-squares fit of v by a combination of basis columns (basis[j][i] is basis
// function j at point i): the coefficients are numerator[j] / determinant.
class LinearFit {
public:
    LinearFit(const std::vector<std::vector<Dyadic>>& basis, const std::vector<double>& v);

    bool Determined() const { return determinant_.Sign() != 0; }
    long double Coefficient(int j) const { return Quotient(numerator_[j], determinant_); }
    // The fitted value at point i, exact and then rounded.
    long double FittedAt(int i) const;
    // Its sign, exactly.
    int FittedSignAt(int i) const;
    // Sum over the points of (v - fitted)^2, exact and then rounded.
    long double ResidualSumOfSquares() const;
    // Entry (j, j) of the inverse of the normal matrix ΦᵀΦ, exact and then rounded: times the
    // residual variance, the squared standard error of coefficient j.
    long double InverseNormalDiagonal(int j) const;

private:
    Dyadic FittedNumerator(int i) const; // fitted value times the determinant

    std::vector<std::vector<Dyadic>> basis_;
    std::vector<double> v_;
    std::vector<std::vector<Dyadic>> normal_; // ΦᵀΦ
    std::vector<Dyadic> numerator_;
    Dyadic determinant_;
};

// Basis 1, u, u^2, ..., u^degree of the values u (exact powers).
std::vector<std::vector<Dyadic>> PolynomialBasis(const std::vector<double>& u, int degree);
// Basis 1, columns[0], columns[1], ...
std::vector<std::vector<Dyadic>> PlaneBasis(const std::vector<std::vector<double>>& columns);

// Pearson r of a and b from exact centred sums (n Σab - Σa Σb and so on).
long double Correlation(const std::vector<double>& a, const std::vector<double>& b);
// Sample variance (divisor n - 1), exact and then rounded.
long double Variance(const std::vector<double>& v);

} // namespace exact
