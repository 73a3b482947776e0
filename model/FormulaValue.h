#pragma once
// A fitted formula of the catalogue (1..21) evaluated at one x, as the plot draws it: with the
// plot's own guards, which keep logarithms, divisions and exponentials in range by moving x (and
// for formula 5 a zero A), then the model equation: from the formula's fitted form where the
// caller has it, else with the reported A, B, C, D.
//
// The guards, in the order they run (x is changed before the value is computed):
//   2, 10  A + B*x = 0      -> x := 1e-15
//   3, 11, 18, 19  x <= 0   -> x := 1e-15
//   4, 16, 20  x = 0        -> x := 1e-15
//   5   A = 0               -> A := 1e-11
//   6   B*x >= 709          -> x := 708/B
//   7   B*ln x >= 709       -> x := exp(708/B) (tested only for x > 0: ln x needs it);
//       then x <= 0         -> x := 1e-15
//   8   x <= 0              -> x := 1e-15; then B/x >= 709 -> x := B/708
//   9   x >= 709            -> x := 708
// Nothing else is guarded: a square root of a negative value (13), a zero denominator (5, 9,
// 14, 15), an exponential or product beyond the double range (6-8 with a large A, 9, 17, 18)
// throws fitrex::FloatingPointError with the fault's message.
#include <stdexcept>

#include "engine/FittedForm.h"

namespace fitrex {

struct FormulaCoefficients {
    double A = 0;
    double B = 0;
    double C = 0;
    double D = 0;
};

struct FormulaPoint {
    double X = 0; // the x after the guards: the x that is drawn
    double Y = 0;
};

inline bool IsFormulaNumber(int formula) { return formula >= 1 && formula <= catalogue::kFormulaCount; }

// The guards of `formula` at x: returns the x to evaluate at; formula 5 may replace a zero
// coef.A. A fault while testing a guard (e.g. B/x beyond the range) throws FloatingPointError;
// a formula number outside 1..21 throws std::invalid_argument.
double GuardedArgument(int formula, double x, FormulaCoefficients& coef);

// The model equation at an x that has passed the guards. Throws FloatingPointError on a fault,
// std::invalid_argument for a formula number outside 1..21.
double FormulaValue(int formula, double x, const FormulaCoefficients& coef);

// The same from the formula's fitted form (FittedForm.h), which keeps the digits that A..D in
// raw powers lose (x far from 0); with an empty form, from coef as above. Faults as above.
double FormulaValue(int formula, double x, const FormulaCoefficients& coef, const FittedForm& form);

// Both steps.
FormulaPoint GuardedFormulaValue(int formula, double x, FormulaCoefficients& coef);

} // namespace fitrex
