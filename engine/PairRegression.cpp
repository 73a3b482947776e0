// TFitrexOll: the 21 pair-regression formulas.
//
// Where the time goes, and how it is kept short: the 21 formulas linearise the same
// observations through a handful of transforms (x, ln x, lg x, 1/x, exp(-x) and y, 1/y, ln y,
// lg y, x/y, y/x, y*y, x*y), and many of them share the same X' or Y'. So a run computes every
// transform once per observation, and every sum that depends on one transform only (the means,
// the centred sums of squares, the power sums of the polynomial families) once per transform;
// each formula then adds only its own cross sums, its solver and its fitted values.
//
// Numbers. Each formula is fitted into its form (FittedForm.h): its line or polynomial about the
// data's own origin, t = (X' - origin)/scale with the origin at the middle of the X' range and
// the scale a power of 2 (so t lies in [-1, 1] and is exact where X' - origin is), and Y' about
// its mean. The reported A..D are the form expanded in raw powers of X' in extended precision
// and rounded once; G and r are computed from the form, never from A..D: with x far from 0
// (Julian days, x = 1e7 + i) raw powers cannot hold a curve in Doubles.
//  - Lines (formulas 1-11): the sums of deviations from the means (two passes: the means, then
//    the deviations), the slope and Pearson r from them, the intercept from the means in
//    extended precision. Sums whose squares would leave the range of a Double (X' = exp(-x)
//    for x near 400, data near 1e-200) are formed again from deviations scaled by a power of 2.
//  - Polynomials (formulas 12-21): the normal equations in t and Y' - mean Y', which are well
//    conditioned for data spread over their range (a cubic on evenly spread points has a
//    condition number near 100), solved in extended precision; where their condition number
//    says they cannot keep the digits (one X' of 1e15 among values near 1, points spread over
//    decades), and where there are only as many points as coefficients, the least squares are
//    solved by Householder QR in extended precision instead (PolynomialQr.h), which is stable
//    for rows and columns of very different size.
//  - Fitted values: in Doubles from the form, the residual of a formula fitted in y itself
//    formed from the centred form ((y - mean y) - (ŷ - mean y)), where no digit cancels. Where
//    the residuals are so small against y that the rounding of Doubles could show (a ŷ near 1e9
//    with residuals near 1, a parabola with R² = 0.9999999), the formula is solved again by the
//    QR, which forms its residuals in extended precision too. The exponentials use an inline
//    exp as accurate as the library's (FastExp.h).
//
// One path: fitting all formulas or one runs the same steps (shared sums, solver, fitted
// values, sums of squares, finish) for each formula; the formulas of a run only share the
// passes over the points, never their results.
#include <algorithm>
#include <cmath>

#include "engine/EngineTexts.h"
#include "engine/FastExp.h"
#include "engine/FittedForm.h"
#include "engine/FloatScope.h"
#include "engine/FormulaCatalogue.h"
#include "engine/Mathlib1.h"
#include "engine/PolynomialQr.h"

namespace {

using LD = long double;
using fitrex::FittedForm;
using fitrex::engine_texts::Warn;

using namespace fitrex::catalogue;
constexpr double kLn10d = static_cast<double>(kLn10);

// Two Doubles in one register: two independent sums advance together, each lane doing
// exactly the scalar operations.
using V2 = double __attribute__((vector_size(16)));
inline V2 Both(double v) { return V2{v, v}; }

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Whether v[0..n-1] holds at least `wanted` (at most 4) distinct values.
bool HasDistinct(const double* v, int n, int wanted)
{
    double seen[4];
    int found = 0;
    for (int i = 0; i < n && found < wanted; ++i) {
        bool isNew = true;
        for (int j = 0; j < found; ++j)
            if (seen[j] == v[i])
                isNew = false;
        if (isNew)
            seen[found++] = v[i];
    }
    return found >= wanted;
}

int CoefficientCount(int formula) { return formula <= 11 ? 2 : formula <= 20 ? 3 : 4; }

// The smallest power of 2 that is at least v (v > 0 and finite; 1 otherwise).
double PowerOfTwoAtLeast(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return 1;
    int e = 0;
    const double f = std::frexp(v, &e); // v = f 2^e, 0.5 <= f < 1
    return f == 0.5 ? std::ldexp(1.0, e - 1) : std::ldexp(1.0, e);
}

// A power of 2 that brings values of the magnitude m near 1 when their squares could leave the
// range of a Double (m outside 2^-400..2^400); 1 otherwise, so that ordinary data are summed
// exactly as they are.
double SquareSafeScale(double m)
{
    if (!(m > 0) || !std::isfinite(m) || (m > 0x1p-400 && m < 0x1p400))
        return 1;
    return 1 / PowerOfTwoAtLeast(m);
}

// Whether a sum of squares lies where it kept its digits: no term underflowed or overflowed.
bool SquaresInRange(double sum) { return sum >= 0x1p-960 && sum <= 0x1p960; }

// The normal equations of the polynomial families are solved only where they keep the digits:
// the solution's relative error is at most about their condition number (1-norm) times the
// relative rounding of the sums, which is below n·2^-53 <= 2^-43 for n <= 1000 (about
// √n·2^-53 in practice). At most 2^12 that leaves the coefficients correct to about 2^-31
// (5e-10) in the worst case and 2^-36 in practice, G (a minimum of the sum of squares) to far
// more; ordinary data have condition numbers of 10 to 1000. Above it the QR decides.
constexpr LD kNormalEquationsConditionLimit = 0x1p12L;

// When a fit solved in Doubles is solved again by the QR in extended precision (its residuals
// formed there too). Two cases, both where the residuals are small against what they are
// differences of:
//  - a formula fitted in a transform of y: a Double ŷ carries up to about 2^-52 |y| of rounding
//    (more for an exponential, by the size of its exponent), which shows in G at about that
//    times sqrt(Σy² / Σ(y - ŷ)²); above 2^16 it could reach 2^-36 of G;
//  - a polynomial fitted in y itself: its residuals are formed without cancellation, but the
//    coefficients of the normal equations carry rounding of about √n·2^-53 of the spread of y
//    times their condition number; where the residuals lie below 2^-10 of that spread
//    (R² above 1 - 2^-20, NIST's Pontius), that is the coefficients' last digits, which the
//    extended precision keeps.
constexpr double kTransformedResidualsLimit = 0x1p16;
constexpr double kPolynomialResidualsLimit = 0x1p10;

// What the solvers found, per formula.
struct Solution {
    bool solved = false;
    bool extended = false; // the residuals are formed in extended precision
    FittedForm form;
    double c[4] = {};      // the form's coefficients as Doubles, for the Double fitted values
    double a = 0, b = 0;   // formulas 6-8: the line in ln y (their fitted-value guards read it)
    double expGuard = 0;   // formulas 6-8: an exponent above this makes a·exp(it) exceed 709
    std::array<LD, 4> raw{}; // a, b, c, d in raw powers of X' (formulas 6-8: a, before exp)
    double r = 0;            // Pearson r of the two-coefficient family
    LD ss = 0;               // Σ(y - ŷ)²
};

} // namespace

