#pragma once
// The formula table: the one place that says what each of the 21 formulas of the pair
// regression is. Per formula (a row of kFormulas) its number, its family (how many
// coefficients), the linearised variables X' and Y' in which it is a line or a polynomial, the
// rules of its own (a zero denominator, an equation that divides by A) and the equation as the
// results show it; beside the rows, what follows from them for every formula alike: the domains
// of the transforms, the transforms, the back-transform from Y' to y, the guards of the fitted
// values, and the model equation in the reported coefficients A..D.
//
// How each reader takes what it needs:
//  - the engine's fit (PairRegression.cpp) and its loops (PointLoops.cpp, which hold vector
//    forms of LinearisedX/LinearisedY/BackTransform, tested against these): the rows, DomainOf,
//    the guards, FittedFromLinearised in extended precision;
//  - the fitted form (FittedForm.h): LinearisedX and BackTransform;
//  - what evaluates a formula from its reported A..D (the comparison in y, the refinement, the
//    plotted curve): ModelValue<T>, T = double, long double or an automatic-differentiation
//    scalar, or FittedFromReported (its zero-denominator rule) where it stands for the engine's
//    fitted values;
//  - what repeats a fit or a check of the engine: LinearisedX, LinearisedY, DomainOf/InDomain,
//    LineExponentGuard, LineExponentInRange, LgExponentInRange; why the engine excluded a
//    formula it need not find out again: the engine reports it (FitFailure.h);
//  - the labels (results table, report, JSON, comparison): FormulaOf(k).equation, shown after
//    "№k" padded to five characters ("№1   y=A+B*x", "№12  y=A+B*x+C*x^2");
//  - what asks which formulas share a property (is the linearised fit already least squares in
//    y, does a zero x or y break it, is A reported as exp(a), how many coefficients): the row's
//    predicates, never a range of formula numbers.
// Adding a formula from the transforms below: a row in kFormulas, a case in ModelValue,
// kFormulaCount + 1, and the plot's caption of it (model/CurvePlot.cpp). A new transform: its
// kind in XKind or YKind, its cases in LinearisedX or LinearisedY, BackTransform and DomainOf,
// its vector form in PointLoops.cpp, and its derivative in the refinement (model/ModelInY.cpp).
//
// Plain C++: no Qt. Texts are UTF-8.
#include <array>
#include <cmath>
#include <string_view>

namespace fitrex::catalogue {

using LD = long double;

inline constexpr int kFormulaCount = 21;

// An observation that is exactly 0 is replaced by this before any transform (and a zero
// denominator of formulas 14 and 15 in the fitted values, see kFormulas).
inline constexpr double kZeroSubstitute = 1e-15;
// exp(v) of a Double overflows above this; the fitted values of the exponential formulas and
// exp(-x) of formula 9 are refused beyond it.
inline constexpr double kExpLimit = 709;
inline constexpr LD kLn10 = 2.302585092994045684017991454684364208L;
// lg v is formed as ln v times 1/ln 10.
inline constexpr double kInvLn10 = 0.434294481903251827651128918916605082;

// The linearised variables the formulas are built from.
enum XKind { kX, kLnX, kLgX, kInvX, kExpNegX, kXKinds };
enum YKind { kY, kInvY, kLnY, kLgY, kXOverY, kYOverX, kYSquared, kXTimesY, kYKinds };

// The family: a line in X' (A, B), a parabola (A, B, C) or a cubic (A, B, C, D). The value is
// the number of coefficients.
enum class Family { Line = 2, Parabola = 3, Cubic = 4 };

// Rules that single formulas add to what their shapes say.
enum FormulaRule : unsigned {
    kNoRule = 0,
    // Where Y' (A + B x + C x²) is exactly 0, the fitted value takes the zero substitute for it
    // (ŷ = 1/1e-15, x/1e-15) instead of failing on a division by zero.
    kZeroDenominatorTakesSubstitute = 1,
    // The equation as shown divides by A: a fit with A = 0 is refused.
    kDividesByA = 2,
};

struct FormulaRow {
    int number;
    Family family;
    XKind x;
    YKind y;
    // As the results table, the report and the plot's choice show it. Formula 18's has always
    // been shown without its closing bracket; the report's 27-character label is cut from it.
    std::string_view equation;
    unsigned rules = kNoRule;

