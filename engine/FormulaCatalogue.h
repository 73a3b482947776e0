#pragma once
// The formula catalogue's linearisation: for each of the 21 formulas the variables X' and Y'
// in which it is a straight line or a polynomial, and the constants of the transforms. The
// engine fits on these; code that repeats one of its fits (the comparison of the formulas
// measured in y) reads them from here, so the two cannot come to linearise differently.
#include <cmath>

namespace fitrex::catalogue {

using LD = long double;

// An observation that is exactly 0 is replaced by this before any transform.
inline constexpr double kZeroSubstitute = 1e-15;
// exp(v) of a Double overflows above this.
inline constexpr double kExpLimit = 709;
inline constexpr LD kLn10 = 2.302585092994045684017991454684364208L;
// lg v is formed as ln v times 1/ln 10.
inline constexpr double kInvLn10 = 0.434294481903251827651128918916605082;

// The linearised variables the formulas are built from.
enum XKind { kX, kLnX, kLgX, kInvX, kExpNegX, kXKinds };
enum YKind { kY, kInvY, kLnY, kLgY, kXOverY, kYOverX, kYSquared, kXTimesY, kYKinds };

struct FormulaShape {
    XKind x;
    YKind y;
};

// Index = formula number.
inline constexpr FormulaShape kShapes[22] = {
    {kX, kY},                                                                        // (no formula 0)
    {kX, kY},      {kX, kInvY},    {kLnX, kY},    {kInvX, kY},      {kInvX, kInvY},  // 1-5
    {kX, kLnY},    {kLnX, kLnY},   {kInvX, kLnY}, {kExpNegX, kInvY}, {kX, kXOverY},  // 6-10
    {kLnX, kYOverX},                                                                 // 11
    {kX, kY},      {kX, kYSquared}, {kX, kInvY},  {kX, kXOverY},    {kX, kXTimesY},  // 12-16
    {kX, kLgY},    {kLgX, kLgY},   {kLgX, kY},    {kInvX, kY},                       // 17-20
    {kX, kY},                                                                        // 21
};

// X' and Y' of one observation (x, y already zero-guarded), in Double as the engine forms them:
// lg as ln times 1/ln 10. Outside a transform's domain the value is an infinity or a NaN.
inline double LinearisedX(XKind kind, double x)
{
    switch (kind) {
    case kX: return x;
    case kLnX: return std::log(x);
    case kLgX: return std::log(x) * kInvLn10;
    case kInvX: return 1 / x;
    case kExpNegX: return std::exp(-x);
    case kXKinds: break; // not a transform
    }
    return x;
}

inline double LinearisedY(YKind kind, double x, double y)
{
    switch (kind) {
    case kY: return y;
    case kInvY: return 1 / y;
    case kLnY: return std::log(y);
    case kLgY: return std::log(y) * kInvLn10;
    case kXOverY: return x / y;
    case kYOverX: return y / x;
    case kYSquared: return y * y;
    case kXTimesY: return x * y;
    case kYKinds: break; // not a transform
    }
    return y;
}

} // namespace fitrex::catalogue