// The arrays a run fills: the transforms of the observations, t per X', and the residuals of
// every formula. Allocated by the object's first Fit and reused.
struct TFitrexOll::WorkArea {
    TDataArray lnX, lgX, invX, expNegX;
    TDataArray invY, lnY, lgY, xOverY, yOverX, ySquared, xTimesY;
    TDataArray t[kXKinds];
    TDataArray residual[kFormulaSlots];
    long double fitted[kMaxPoints]; // linearised fitted values of the QR path
    fitrex::engine::PolynomialQr qr;
};

// Everything else a run computes once and every formula reads, and what each formula found.
struct TFitrexOll::RunState {
    int n = 0;
    const double* x[kXKinds] = {};
    const double* y[kYKinds] = {};
    bool xOk[kXKinds] = {}; // the linearisation's domain condition holds at every point
    bool yOk[kYKinds] = {};
    // X' or Y' takes one value at every point: a line or a correlation with it is undefined.
    bool xConstant[kXKinds] = {};
    bool yConstant[kYKinds] = {};
    // Plain sums of X' (lg x excepted: no line uses it) and of every Y' (the means).
    double sx[kXKinds] = {}, sy[kYKinds] = {};
    // Sums of squared deviations from the mean per X' and per Y' of the lines, and each
    // line's sum of products of deviations (formulas 1-11).
    double cxx[kXKinds] = {}, cyy[kYKinds] = {}, cxy[12] = {};
    LD varianceY = 0;     // sample variance of the observed y (correlation index)
    double yScale = 1;    // residuals are squared times this (SquareSafeScale of y)
    LD sumY2 = 0;         // Σ(y·yScale)²
    // The origin and scale of t = (X' - origin)/scale per X', and Σ t^j (j = 1..6 for X' = x,
    // 1..4 for the other polynomial X'; sumT[k][0] = n).
    double origin[kXKinds] = {}, scale[kXKinds] = {};
    double sumT[kXKinds][7] = {};
    // Each polynomial formula's Σ t^j (Y' - mean Y'), j = 0..p-1.
    double sumTW[22][4] = {};
    Solution solution[22];
};

TFitrexOll::TFitrexOll() = default;
TFitrexOll::~TFitrexOll() = default;

bool TFitrexOll::PutPoint(int Index, double y, double x)
{
    if (!fitrex::engine_texts::AcceptIndex(Index))
        return false;
    Y[Index] = y;
    X[Index] = x;
    Count = Index + 1;
    return true;
}

bool TFitrexOll::Fit(int Formula)
{
    using namespace fitrex::engine_texts;
    // A negative formula number is outside the interface; it is refused like one above 21.
    if (Formula > 21 || Formula < 0) {
        Warn(kOnly21);
        return false;
    }
    if (Count < 3) {
        Warn(kTooFewData);
        return false;
    }
    if (Count > 1000) {
        Warn(kOnly1000, fitrex::MessageButton::Ok);
        Count = 1000;
    }
    // Until the statistics are in, no formula claims to be fitted: a floating-point fault in
    // them ends the run with an error, and the results must not look like a run.
    for (int k = 0; k < kFormulaSlots; ++k) {
        CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
        Form[k] = {};
        Valid[k] = false;
    }
    const int n = Count;
    if (!Calculate(Y, n))
        return false;
    MeanY = Mean;
    StdDevY = StdDev;
    MinY = MinValue;
    MaxY = MaxValue;
    if (!Calculate(X, n))
        return false;
    MeanX = Mean;
    StdDevX = StdDev;
    MinX = MinValue;
    MaxX = MaxValue;
    Valid.fill(true);

    // The zero guard changes the observations in place before any formula is linearised;
    // every formula sees the same guarded values, so it is applied once for all of them.
    for (int i = 0; i < n; ++i) {
        if (X[i] == 0)
            X[i] = kZeroSubstitute;
        if (Y[i] == 0)
            Y[i] = kZeroSubstitute;
    }

    if (!Work_)
        Work_ = std::make_unique<WorkArea>();
    RunState run;
    Run_ = &run;
    bool result = true;
    const int first = Formula == 0 ? 1 : Formula;
    const int last = Formula == 0 ? 21 : Formula;
    {
        // A formula whose arithmetic divides by zero, overflows or meets an invalid operation
        // anywhere (cases that no domain condition covers) fails like any other failed
        // formula; the shared values show such faults as infinities or NaNs, which fail every
        // formula that uses them. Flags are cleared only when raised: clearing costs more than
        // a formula's solver.
        fitrex::FloatScope fp;
        PrepareTransforms(run);
        PrepareSums(run);
        fp.Clear();
        for (int k = first; k <= last; ++k) {
            bool ok = FitFormula(k);
            if (fp.Faulted()) {
                ok = false;
                fp.Clear();
            }
            run.solution[k].solved = ok;
        }
        // A fault in the fitted values shows in the sums of squares, which Finish checks.
        for (int k = first; k <= last; ++k)
            if (run.solution[k].solved && !run.solution[k].extended)
                run.solution[k].solved = EvaluateFormula(k);
        SumResidualSquares(first, last);
        for (int k = first; k <= last; ++k)
            if (run.solution[k].solved && !run.solution[k].extended && NeedsExtendedPrecision(k))
                run.solution[k].solved = SolveByQr(k);
        if (fp.Faulted())
            fp.Clear();
        // Finishing takes square roots of values already checked and exp(a) for a <= 709:
        // it raises no fault of its own.
        for (int k = first; k <= last; ++k) {
            const bool ok = run.solution[k].solved && FinishFormula(k);
            if (!ok) {
                Valid[k] = false;
                if (Formula != 0)
                    result = false;
            }
        }
        // The scratch arrays keep the values of the last formula fitted.
        const FormulaShape shape = kShapes[last];
        const double* residual = Work_->residual[last].data();
        for (int i = 0; i < n; ++i) {
            XLin[i] = run.xOk[shape.x] ? run.x[shape.x][i] : 0;
            YLin[i] = run.yOk[shape.y] ? run.y[shape.y][i] : 0;
            YCalc[i] = Valid[last] ? Y[i] - residual[i] : 0;
        }
        fp.Clear();
    }
    Run_ = nullptr;
    for (int k = 1; k <= 21; ++k) {
        if (!Valid[k]) {
            CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
            Form[k] = {};
        }
    }
    return result;
}

