#pragma once
// Why the pair regression excluded a formula: a value, with the data row where it applies, never
// a text. The engine records the first of its checks that failed (in the order it makes them:
// the transforms' domains, their range, the constancy of X' and Y', the solver, the fitted
// values, the sum of squares, the correlation index); what shows it to a user maps the cause to
// its own words once.
//
// Plain C++: no Qt.
#include <cstdint>

namespace fitrex {

enum class FitCause : std::uint8_t {
    None,                    // fitted (or not tried in the last run)
    TooFewData,              // fewer than 3 observations: no formula was fitted
    XNotPositive,            // ln x or lg x of an x <= 0 (row)
    XAboveExpLimit,          // exp(-x) of an x above 709 (row)
    YNotPositive,            // ln y or lg y of a y <= 0 (row)
    XConstant,               // X' takes a single value
    YConstant,               // Y' of a line takes a single value
    Singular,                // fewer distinct X' than coefficients, or singular within rounding
    FittedSquareNotPositive, // formula 13: the fitted y² is not above 0 (row)
    DivisionByZero,          // formula 5: A = 0, and its equation divides by A
    Overflow,                // a transform, coefficient, fitted value or sum beyond the range of a Double
    ConstantY,               // formulas 12-20: y takes a single value, no correlation index
    WorseThanMean,           // formulas 12-20: G² at least the variance of y, no correlation index
    ZeroX,                   // a zero x (taken as 1e-15) that the formula's 1/x or ln x broke (row)
    ZeroY,                   // the same for a zero y (row)
};

struct FitFailure {
    FitCause cause = FitCause::None;
    int row = 0; // the data row (1 = the first observation) where the cause applies; 0 where none

    bool operator==(const FitFailure&) const = default;
};

// Whether the cause lies in the data themselves (a domain, a constant column), so that a guarded
// zero is not to blame for it.
constexpr bool IsDataOwnCause(FitCause c)
{
    return c == FitCause::XNotPositive || c == FitCause::XAboveExpLimit || c == FitCause::YNotPositive ||
           c == FitCause::XConstant || c == FitCause::YConstant || c == FitCause::ConstantY;
}

} // namespace fitrex
