#include "model/FormulaValue.h"

#include <cmath>
#include <string>

#include "model/FloatOrder.h"
#include "core/FloatCheck.h"

namespace fitrex {
namespace {

constexpr double kZeroSubstitute = 1e-15;
constexpr double kFormula5ZeroA = 1e-11;

[[noreturn]] void ThrowNotAFormula(int formula)
{
    throw std::invalid_argument("no formula number " + std::to_string(formula));
}

} // namespace

double GuardedArgument(int formula, double x, TFormulaCoefficients& coef)
{
    if (!IsFormulaNumber(formula))
        ThrowNotAFormula(formula);
    const FloatCheck check;
    x = FloatOrdered(x);
    const double A = FloatOrdered(coef.A);
    const double B = FloatOrdered(coef.B);
    switch (formula) {
    case 2:
    case 10:
        if (A + B * x == 0)
            x = kZeroSubstitute;
        break;
    case 3:
    case 11:
    case 18:
    case 19:
        if (x <= 0)
            x = kZeroSubstitute;
        break;
    case 4:
    case 16:
    case 20:
        if (x == 0)
            x = kZeroSubstitute;
        break;
    case 5:
        if (A == 0)
            coef.A = kFormula5ZeroA;
        break;
    case 6:
        if (B * x >= 709)
            x = 708 / B;
        break;
    case 7:
        if (x > 0 && B * std::log(x) >= 709)
            x = std::exp(708 / B);
        if (x <= 0)
            x = kZeroSubstitute;
        break;
    case 8:
        if (x <= 0)
            x = kZeroSubstitute;
        if (B / x >= 709)
            x = B / 708;
        break;
    case 9:
        if (x >= 709)
            x = 708;
        break;
    default:
        break;
    }
    x = FloatOrdered(x);
    check.Check();
    return x;
}

double FormulaValue(int formula, double x, const TFormulaCoefficients& coef)
{
    const FloatCheck check;
    x = FloatOrdered(x);
    const double A = FloatOrdered(coef.A);
    const double B = FloatOrdered(coef.B);
    const double C = FloatOrdered(coef.C);
    const double D = FloatOrdered(coef.D);
    const double ln10 = std::log(10.0);
    double y = 0;
    switch (formula) {
    case 1:
        y = A + B * x;
        break;
    case 2:
        y = 1 / (A + B * x);
        break;
    case 3:
        y = A + B * std::log(x);
        break;
    case 4:
        y = A + B / x;
        break;
    case 5:
        y = 1 / A - B / (A * A * (x + B / A));
        break;
    case 6:
        y = A * std::exp(B * x);
        break;
    case 7:
        y = A * std::exp(B * std::log(x));
        break;
    case 8:
        y = A * std::exp(B / x);
        break;
    case 9:
        y = 1 / (A + B * std::exp(-x));
        break;
    case 10:
        y = x / (A + B * x);
        break;
    case 11:
        y = x * (A + B * std::log(x));
        break;
    case 12:
        y = A + B * x + C * x * x;
        break;
    case 13:
        y = std::sqrt(A + B * x + C * x * x);
        break;
    case 14:
        y = 1 / (A + B * x + C * x * x);
        break;
    case 15:
        y = x / (A + B * x + C * x * x);
        break;
    case 16:
        y = A / x + B + C * x;
        break;
    case 17:
        y = std::exp(ln10 * (A + B * x + C * x * x));
        break;
    case 18: {
        const double lnX = std::log(x);
        y = std::exp(B * lnX + A * ln10 + C * lnX * lnX / ln10);
        break;
    }
    case 19: {
        const double lnX = std::log(x);
        y = A + B * lnX / ln10 + C * lnX * lnX / ln10 / ln10;
        break;
    }
    case 20:
        y = A + B / x + C / x / x;
        break;
    case 21:
        y = A + B * x + C * x * x + D * x * x * x;
        break;
    default:
        ThrowNotAFormula(formula);
    }
    y = FloatOrdered(y);
    check.Check();
    return y;
}

double FormulaValue(int formula, double x, const TFormulaCoefficients& coef, const FittedForm& form)
{
    if (!IsFitted(form))
        return FormulaValue(formula, x, coef);
    if (!IsFormulaNumber(formula))
        ThrowNotAFormula(formula);
    const FloatCheck check;
    x = FloatOrdered(x);
    double y = static_cast<double>(FormModelValue(formula, form, x));
    y = FloatOrdered(y);
    check.Check();
    return y;
}

TFormulaPoint GuardedFormulaValue(int formula, double x, TFormulaCoefficients& coef)
{
    const double guardedX = GuardedArgument(formula, x, coef);
    return {guardedX, FormulaValue(formula, guardedX, coef)};
}

} // namespace fitrex