void TFitrexOll::PrepareTransforms(RunState& run)
{
    WorkArea& w = *Work_;
    const int n = Count;
    run.n = n;
    bool xPositive = true, yPositive = true, xExpOk = true;
    for (int i = 0; i < n; ++i) {
        xPositive = xPositive && X[i] > 0;
        yPositive = yPositive && Y[i] > 0;
        xExpOk = xExpOk && X[i] <= kExpLimit;
    }
    // Plain element-wise loops, so that the compiler can run them two or four at a time.
    for (int i = 0; i < n; ++i)
        w.invX[i] = 1 / X[i];
    for (int i = 0; i < n; ++i)
        w.invY[i] = 1 / Y[i];
    for (int i = 0; i < n; ++i)
        w.xOverY[i] = X[i] / Y[i];
    for (int i = 0; i < n; ++i)
        w.yOverX[i] = Y[i] / X[i];
    for (int i = 0; i < n; ++i)
        w.ySquared[i] = Y[i] * Y[i];
    for (int i = 0; i < n; ++i)
        w.xTimesY[i] = X[i] * Y[i];
    // Where a domain condition fails the transform is 0 throughout: the shared sums run over
    // it without harm and no formula reads them.
    for (int i = 0; i < n; ++i)
        w.lnX[i] = xPositive ? std::log(X[i]) : 0;
    for (int i = 0; i < n; ++i)
        w.lgX[i] = w.lnX[i] * kInvLn10;
    for (int i = 0; i < n; ++i)
        w.lnY[i] = yPositive ? std::log(Y[i]) : 0;
    for (int i = 0; i < n; ++i)
        w.lgY[i] = w.lnY[i] * kInvLn10;
    for (int i = 0; i < n; ++i)
        w.expNegX[i] = xExpOk ? fitrex::engine::Exp(-X[i]) : 0;
    run.x[kX] = X.data();
    run.x[kLnX] = w.lnX.data();
    run.x[kLgX] = w.lgX.data();
    run.x[kInvX] = w.invX.data();
    run.x[kExpNegX] = w.expNegX.data();
    run.y[kY] = Y.data();
    run.y[kInvY] = w.invY.data();
    run.y[kLnY] = w.lnY.data();
    run.y[kLgY] = w.lgY.data();
    run.y[kXOverY] = w.xOverY.data();
    run.y[kYOverX] = w.yOverX.data();
    run.y[kYSquared] = w.ySquared.data();
    run.y[kXTimesY] = w.xTimesY.data();
    for (bool& ok : run.xOk)
        ok = true;
    for (bool& ok : run.yOk)
        ok = true;
    run.xOk[kLnX] = run.xOk[kLgX] = xPositive;
    run.xOk[kExpNegX] = xExpOk;
    run.yOk[kLnY] = run.yOk[kLgY] = yPositive;
    for (int k = 0; k < kXKinds; ++k)
        run.xConstant[k] = !HasDistinct(run.x[k], n, 2);
    for (int k = 0; k < kYKinds; ++k)
        run.yConstant[k] = !HasDistinct(run.y[k], n, 2);

    // t = (X' - origin)/scale for every X', the origin in the middle of the range of X' and the
    // scale the power of 2 at least half of it: t lies within [-1, 1], and multiplying by the
    // scale's inverse adds no rounding.
    for (int k = 0; k < kXKinds; ++k) {
        const double* v = run.x[k];
        double low = v[0], high = v[0];
        for (int i = 1; i < n; ++i) {
            low = std::min(low, v[i]);
            high = std::max(high, v[i]);
        }
        const double halfRange = (high - low) / 2;
        run.origin[k] = low + halfRange;
        run.scale[k] = PowerOfTwoAtLeast(halfRange);
        const double o = run.origin[k], inverse = 1 / run.scale[k];
        double* t = w.t[k].data();
        for (int i = 0; i < n; ++i)
            t[i] = (v[i] - o) * inverse;
    }
}

