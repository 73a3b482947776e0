#include "model/FormulaValue.h"

#include <cmath>
#include <string>

#include "engine/FormulaCatalogue.h"
#include "model/FloatOrder.h"
#include "core/FloatCheck.h"

namespace fitrex {
namespace {

using catalogue::kExpLimit;
using catalogue::kZeroSubstitute;

constexpr double kFormula5ZeroA = 1e-11;
// Where a guard moves x, it moves it to where the exponent is one below the limit.
constexpr double kExpTarget = kExpLimit - 1;

[[noreturn]] void ThrowNotAFormula(int formula)
{
    throw std::invalid_argument("no formula number " + std::to_string(formula));
}

} // namespace

double GuardedArgument(int formula, double x, FormulaCoefficients& coef)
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
        if (B * x >= kExpLimit)
            x = kExpTarget / B;
        break;
    case 7:
        if (x > 0 && B * std::log(x) >= kExpLimit)
            x = std::exp(kExpTarget / B);
        if (x <= 0)
            x = kZeroSubstitute;
        break;
    case 8:
        if (x <= 0)
            x = kZeroSubstitute;
        if (B / x >= kExpLimit)
            x = B / kExpTarget;
        break;
    case 9:
        if (x >= kExpLimit)
            x = kExpTarget;
        break;
    default:
        break;
    }
    x = FloatOrdered(x);
    check.Check();
    return x;
}

double FormulaValue(int formula, double x, const FormulaCoefficients& coef)
{
    if (!IsFormulaNumber(formula))
        ThrowNotAFormula(formula);
    const FloatCheck check;
    x = FloatOrdered(x);
    const double A = FloatOrdered(coef.A);
    const double B = FloatOrdered(coef.B);
    const double C = FloatOrdered(coef.C);
    const double D = FloatOrdered(coef.D);
    double y = catalogue::ModelValue<double>(formula, x, {A, B, C, D});
    y = FloatOrdered(y);
    check.Check();
    return y;
}

double FormulaValue(int formula, double x, const FormulaCoefficients& coef, const FittedForm& form)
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

FormulaPoint GuardedFormulaValue(int formula, double x, FormulaCoefficients& coef)
{
    const double guardedX = GuardedArgument(formula, x, coef);
    return {guardedX, FormulaValue(formula, guardedX, coef)};
}

} // namespace fitrex
