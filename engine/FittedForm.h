#pragma once
// A fitted formula in the form that keeps its digits. Every formula of the catalogue is a line
// or a polynomial in its linearised variables; the reported A..D are that polynomial in raw
// powers of X', which cannot hold the curve when X' lies far from 0 compared with its spread
// (x = 2460000.5 + i: a cubic in raw powers of such x cancels 19 digits at every point). The form
// keeps the same polynomial about the data's own origin:
//     Y' = YOrigin + Σ Coef[j] t^j,   t = (X' - XOrigin) / XScale,
// with XScale a power of 2 and the coefficients in extended precision. The engine fits into it;
// everything that evaluates a fitted formula (the engine's G and r, the comparison's residuals,
// the refinement's start, the plotted curve) evaluates it from here, and the reported A..D are
// it expanded in raw powers and rounded once.
//
// Plain C++: no Qt.
#include <array>
#include <cmath>

#include "engine/FormulaCatalogue.h"

namespace fitrex {

struct FittedForm {
    double XOrigin = 0;
    double XScale = 1;
    double YOrigin = 0;
    std::array<long double, 4> Coef{}; // entries past the formula's coefficient count are 0

    bool operator==(const FittedForm&) const = default;
};

// The linearised value Y' of the form at X'.
inline long double FormLinearised(const FittedForm& f, long double xPrime)
{
    const long double t = (xPrime - f.XOrigin) / f.XScale;
    const long double sum = ((f.Coef[3] * t + f.Coef[2]) * t + f.Coef[1]) * t + f.Coef[0];
    return f.YOrigin + sum;
}

// Whether f holds a fitted formula (a formula that failed, or none fitted yet, has the empty form).
inline bool IsFitted(const FittedForm& f) { return !(f == FittedForm{}); }

// The model equation of formula 1..21 at x (x zero-guarded) from its form, in extended
// precision: X' as the engine forms it, Y' from the form, then the formula's back-transform
// (FormulaCatalogue.h). Outside the formula's domain the value is an infinity or a NaN.
inline long double FormModelValue(int formula, const FittedForm& f, double x)
{
    using namespace catalogue;
    const FormulaRow& row = FormulaOf(formula);
    const long double q = FormLinearised(f, LinearisedX(row.x, x));
    return BackTransform<long double>(row.y, q, x);
}

// The form expanded in raw powers of X': the a, b, c, d of the linearised polynomial (for
// formulas 6-8 a is ln A), in extended precision.
inline std::array<long double, 4> FormRawPowers(const FittedForm& f)
{
    // Σ Coef[j] ((X' - m)/h)^j = Σ_k X'^k Σ_{j>=k} Coef[j] h^-j C(j, k) (-m)^(j-k)
    const long double m = f.XOrigin, h = f.XScale;
    std::array<long double, 4> scaled{};
    long double hPower = 1;
    for (int j = 0; j < 4; ++j) {
        scaled[j] = f.Coef[j] / hPower;
        hPower *= h;
    }
    static constexpr int kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    std::array<long double, 4> raw{};
    for (int k = 0; k < 4; ++k) {
        long double sum = 0, mPower = 1; // (-m)^(j-k)
        for (int j = k; j < 4; ++j) {
            sum += scaled[j] * kBinomial[j][k] * mPower;
            mPower *= -m;
        }
        raw[k] = sum;
    }
    raw[0] += f.YOrigin;
    return raw;
}

} // namespace fitrex