// The sums run in several passes of a few independent sums each: every sum is still one
// Double accumulated in index order, but the passes keep many of them in flight at once.
void TFitrexOll::PrepareSums(RunState& s)
{
    WorkArea& w = *Work_;
    const int n = s.n;
    const double* x = X.data();
    const double* y = Y.data();
    const double* lnX = w.lnX.data();
    const double* invX = w.invX.data();
    const double* expNegX = w.expNegX.data();
    const double* invY = w.invY.data();
    const double* lnY = w.lnY.data();
    const double* lgY = w.lgY.data();
    const double* xOverY = w.xOverY.data();
    const double* yOverX = w.yOverX.data();
    const double* ySquared = w.ySquared.data();
    const double* xTimesY = w.xTimesY.data();

// First pass: the plain sums, for the means (and T0 of the polynomial families).
    {
        V2 xa = {}, xb = {}, ya = {}, yb = {}, yc = {}, yd = {};
        for (int i = 0; i < n; ++i) {
            xa += V2{x[i], lnX[i]};
            xb += V2{invX[i], expNegX[i]};
            ya += V2{y[i], invY[i]};
            yb += V2{lnY[i], lgY[i]};
            yc += V2{xOverY[i], yOverX[i]};
            yd += V2{ySquared[i], xTimesY[i]};
        }
        s.sx[kX] = xa[0], s.sx[kLnX] = xa[1], s.sx[kInvX] = xb[0], s.sx[kExpNegX] = xb[1];
        s.sy[kY] = ya[0], s.sy[kInvY] = ya[1], s.sy[kLnY] = yb[0], s.sy[kLgY] = yb[1];
        s.sy[kXOverY] = yc[0], s.sy[kYOverX] = yc[1], s.sy[kYSquared] = yd[0], s.sy[kXTimesY] = yd[1];
    }
    // Second pass: sums of deviations from those means for the two-coefficient family. Any
    // value near the mean would do as the centre (an error in it enters the sums only
    // squared), so the Double means serve.
    {
        const V2 mxa = {s.sx[kX] / n, s.sx[kLnX] / n}, mxb = {s.sx[kInvX] / n, s.sx[kExpNegX] / n};
        const V2 mya = {s.sy[kY] / n, s.sy[kInvY] / n}, myb = {s.sy[kLnY] / n, s.sy[kXOverY] / n};
        const double myYOverX = s.sy[kYOverX] / n;
        V2 cxxa = {}, cxxb = {}, cyya = {}, cyyb = {};
        V2 c1c2 = {}, c6c10 = {}, c3c7 = {}, c4c5 = {}, c8c9 = {};
        double cyyYOverX = 0, c11 = 0;
        for (int i = 0; i < n; ++i) {
            const V2 dxa = V2{x[i], lnX[i]} - mxa;        // x, ln x
            const V2 dxb = V2{invX[i], expNegX[i]} - mxb; // 1/x, exp(-x)
            const V2 dya = V2{y[i], invY[i]} - mya;       // y, 1/y
            const V2 dyb = V2{lnY[i], xOverY[i]} - myb;   // ln y, x/y
            const double dyYOverX = yOverX[i] - myYOverX;
            cxxa += dxa * dxa;
            cxxb += dxb * dxb;
            cyya += dya * dya;
            cyyb += dyb * dyb;
            cyyYOverX += dyYOverX * dyYOverX;
            c1c2 += Both(dxa[0]) * dya;
            c6c10 += Both(dxa[0]) * dyb;
            c3c7 += Both(dxa[1]) * V2{dya[0], dyb[0]};
            c4c5 += Both(dxb[0]) * dya;
            c8c9 += dxb * V2{dyb[0], dya[1]};
            c11 += dxa[1] * dyYOverX;
        }
        s.cxx[kX] = cxxa[0], s.cxx[kLnX] = cxxa[1], s.cxx[kInvX] = cxxb[0], s.cxx[kExpNegX] = cxxb[1];
        s.cyy[kY] = cyya[0], s.cyy[kInvY] = cyya[1], s.cyy[kLnY] = cyyb[0], s.cyy[kXOverY] = cyyb[1];
        s.cyy[kYOverX] = cyyYOverX;
        s.cxy[1] = c1c2[0], s.cxy[2] = c1c2[1], s.cxy[6] = c6c10[0], s.cxy[10] = c6c10[1];
        s.cxy[3] = c3c7[0], s.cxy[7] = c3c7[1], s.cxy[4] = c4c5[0], s.cxy[5] = c4c5[1];
        s.cxy[8] = c8c9[0], s.cxy[9] = c8c9[1], s.cxy[11] = c11;
    }
    // The observed y's variance (for the correlation index) and Σ y² (for the check of the
    // residuals' rounding), from deviations scaled before squaring where the squares would
    // leave the range of a Double.
    s.yScale = SquareSafeScale(std::max(std::fabs(MinY), std::fabs(MaxY)));
    {
        LD cyy = s.cyy[kY], sumY2 = s.sy[kYSquared];
        if (!SquaresInRange(cyy) || s.yScale != 1) {
            const double scaleY = SquareSafeScale(std::max(std::fabs(MinY - MeanY), std::fabs(MaxY - MeanY)));
            const double mean = s.sy[kY] / n;
            double sum = 0, squares = 0;
            for (int i = 0; i < n; ++i) {
                const double d = (y[i] - mean) * scaleY, v = y[i] * s.yScale;
                sum += d * d;
                squares += v * v;
            }
            cyy = sum / (static_cast<LD>(scaleY) * scaleY);
            sumY2 = squares;
        }
        // A constant y has no variance, whatever the rounding of its sums says.
        s.varianceY = s.yConstant[kY] ? 0 : cyy / (n - 1);
        s.sumY2 = sumY2;
    }

    // Σ t^j per X' of the polynomial families (j up to 6 for X' = x, the cubic's).
    auto powers = [&](XKind k) {
        const double* t = w.t[k].data();
        double a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0;
        if (k == kX) {
            for (int i = 0; i < n; ++i) {
                const double v = t[i];
                const double v2 = v * v;
                const double v3 = v2 * v;
                const double v4 = v2 * v2;
                a1 += v;
                a2 += v2;
                a3 += v3;
                a4 += v4;
                a5 += v3 * v2;
                a6 += v2 * v4;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const double v = t[i];
                const double v2 = v * v;
                a1 += v;
                a2 += v2;
                a3 += v2 * v;
                a4 += v2 * v2;
            }
        }
        const double sums[7] = {static_cast<double>(n), a1, a2, a3, a4, a5, a6};
        std::copy(sums, sums + 7, s.sumT[k]);
    };
    // Σ (Y' - mean Y'), Σ t (Y' - mean Y') and Σ t² (Y' - mean Y') of one to three formulas
    // over the same t (and Σ t³ (y - mean y) of formula 21 with formula 12).
    auto tSums = [&](XKind k, std::initializer_list<int> formulas) {
        const double* t = w.t[k].data();
        int f[3] = {0, 0, 0};
        const double* v[3] = {y, y, y};
        double mean[3] = {0, 0, 0};
        int count = 0;
        for (int formula : formulas) {
            const YKind yk = kShapes[formula].y;
            f[count] = formula;
            v[count] = s.y[yk];
            mean[count++] = s.sy[yk] / n;
        }
        const double *v0 = v[0], *v1 = v[1], *v2 = v[2];
        const V2 m01 = {mean[0], mean[1]};
        const double m2 = mean[2];
        V2 t0 = {}, t1 = {}, t2 = {};
        double c0 = 0, c1 = 0, c2 = 0, cubic = 0;
        for (int i = 0; i < n; ++i) {
            const double a = t[i], a2 = a * a;
            const V2 d = V2{v0[i], v1[i]} - m01;
            t0 += d;
            t1 += Both(a) * d;
            t2 += Both(a2) * d;
            if (count == 3) {
                const double d2 = v2[i] - m2;
                c0 += d2;
                c1 += a * d2;
                c2 += a2 * d2;
            }
            if (f[0] == 12)
                cubic += a2 * (a * d[0]);
        }
        const double r0[3] = {t0[0], t0[1], c0}, r1[3] = {t1[0], t1[1], c1}, r2[3] = {t2[0], t2[1], c2};
        for (int j = 0; j < count; ++j) {
            double* out = s.sumTW[f[j]];
            out[0] = r0[j], out[1] = r1[j], out[2] = r2[j];
        }
        if (f[0] == 12) {
            std::copy(s.sumTW[12], s.sumTW[12] + 3, s.sumTW[21]);
            s.sumTW[21][3] = cubic;
        }
    };
    powers(kX);
    tSums(kX, {12, 13, 14});
    tSums(kX, {15, 16, 17});
    powers(kLgX);
    tSums(kLgX, {18, 19});
    powers(kInvX);
    tSums(kInvX, {20});
}