    constexpr bool Has(FormulaRule rule) const { return (rules & rule) != 0; }
    constexpr int CoefficientCount() const { return static_cast<int>(family); }
    // Whether the fit in X', Y' is already the least-squares fit in y (Y' = y).
    constexpr bool FitIsLeastSquaresInY() const { return y == kY; }
    // Whether the intercept of the line in ln y is reported as A = exp(a) (formulas 6-8).
    constexpr bool ReportsExpOfIntercept() const { return family == Family::Line && y == kLnY; }
    // Whether a zero x, guarded to 1e-15, enters a reciprocal or a logarithm of the formula (in
    // X', in Y' = y/x, or in the fitted value q/x), and a zero y likewise (1/y, ln y, lg y, x/y):
    // such a zero is what breaks the fit when it fails.
    constexpr bool ZeroXBreaks() const { return x == kLnX || x == kLgX || x == kInvX || y == kYOverX || y == kXTimesY; }
    constexpr bool ZeroYBreaks() const { return y == kInvY || y == kLnY || y == kLgY || y == kXOverY; }
};

// Index = formula number.
inline constexpr FormulaRow kFormulas[kFormulaCount + 1] = {
    {0, Family::Line, kX, kY, ""}, // no formula 0
    {1, Family::Line, kX, kY, "y=A+B*x"},
    {2, Family::Line, kX, kInvY, "y=1/(A+B*x)"},
    {3, Family::Line, kLnX, kY, "y=A+B*ln(x)"},
    {4, Family::Line, kInvX, kY, "y=A+B/x"},
    {5, Family::Line, kInvX, kInvY, "y=1/A-B/[A^2*(x+B/A)]", kDividesByA},
    {6, Family::Line, kX, kLnY, "y=A*exp(B*x)"},
    {7, Family::Line, kLnX, kLnY, "y=A*exp[B*ln(x)]"},
    {8, Family::Line, kInvX, kLnY, "y=A*exp(B/x)"},
    {9, Family::Line, kExpNegX, kInvY, "y=1/[A+B*exp(-x)]"},
    {10, Family::Line, kX, kXOverY, "y=x/(A+B*x)"},
    {11, Family::Line, kLnX, kYOverX, "y=x*[A+B*ln(x)]"},
    {12, Family::Parabola, kX, kY, "y=A+B*x+C*x^2"},
    {13, Family::Parabola, kX, kYSquared, "y^2=A+B*x+C*x^2"},
    {14, Family::Parabola, kX, kInvY, "y=1/(A+B*x+C*x^2)", kZeroDenominatorTakesSubstitute},
    {15, Family::Parabola, kX, kXOverY, "y=x/(A+B*x+C*x^2)", kZeroDenominatorTakesSubstitute},
    {16, Family::Parabola, kX, kXTimesY, "y=A/x+B+C*x"},
    {17, Family::Parabola, kX, kLgY, "y=10^(A+B*x+C*x^2)"},
    {18, Family::Parabola, kLgX, kLgY, "y=10^[A+B*lg(x)+C*(lg(x))^2"},
    {19, Family::Parabola, kLgX, kY, "y=A+B*lg(x)+C*(lg(x))^2"},
    {20, Family::Parabola, kInvX, kY, "y=A+B/x+C/x^2"},
    {21, Family::Cubic, kX, kY, "y=A+B*x+C*x^2+D*x^3"},
};

// The row of formula 1..21.
constexpr const FormulaRow& FormulaOf(int k) { return kFormulas[k]; }

// The shapes alone, index = formula number.
struct FormulaShape {
    XKind x;
    YKind y;
};
inline constexpr std::array<FormulaShape, kFormulaCount + 1> kShapes = [] {
    std::array<FormulaShape, kFormulaCount + 1> shapes{};
    for (int k = 0; k <= kFormulaCount; ++k)
        shapes[static_cast<std::size_t>(k)] = {kFormulas[k].x, kFormulas[k].y};
    return shapes;
}();

// ---------------------------------------------------------------------------------------------
// The domain of each transform: what every observation must satisfy (x and y zero-guarded).
enum class Domain { Any, Positive, AtMostExpLimit };

constexpr Domain DomainOf(XKind kind)
{
    return kind == kLnX || kind == kLgX ? Domain::Positive : kind == kExpNegX ? Domain::AtMostExpLimit : Domain::Any;
}
constexpr Domain DomainOf(YKind kind) { return kind == kLnY || kind == kLgY ? Domain::Positive : Domain::Any; }

constexpr bool InDomain(Domain d, double v)
{
    return d == Domain::Positive ? v > 0 : d == Domain::AtMostExpLimit ? v <= kExpLimit : true;
}

// X' and Y' of one observation (x, y already zero-guarded): lg as ln times 1/ln 10. Outside a
// transform's domain the value is an infinity or a NaN. T is double for one observation; the
// engine's loops instantiate these with a vector of observations (PointLoops.cpp), so that a
// transform is written once.
template <class T>
T LgFromLn(const T& ln)
{
    return ln * T(kInvLn10);
}

template <class T>
T LinearisedX(XKind kind, const T& x)
{
    using std::exp;
    using std::log;
    switch (kind) {
    case kX: return x;
    case kLnX: return log(x);
    case kLgX: return LgFromLn(log(x));
    case kInvX: return T(1) / x;
    case kExpNegX: return exp(-x);
    case kXKinds: break; // not a transform
    }
    return x;
}

template <class T>
T LinearisedY(YKind kind, const T& x, const T& y)
{
    using std::log;
    switch (kind) {
    case kY: return y;
    case kInvY: return T(1) / y;
    case kLnY: return log(y);
    case kLgY: return LgFromLn(log(y));
    case kXOverY: return x / y;
    case kYOverX: return y / x;
    case kYSquared: return y * y;
    case kXTimesY: return x * y;
    case kYKinds: break; // not a transform
    }
    return y;
}

// ---------------------------------------------------------------------------------------------
// The fitted values. A fitted formula gives its linearised value q = Y' at x; ŷ follows by the
// back-transform of its Y' (1/q, exp q, 10^q, x/q, x q, sqrt q, q/x or q itself). T as above.
template <class T>
T BackTransform(YKind kind, const T& q, const T& x)
{
    using std::exp;
    using std::sqrt;
    switch (kind) {
    case kY: return q;
    case kInvY: return T(1) / q;
    case kLnY: return exp(q);
    case kLgY: return exp(q * T(kLn10));
    case kXOverY: return x / q;
    case kYOverX: return x * q;
    case kYSquared: return sqrt(q);
    case kXTimesY: return q / x;
    case kYKinds: break;
    }
    return q;
}

// q, with `substitute` where q is exactly 0 (a vector type brings its own overload).
inline double WhereZero(double q, double substitute) { return q == 0 ? substitute : q; }
inline long double WhereZero(long double q, long double substitute) { return q == 0 ? substitute : q; }

// ŷ of formula k from q: the back-transform, with the zero substitute for a denominator that is
// exactly 0 where the formula's row says so.
template <class T>
T FittedFromLinearised(int k, T q, const T& x)
{
    if (kFormulas[k].Has(kZeroDenominatorTakesSubstitute))
        q = WhereZero(q, T(kZeroSubstitute));
    return BackTransform(kFormulas[k].y, q, x);
}

// The guards of the fitted values, per Y' (what else would leave the range of a Double or have
// no square root): a formula fails when one of them fails at any observation.
//  - Y' = ln y (formulas 6-8, lines a + b X'): the exponent b X' at most kExpLimit, and the
//    product a·exp(b X') at most kExpLimit as well (the original rule, kept as it stands: a is the
//    intercept of the line in ln y); LineExponentGuard(a) turns the second into a bound on b X'.
//  - Y' = lg y (17, 18): the exponent q·ln 10 at most kExpLimit.
//  - Y' = y² (13): q above 0.
// The reported A = exp(a) of formulas 6-8 must itself be at most exp(kExpLimit).
inline double LineExponentGuard(double a)
{
    return a > 0 ? static_cast<double>(std::log(static_cast<LD>(kExpLimit) / a)) : HUGE_VAL;
}
constexpr bool LineExponentInRange(double exponent, double guard) { return exponent <= kExpLimit && exponent <= guard; }
constexpr bool LgExponentInRange(double exponent) { return exponent <= kExpLimit; }

// ---------------------------------------------------------------------------------------------
// The model equation of formula 1..21 at x with the reported coefficients c = {A, B, C, D}
// (A already exp(a) for formulas 6-8; 10^v is exp(ln 10 · v)). No guards: x is taken as it comes
// (zero-guarded by the caller), and a value outside the formula's domain comes out as an infinity
// or a NaN. T is double, long double or an automatic-differentiation scalar; a formula number
// outside 1..21 gives 0.
template <class T>
T ModelValue(int formula, const T& x, const std::array<T, 4>& c)
{
    using std::exp;
    using std::log;
    using std::sqrt;
    const T& A = c[0];
    const T& B = c[1];
    const T& C = c[2];
    const T& D = c[3];
    const T ln10(kLn10);
    switch (formula) {
    case 1: return T(A + B * x);
    case 2: return T(1 / (A + B * x));
    case 3: return T(A + B * log(x));
    case 4: return T(A + B / x);
    case 5: return T(1 / A - B / (A * A * (x + B / A)));
    case 6: return T(A * exp(B * x));
    case 7: return T(A * exp(B * log(x)));
    case 8: return T(A * exp(B / x));
    case 9: return T(1 / (A + B * exp(-x)));
    case 10: return T(x / (A + B * x));
    case 11: return T(x * (A + B * log(x)));
    case 12: return T(A + B * x + C * x * x);
    case 13: return T(sqrt(A + B * x + C * x * x));
    case 14: return T(1 / (A + B * x + C * x * x));
    case 15: return T(x / (A + B * x + C * x * x));
    case 16: return T(A / x + B + C * x);
    case 17: return T(exp(ln10 * (A + B * x + C * x * x)));
    case 18: {
        const T lg = log(x) / ln10;
        return T(exp(ln10 * (A + B * lg + C * lg * lg)));
    }
    case 19: {
        const T lg = log(x) / ln10;
        return T(A + B * lg + C * lg * lg);
    }
    case 20: return T(A + B / x + C / (x * x));
    case 21: return T(A + B * x + C * x * x + D * x * x * x);
    default: return T(0);
    }
}

// ŷ of formula k at x from its reported A..D as the engine's fitted values are (what
// FittedFromLinearised gives from the fitted form): the model equation, except that where the
// row's rule says so a denominator Y' = Σ c_j X'^j that is exactly 0 takes the zero substitute.
template <class T>
T FittedFromReported(int k, const T& x, const std::array<T, 4>& c)
{
    const FormulaRow& row = kFormulas[k];
    if (row.Has(kZeroDenominatorTakesSubstitute)) {
        const T t = LinearisedX(row.x, x);
        T q = c[0];
        for (int j = 1; j < row.CoefficientCount(); ++j) {
            T term = c[static_cast<std::size_t>(j)];
            for (int i = 0; i < j; ++i)
                term = term * t;
            q = q + term; // A + B X' + C X'·X', as the model equation forms it
        }
        if (q == 0)
            return FittedFromLinearised(k, q, x);
    }
    return ModelValue(k, x, c);
}

} // namespace fitrex::catalogue
