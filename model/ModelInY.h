#pragma once
// One formula of the catalogue as a model in y over the data, in the coordinates the
// refinement works in. Every formula is y = g(x, Y') with Y' a line or polynomial in X' (the
// catalogue's linearisation, engine/FormulaCatalogue.h), so every formula is refined the same
// way, in the coefficients θ of
//     Y' = YOrigin + θ0 + θ1 t + θ2 t² + θ3 t³,   t = (X' - XOrigin) / XScale,
// the data's own frame: XOrigin and YOrigin 0 where X' or Y' come as close to 0 as their
// spread, else their medians over the data (data values, so that X' - XOrigin keeps every
// digit of the X' that differ from it), XScale the power of 2 at least the largest
// |X' - XOrigin|. In these coordinates a curve over years or Julian days is as well conditioned
// as one over 0..10, and the coefficients of y ≈ 1e9 differ in size by no more than the data
// make them; A..D in raw powers of X' are only reported (FormRawPowers). The refined fit is this
// frame with θ, a FittedForm like the engine's.
//
// The residuals ŷ - y and their Jacobian ∂ŷ/∂θ_j = g'(Y') t^j come in Double (the search and
// the test where Double settles it) or long double (the test elsewhere). For the formulas fitted
// in y itself the residual is formed as (Y' - YOrigin) - (y - YOrigin), so that y ≈ 1e9 keeps
// the digits of its small changes.
//
// Plain C++ (no Qt).
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/FittedForm.h"
#include "engine/FormulaCatalogue.h"
#include "model/FormulaValue.h"
#include "model/SmallQr.h"

namespace fitrex {

template <class T>
using Theta = std::array<T, kMaxCoefficients>;

// A fitted form's curve in y at x (zero-guarded) with its derivatives in the form's
// coefficients, ∂ŷ/∂Coef_j = g'(Y') t^j; empty where it is not finite.
struct CurvePoint {
    long double value = 0;
    Theta<long double> gradient{};
};
std::optional<CurvePoint> CurveAt(int formula, const FittedForm& form, double x);

class ModelInY {
public:
    // Formula 1..21 on the data (x and y zero-guarded, at least one row); X' and Y' as the
    // engine forms them (a point outside the formula's domain makes its X' or Y' not finite,
    // and such a model evaluates nowhere).
    ModelInY(int formula, std::span<const double> x, std::span<const double> y);

    int Formula() const { return formula_; }
    int Rows() const { return n_; }
    int Coefficients() const { return p_; }
    std::span<const double> XValues() const { return x_; }
    std::span<const double> YValues() const { return y_; }
    // The model is linear in θ (formulas fitted in y, and 11 and 16, whose Y' is y/x or x·y):
    // its least squares in y has one minimum.
    bool LinearInCoefficients() const;

    // ŷ - y at every row, and with `jacobian` (n x p, column j at jacobian + j*n) its
    // derivatives. False, with the first row where it fails, when a value is not finite there.
    template <class T>
    bool Evaluate(const Theta<T>& theta, T* residuals, T* jacobian, int* failedRow = nullptr) const;

    // Σ_i r_i ∂²ŷ_i/∂θ_j∂θ_k = Σ_i r_i g''(Y'_i) t_i^(j+k), from the residuals r that Evaluate
    // gave: the part of the Hessian of ½ SSE that Gauss-Newton leaves out; empty where it is not
    // finite.
    template <class T>
    std::optional<std::array<Theta<T>, kMaxCoefficients>> ResidualCurvature(const T* residuals) const;

    // A bound on the rounding in the residuals at theta (Evaluate in T gave them and the
    // Jacobian): |e| with e_i a few units of T's rounding of ŷ_i, y_i and of Y' carried through g.
    template <class T>
    long double ResidualRounding(const Theta<T>& theta, const T* residuals, const T* jacobian) const;

    // θ of a curve given otherwise; empty when it cannot be expressed (a form that is not
    // finite, A <= 0 for formulas 6-8, whose A is exp of Y'(0)).
    std::optional<Theta<long double>> FromForm(const FittedForm& form) const;
    std::optional<Theta<long double>> FromReported(const FormulaCoefficients& coefficients) const;
    // The curve of θ as a fitted form (this frame), and its A..D as reported (A = exp(a) for
    // formulas 6-8, rounded once from extended precision).
    FittedForm ToForm(const Theta<long double>& theta) const;
    FormulaCoefficients Reported(const Theta<long double>& theta) const;
    // ∂(A..D)/∂θ: row k holds the derivatives of the reported coefficient k.
    std::array<Theta<long double>, kMaxCoefficients> ReportedDerivatives(const Theta<long double>& theta) const;

    // The least squares of the linearisation weighted to first order as least squares in y:
    // Σ w_i (Y'_i - Y'(t_i))² with w_i = (dy/dY')² at the data (y², y⁴, 1/(4y²), x², ...),
    // solved in extended precision. For formulas 11 and 16 this is least squares in y itself.
    // Empty where a weight is not finite and positive, or the system is singular.
    std::optional<Theta<long double>> WeightedLinearisedFit() const;

    // Σ(ŷ - y)² over the given rows in Double; infinite where a value is not finite.
    double SquaresOver(const Theta<double>& theta, std::span<const int> rows) const;

    // The curve whose linearisation passes through the given p rows exactly (X' distinct);
    // empty when they do not determine one.
    std::optional<Theta<long double>> ThroughRows(std::span<const int> rows) const;

    // The denominator that makes the curve run to infinity where it vanishes (formulas 2, 5, 9,
    // 10, 14 and 15: A + B x, A x + B, A + B exp(-x), A + B x + C x² ...); empty for the others.
    std::optional<long double> Denominator(const Theta<long double>& theta, double x) const;
    bool HasDenominator() const { return shape_.y == catalogue::kInvY || shape_.y == catalogue::kXOverY; }

private:
    template <class T, catalogue::YKind Kind>
    bool EvaluateAs(const Theta<T>& theta, T* residuals, T* jacobian, int* failedRow) const;
    // t of the data and y - YOrigin in the precision of T (Double or extended).
    template <class T>
    const T* TOf() const;
    template <class T>
    const T* YShiftOf() const;

    int formula_;
    int n_;
    int p_;
    catalogue::FormulaShape shape_;
    FittedForm frame_; // XOrigin, XScale, YOrigin; no coefficients
    std::span<const double> x_, y_;
    std::vector<double> tDouble_;
    std::vector<long double> tLong_;
    std::vector<long double> yPrime_;   // Y' of the data
    std::vector<double> yShiftDouble_;  // y - YOrigin, for the formulas fitted in y
    std::vector<long double> yShiftLong_;
};

} // namespace fitrex