bool TFitrexOll::FitFormula(int Formula)
{
    const FormulaShape shape = kShapes[Formula];
    if (!Run_->xOk[shape.x] || !Run_->yOk[shape.y])
        return false;
    if (Formula <= 11)
        return FitLinear(Formula);
    return FitPolynomial(Formula);
}

namespace {

// Σ(a - mean a)², Σ(b - mean b)² and Σ(a - mean a)(b - mean b) from deviations scaled by
// powers of 2 before they are multiplied, for sums whose squares leave the range of a Double;
// in extended precision, which holds them.
struct CentredSums {
    LD aa, bb, ab;
};

CentredSums ScaledCentredSums(const double* a, const double* b, int n, double meanA, double meanB)
{
    double maxA = 0, maxB = 0;
    for (int i = 0; i < n; ++i) {
        maxA = std::max(maxA, std::fabs(a[i] - meanA));
        maxB = std::max(maxB, std::fabs(b[i] - meanB));
    }
    const double scaleA = 1 / PowerOfTwoAtLeast(maxA), scaleB = 1 / PowerOfTwoAtLeast(maxB);
    double aa = 0, bb = 0, ab = 0;
    for (int i = 0; i < n; ++i) {
        const double da = (a[i] - meanA) * scaleA, db = (b[i] - meanB) * scaleB;
        aa += da * da;
        bb += db * db;
        ab += da * db;
    }
    const LD sa = scaleA, sb = scaleB;
    return {aa / (sa * sa), bb / (sb * sb), ab / (sa * sb)};
}

// Formulas 6-8 fail where a·exp(e) > 709 for the exponent e = b X': for a > 0 that is
// e > ln(709/a); for a <= 0 the product never exceeds 709.
double ExpGuard(double a)
{
    return a > 0 ? static_cast<double>(std::log(static_cast<LD>(kExpLimit) / a)) : HUGE_VAL;
}

} // namespace

bool TFitrexOll::FitLinear(int Formula)
{
    RunState& run = *Run_;
    const int n = Count;
    const FormulaShape shape = kShapes[Formula];
    if (run.xConstant[shape.x] || run.yConstant[shape.y])
        return false; // as for Qx = 0 or Qy = 0
    const double sx = run.sx[shape.x], sy = run.sy[shape.y];
    if (!AllFinite({sx, sy}))
        return false;
    CentredSums c{run.cxx[shape.x], run.cyy[shape.y], run.cxy[Formula]};
    if (!SquaresInRange(run.cxx[shape.x]) || !SquaresInRange(run.cyy[shape.y]))
        c = ScaledCentredSums(run.x[shape.x], run.y[shape.y], n, sx / n, sy / n);
    if (!std::isfinite(c.aa) || !std::isfinite(c.bb) || !std::isfinite(c.ab))
        return false;
    if (c.aa <= 0 || c.bb <= 0)
        return false;
    // The Pearson r of X' and Y' lies in [-1, 1]; beyond that only by rounding, when the
    // points lie on a line, and then it is +-1.
    const LD r = std::clamp(c.ab / std::sqrt(c.aa * c.bb), -1.0L, 1.0L);
    const double b = static_cast<double>(c.ab / c.aa);
    // The intercept from the means, in extended precision: a = mean Y' - b mean X'.
    const LD meanX = static_cast<LD>(sx) / n, meanY = static_cast<LD>(sy) / n;
    const double a = static_cast<double>(meanY - static_cast<LD>(b) * meanX);
    if (!AllFinite({a, b}))
        return false;
    Solution& s = run.solution[Formula];
    s.a = a;
    s.b = b;
    s.r = static_cast<double>(r);
    s.raw = {a, b, 0, 0};
    // The same line about the origin of t: Y' = mean Y' + b (X' - mean X').
    FittedForm& f = s.form;
    f.XOrigin = run.origin[shape.x];
    f.XScale = run.scale[shape.x];
    f.YOrigin = sy / n;
    f.Coef = {(meanY - f.YOrigin) + static_cast<LD>(b) * (f.XOrigin - meanX), static_cast<LD>(b) * f.XScale, 0, 0};
    for (int j = 0; j < 2; ++j)
        s.c[j] = static_cast<double>(f.Coef[j]);
    if (Formula == 5 && a == 0) // its reported equation divides by A
        return false;
    if (Formula >= 6 && Formula <= 8)
        s.expGuard = ExpGuard(a);
    return AllFinite({s.c[0], s.c[1]});
}

namespace {

// The normal equations G c = T (p x p, symmetric positive definite) by Cholesky in extended
// precision; false when G is not positive definite within rounding or its condition number
// (1-norm, from its inverse) is above the limit.
bool SolveNormalEquations(int p, const LD G[4][4], const LD T[4], LD c[4])
{
    LD L[4][4] = {};
    for (int j = 0; j < p; ++j) {
        LD d = G[j][j];
        for (int k = 0; k < j; ++k)
            d -= L[j][k] * L[j][k];
        if (!(d > 0))
            return false;
        L[j][j] = std::sqrt(d);
        for (int i = j + 1; i < p; ++i) {
            LD e = G[i][j];
            for (int k = 0; k < j; ++k)
                e -= L[i][k] * L[j][k];
            L[i][j] = e / L[j][j];
        }
    }
    auto solve = [&](const LD* rhs, LD* out) {
        LD z[4];
        for (int i = 0; i < p; ++i) {
            LD e = rhs[i];
            for (int k = 0; k < i; ++k)
                e -= L[i][k] * z[k];
            z[i] = e / L[i][i];
        }
        for (int i = p - 1; i >= 0; --i) {
            LD e = z[i];
            for (int k = i + 1; k < p; ++k)
                e -= L[k][i] * out[k];
            out[i] = e / L[i][i];
        }
    };
    LD normG = 0, normInverse = 0;
    for (int j = 0; j < p; ++j) {
        LD unit[4] = {0, 0, 0, 0}, column[4];
        unit[j] = 1;
        solve(unit, column);
        LD sumG = 0, sumInverse = 0;
        for (int i = 0; i < p; ++i) {
            sumG += std::fabs(G[i][j]);
            sumInverse += std::fabs(column[i]);
        }
        normG = std::max(normG, sumG);
        normInverse = std::max(normInverse, sumInverse);
    }
    if (!(normG * normInverse <= kNormalEquationsConditionLimit))
        return false;
    solve(T, c);
    return true;
}

} // namespace

// The three- and four-coefficient families: the normal equations in t where they keep the
// digits, else (and with only as many points as coefficients) the QR.
bool TFitrexOll::FitPolynomial(int Formula)
{
    RunState& run = *Run_;
    const int n = Count;
    const int p = CoefficientCount(Formula);
    const FormulaShape shape = kShapes[Formula];
    const double* xPrime = run.x[shape.x];
    // Fewer than p distinct X' leave the polynomial undetermined.
    if (!HasDistinct(xPrime, n, p))
        return false;
    const double* sums = run.sumT[shape.x];
    const double* sumTW = run.sumTW[Formula];
    for (int j = 0; j < 2 * p - 1; ++j)
        if (!std::isfinite(sums[j]))
            return false;
    for (int j = 0; j < p; ++j)
        if (!std::isfinite(sumTW[j]))
            return false;
    Solution& s = run.solution[Formula];
    FittedForm& f = s.form;
    f.YOrigin = run.sy[shape.y] / n;
    if (!std::isfinite(f.YOrigin))
        return false;
    LD G[4][4] = {}, T[4] = {}, c[4] = {};
    for (int i = 0; i < p; ++i) {
        T[i] = sumTW[i];
        for (int j = 0; j < p; ++j)
            G[i][j] = sums[i + j];
    }
    if (n == p || !SolveNormalEquations(p, G, T, c))
        return SolveByQr(Formula);
    f.XOrigin = run.origin[shape.x];
    f.XScale = run.scale[shape.x];
    f.Coef = {c[0], c[1], c[2], c[3]};
    for (int j = 0; j < 4; ++j)
        s.c[j] = static_cast<double>(f.Coef[j]);
    s.raw = FormRawPowers(f);
    return AllFinite({s.c[0], s.c[1], s.c[2], s.c[3], static_cast<double>(s.raw[0]), static_cast<double>(s.raw[1]),
                      static_cast<double>(s.raw[2]), static_cast<double>(s.raw[3])});
}

// Formula k by the QR in extended precision (PolynomialQr.h), with its residuals formed there
// too: for the systems the normal equations cannot solve, and for the fits whose residuals are
// so small against y that the rounding of Doubles in the sums and in ŷ would show in G. The
// form is about the smallest X' and unscaled: the QR needs the columns as the data make them (a
// row of 1e15 must stay the largest), and values near the smallest X' keep their digits in
// u = X' - min X'.
bool TFitrexOll::SolveByQr(int Formula)
{
    RunState& run = *Run_;
    const int n = Count;
    const int p = CoefficientCount(Formula);
    const FormulaShape shape = kShapes[Formula];
    const double* xPrime = run.x[shape.x];
    Solution& s = run.solution[Formula];
    FittedForm& f = s.form;
    fitrex::engine::PolynomialQr& qr = Work_->qr;
    f.XOrigin = *std::min_element(xPrime, xPrime + n);
    f.XScale = 1;
    f.YOrigin = run.sy[shape.y] / n;
    if (!std::isfinite(f.YOrigin) || !qr.Factorise(xPrime, n, p, f.XOrigin))
        return false; // singular within rounding
    qr.Solve(run.y[shape.y], f.YOrigin, f.Coef, Work_->fitted);
    for (int j = 0; j < 4; ++j)
        s.c[j] = static_cast<double>(f.Coef[j]);
    s.raw = FormRawPowers(f);
    if (!AllFinite({s.c[0], s.c[1], s.c[2], s.c[3], static_cast<double>(s.raw[0]), static_cast<double>(s.raw[1]),
                    static_cast<double>(s.raw[2]), static_cast<double>(s.raw[3])}))
        return false;
    if (Formula <= 11) {
        s.a = static_cast<double>(s.raw[0]);
        s.b = static_cast<double>(s.raw[1]);
        if (Formula == 5 && s.a == 0)
            return false;
        if (Formula >= 6 && Formula <= 8)
            s.expGuard = ExpGuard(s.a);
    }
    return ResidualsFromFitted(Formula, Work_->fitted);
}

namespace {

// The fitted value's linearised part about the mean of Y', in Doubles: Σ c[j] t^j.
inline double Line(const Solution& s, double t) { return s.c[1] * t + s.c[0]; }
inline double Quad(const Solution& s, double t) { return (s.c[2] * t + s.c[1]) * t + s.c[0]; }
inline double Cubic(const Solution& s, double t) { return ((s.c[3] * t + s.c[2]) * t + s.c[1]) * t + s.c[0]; }

template <int k>
inline double Centred(const Solution& s, double t)
{
    if constexpr (k <= 11)
        return Line(s, t);
    else if constexpr (k <= 20)
        return Quad(s, t);
    else
        return Cubic(s, t);
}

// The residuals y - ŷ of formula k in Doubles, from its form. A formula fitted in y itself
// takes (y - mean y) - (ŷ - mean y); the others ŷ from Y' = mean Y' + Σ c[j] t^j. Returns false
// where a fitted-value condition fails (formulas 6-8, 13, 17, 18). The selects compute every
// branch without a fault, so that the loops can run several points at a time.
template <int k>
bool FillResiduals(const Solution& solution, const double* t, const double* x, const double* xPrime,
                   const double* y, int n, double* r)
{
    const Solution s = solution; // a copy: the compiler need not reload it after each store
    const double origin = s.form.YOrigin;
    constexpr YKind yKind = kShapes[k].y;
    if constexpr (yKind == kY) {
        for (int i = 0; i < n; ++i)
            r[i] = (y[i] - origin) - Centred<k>(s, t[i]);
        return true;
    } else if constexpr (yKind == kLnY || yKind == kLgY) {
        int over = 0;
        for (int i = 0; i < n; ++i) {
            double e = origin + Centred<k>(s, t[i]);
            if constexpr (yKind == kLgY) {
                e *= kLn10d;
                over += e > kExpLimit;
            } else {
                const double guard = s.b * xPrime[i]; // b x, b ln x, b / x
                over += guard > kExpLimit || guard > s.expGuard;
            }
            r[i] = e;
        }
        if (over > 0)
            return false;
        for (int i = 0; i < n; ++i)
            r[i] = y[i] - fitrex::engine::Exp(r[i]);
        return true;
    } else {
        int notPositive = 0;
        for (int i = 0; i < n; ++i) {
            const double q = origin + Centred<k>(s, t[i]);
            double fitted;
            if constexpr (yKind == kInvY) {
                if constexpr (k == 14) {
                    const bool zero = q == 0;
                    fitted = zero ? 1e15 : 1 / (zero ? 1 : q);
                } else {
                    fitted = 1 / q;
                }
            } else if constexpr (yKind == kXOverY) {
                if constexpr (k == 15) {
                    // x / 1e-15 in extended precision where the denominator is exactly 0.
                    const bool zero = q == 0;
                    fitted = zero ? static_cast<double>(x[i] / 1e-15L) : x[i] / (zero ? 1 : q);
                } else {
                    fitted = x[i] / q;
                }
            } else if constexpr (yKind == kYOverX) {
                fitted = x[i] * q;
            } else if constexpr (yKind == kYSquared) {
                notPositive += !(q > 0);
                fitted = std::sqrt(q > 0 ? q : 0);
            } else { // kXTimesY
                fitted = q / x[i];
            }
            r[i] = y[i] - fitted;
        }
        return notPositive == 0;
    }
}

// Σ (r·scale)² of eight residual columns at once, each in index order.
void SumsOfSquares(const double* const r[8], double scale, int n, double out[8])
{
    V2 a01 = {}, a23 = {}, a45 = {}, a67 = {};
    const V2 sc = Both(scale);
    for (int i = 0; i < n; ++i) {
        const V2 d01 = V2{r[0][i], r[1][i]} * sc, d23 = V2{r[2][i], r[3][i]} * sc;
        const V2 d45 = V2{r[4][i], r[5][i]} * sc, d67 = V2{r[6][i], r[7][i]} * sc;
        a01 += d01 * d01;
        a23 += d23 * d23;
        a45 += d45 * d45;
        a67 += d67 * d67;
    }
    out[0] = a01[0], out[1] = a01[1], out[2] = a23[0], out[3] = a23[1];
    out[4] = a45[0], out[5] = a45[1], out[6] = a67[0], out[7] = a67[1];
}

} // namespace

// Formula k's residuals into its column of the work area, in Doubles; false when a point breaks
// a condition of the fitted value.
bool TFitrexOll::EvaluateFormula(int Formula)
{
    const Solution& s = Run_->solution[Formula];
    const FormulaShape shape = kShapes[Formula];
    const int n = Count;
    const double* t = Work_->t[shape.x].data();
    const double* xPrime = Run_->x[shape.x];
    double* r = Work_->residual[Formula].data();
    const double* x = X.data();
    const double* y = Y.data();
    switch (Formula) {
    case 1: return FillResiduals<1>(s, t, x, xPrime, y, n, r);
    case 2: return FillResiduals<2>(s, t, x, xPrime, y, n, r);
    case 3: return FillResiduals<3>(s, t, x, xPrime, y, n, r);
    case 4: return FillResiduals<4>(s, t, x, xPrime, y, n, r);
    case 5: return FillResiduals<5>(s, t, x, xPrime, y, n, r);
    case 6: return FillResiduals<6>(s, t, x, xPrime, y, n, r);
    case 7: return FillResiduals<7>(s, t, x, xPrime, y, n, r);
    case 8: return FillResiduals<8>(s, t, x, xPrime, y, n, r);
    case 9: return FillResiduals<9>(s, t, x, xPrime, y, n, r);
    case 10: return FillResiduals<10>(s, t, x, xPrime, y, n, r);
    case 11: return FillResiduals<11>(s, t, x, xPrime, y, n, r);
    case 12: return FillResiduals<12>(s, t, x, xPrime, y, n, r);
    case 13: return FillResiduals<13>(s, t, x, xPrime, y, n, r);
    case 14: return FillResiduals<14>(s, t, x, xPrime, y, n, r);
    case 15: return FillResiduals<15>(s, t, x, xPrime, y, n, r);
    case 16: return FillResiduals<16>(s, t, x, xPrime, y, n, r);
    case 17: return FillResiduals<17>(s, t, x, xPrime, y, n, r);
    case 18: return FillResiduals<18>(s, t, x, xPrime, y, n, r);
    case 19: return FillResiduals<19>(s, t, x, xPrime, y, n, r);
    case 20: return FillResiduals<20>(s, t, x, xPrime, y, n, r);
    default: return FillResiduals<21>(s, t, x, xPrime, y, n, r);
    }
}

// The sums of squared residuals of the solved formulas first..last, eight formulas side by
// side; a formula not summed takes a column of its own that is not read.
void TFitrexOll::SumResidualSquares(int first, int last)
{
    static constexpr int kGroups[3][8] = {
        {1, 2, 3, 4, 5, 9, 10, 11}, {12, 13, 14, 15, 16, 19, 20, 21}, {6, 7, 8, 17, 18, 0, 0, 0}};
    RunState& run = *Run_;
    const LD scale = run.yScale;
    for (const auto& group : kGroups) {
        const double* columns[8];
        bool used[8];
        bool any = false;
        for (int j = 0; j < 8; ++j) {
            const int k = group[j];
            used[j] = k >= first && k <= last && k != 0 && run.solution[k].solved && !run.solution[k].extended;
            columns[j] = Work_->residual[used[j] ? k : 0].data();
            any = any || used[j];
        }
        if (!any)
            continue;
        double out[8];
        SumsOfSquares(columns, run.yScale, Count, out);
        for (int j = 0; j < 8; ++j)
            if (used[j])
                run.solution[group[j]].ss = out[j] / (scale * scale);
    }
}

// Whether formula k, solved and evaluated in Doubles, is to be solved again by the QR (see
// kTransformedResidualsLimit).
bool TFitrexOll::NeedsExtendedPrecision(int Formula) const
{
    const RunState& run = *Run_;
    const Solution& s = run.solution[Formula];
    const YKind yKind = kShapes[Formula].y;
    const LD scale = run.yScale;
    const LD ss = s.ss * scale * scale;
    if (yKind == kY) {
        const LD sst = run.varianceY * (Count - 1) * scale * scale;
        return Formula >= 12 && (!(ss > 0) || std::sqrt(sst / ss) > kPolynomialResidualsLimit);
    }
    // The exponent's size multiplies the rounding of an exponential.
    LD amplification = 1;
    if (yKind == kLnY || yKind == kLgY) {
        LD size = std::fabs(s.form.YOrigin);
        for (LD c : s.form.Coef)
            size += std::fabs(c);
        amplification += yKind == kLgY ? size * kLn10 : size;
    }
    return !(ss > 0) || std::sqrt(run.sumY2 / ss) * amplification > kTransformedResidualsLimit;
}

// The residuals and their sum of squares, in extended precision, from the linearised fitted
// values q[i]; false where a fitted-value condition fails.
bool TFitrexOll::ResidualsFromFitted(int Formula, const long double* q)
{
    Solution& s = Run_->solution[Formula];
    const YKind yKind = kShapes[Formula].y;
    const double* xPrime = Run_->x[kShapes[Formula].x];
    double* r = Work_->residual[Formula].data();
    LD ss = 0;
    for (int i = 0; i < Count; ++i) {
        const LD x = X[i];
        LD fitted = q[i];
        switch (yKind) {
        case kY: break;
        case kInvY: fitted = Formula == 14 && q[i] == 0 ? 1e15L : 1 / q[i]; break;
        case kLnY: {
            const double guard = s.b * xPrime[i];
            if (guard > kExpLimit || guard > s.expGuard)
                return false;
            fitted = std::exp(q[i]);
            break;
        }
        case kLgY:
            if (q[i] * kLn10 > kExpLimit)
                return false;
            fitted = std::exp(q[i] * kLn10);
            break;
        case kXOverY: fitted = x / (Formula == 15 && q[i] == 0 ? 1e-15L : q[i]); break;
        case kYOverX: fitted = x * q[i]; break;
        case kYSquared:
            if (!(q[i] > 0))
                return false;
            fitted = std::sqrt(q[i]);
            break;
        case kXTimesY: fitted = q[i] / x; break;
        case kYKinds: break;
        }
        const LD d = Y[i] - fitted;
        r[i] = static_cast<double>(d);
        ss += d * d;
    }
    s.ss = ss;
    s.extended = true;
    return true;
}

bool TFitrexOll::FinishFormula(int Formula)
{
    const Solution& s = Run_->solution[Formula];
    const int n = Count;
    const LD s2 = s.ss / (n - 2);
    const double g = static_cast<double>(std::sqrt(s2));
    if (!std::isfinite(s.ss) || !std::isfinite(g))
        return false;
    Form[Formula] = s.form;
    if (Formula <= 11) {
        double coefA = s.a;
        if (Formula >= 6 && Formula <= 8) {
            if (s.a > kExpLimit)
                return false;
            coefA = static_cast<double>(std::exp(static_cast<LD>(s.a)));
        }
        CoefA[Formula] = coefA;
        CoefB[Formula] = s.b;
        CoefC[Formula] = 0;
        CoefD[Formula] = 0;
        CorrR[Formula] = s.r;
        ErrG[Formula] = g;
        return true;
    }
    // Polynomial families: R is the correlation index against the variance of the observed y.
    const LD var = Run_->varianceY;
    const bool noIndex = var == 0 || s2 >= var;
    if (Formula <= 20 && noIndex)
        return false;
    CoefA[Formula] = static_cast<double>(s.raw[0]);
    CoefB[Formula] = static_cast<double>(s.raw[1]);
    CoefC[Formula] = static_cast<double>(s.raw[2]);
    CoefD[Formula] = Formula == 21 ? static_cast<double>(s.raw[3]) : 0;
    CorrR[Formula] = noIndex ? 0.0 : static_cast<double>(std::sqrt(1 - s2 / var));
    ErrG[Formula] = g;
    return true;
}
