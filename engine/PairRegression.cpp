// TFitrexOll: the 21 pair-regression formulas.
//
// Where the time goes, and how it is kept short: the 21 formulas linearise the same
// observations through a handful of transforms (x, ln x, lg x, 1/x, exp(-x) and y, 1/y, ln y,
// lg y, x/y, y/x, y*y, x*y), and many of them share the same X' or Y'. So a run computes every
// transform once per observation, and every sum that depends on one transform only (Sx, Sxx,
// Sy, Syy, the power sums of the polynomial families) once per transform; each formula then
// adds only its own cross sums, its solver and its fitted values.
//
// Numbers: each per-observation term and every partial sum is a Double, and sums run in index
// order; the per-formula expressions over the sums (the variances, Cramer's rule, the
// elimination, the back-transform of the polynomial coefficients) are evaluated in extended
// precision, where their cancellations are. The polynomial formulas' fitted values are
// evaluated at u = X' - min X' from their reported coefficients re-expanded there (in extended
// precision), which keeps in Doubles the digits that the plain form keeps only in extended.
// The exponentials of the fitted values use an inline exp as accurate as the library's
// (FastExp.h). All this agrees with an all-extended evaluation to the last few bits (the
// agreement test measures it).
#include <algorithm>
#include <cmath>

#include "engine/EngineTexts.h"
#include "engine/FastExp.h"
#include "engine/FloatScope.h"
#include "engine/Mathlib1.h"

namespace {

using LD = long double;
using fitrex::engine_texts::Warn;

constexpr double kZeroSubstitute = 1e-15;
constexpr double kExpLimit = 709;
constexpr LD kLn10 = 2.302585092994045684017991454684364208L;
constexpr double kInvLn10d = 0.434294481903251827651128918916605082;
constexpr double kLn10d = static_cast<double>(kLn10);

// The linearised variables the formulas are built from.
enum XKind { kX, kLnX, kLgX, kInvX, kExpNegX, kXKinds };
enum YKind { kY, kInvY, kLnY, kLgY, kXOverY, kYOverX, kYSquared, kXTimesY, kYKinds };

struct FormulaShape {
    XKind x;
    YKind y;
};

// Index = formula number; the linearisation table of the catalogue.
constexpr FormulaShape kShapes[22] = {
    {kX, kY},                                                                        // (no formula 0)
    {kX, kY},      {kX, kInvY},    {kLnX, kY},    {kInvX, kY},      {kInvX, kInvY},  // 1-5
    {kX, kLnY},    {kLnX, kLnY},   {kInvX, kLnY}, {kExpNegX, kInvY}, {kX, kXOverY},  // 6-10
    {kLnX, kYOverX},                                                                 // 11
    {kX, kY},      {kX, kYSquared}, {kX, kInvY},  {kX, kXOverY},    {kX, kXTimesY},  // 12-16
    {kX, kLgY},    {kLgX, kLgY},   {kLgX, kY},    {kInvX, kY},                       // 17-20
    {kX, kY},                                                                        // 21
};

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


// What the solvers found, per formula: the coefficients in the fitted-value expressions
// (formulas 6-8: a, before A = exp(a)), r of the two-coefficient family, and Σ(Y - ŷ)².
struct Solution {
    bool solved = false;
    double a = 0, b = 0, c = 0, d = 0, r = 0;
    double inverseA = 0, aSquared = 0, bOverA = 0; // formula 5
    double expA = 0;                               // formulas 6-8
    double pa = 0, pb = 0, pc = 0, pd = 0;         // 12-21: the polynomial at u = X' - min X'
    double ss = 0;
};

} // namespace

// Everything a run computes once and every formula reads.
struct TFitrexOll::Transforms {
    int n = 0;
    const double* x[kXKinds] = {};
    const double* y[kYKinds] = {};
    bool xOk[kXKinds] = {}; // the linearisation's domain condition holds at every point
    bool yOk[kYKinds] = {};
    // X' or Y' takes one value at every point: a line or a correlation with it is undefined.
    // (Qx, Qy and V are then 0 only up to rounding unless the value is a round number.)
    bool xConstant[kXKinds] = {};
    bool yConstant[kYKinds] = {};
    TDataArray lnX, lgX, invX, expNegX;
    TDataArray invY, lnY, lgY, xOverY, yOverX, ySquared, xTimesY;
};

struct TFitrexOll::SharedSums {
    // Sums over X' and Y' alone, for the two-coefficient family.
    double sx[kXKinds] = {}, sxx[kXKinds] = {};
    double sy[kYKinds] = {}, syy[kYKinds] = {};
    // Power sums of u = X' - min X' for the polynomial families (p5, p6 for X' = x only).
    double shift[kXKinds] = {};
    double s1[kXKinds] = {}, s2[kXKinds] = {}, s3[kXKinds] = {}, s4[kXKinds] = {};
    double p5 = 0, p6 = 0;
    TDataArray u[kXKinds]; // only kX, kLgX, kInvX are filled
    double varianceY = 0;  // sample variance of the observed y (correlation index)
    // Each formula's own cross sums: Σ X'Y' (formulas 1-11); Σ v, Σ u v, Σ u² v (12-21) and
    // Σ u²(v u) (21).
    double sxy[22] = {};
    double t0[22] = {}, t1[22] = {}, t2[22] = {};
    double q3 = 0;
    Solution solution[22];
    TDataArray fitted[22]; // fitted values of the formulas without an exponential
};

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
    for (int k = 0; k < kFormulaSlots; ++k) {
        CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
        Valid[k] = true;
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

    // The zero guard changes the observations in place before any formula is linearised;
    // every formula sees the same guarded values, so it is applied once for all of them.
    for (int i = 0; i < n; ++i) {
        if (X[i] == 0)
            X[i] = kZeroSubstitute;
        if (Y[i] == 0)
            Y[i] = kZeroSubstitute;
    }

    Transforms t;
    SharedSums sums;
    bool result = true;
    {
        // A formula whose arithmetic divides by zero, overflows or meets an invalid operation
        // anywhere (cases that no domain condition covers) fails like any other failed
        // formula; the shared values show such faults as infinities or NaNs, which fail every
        // formula that uses them.
        fitrex::FloatScope fp;
        PrepareTransforms(t);
        PrepareSums(t, sums);
        fp.Clear();
        Shared_ = &t;
        Sums_ = &sums;
        const int first = Formula == 0 ? 1 : Formula;
        const int last = Formula == 0 ? 21 : Formula;
        // Solve every formula first, then run the fitted values of many formulas side by side
        // (each still sums its own squared residuals in index order), then finish each one.
        for (int k = first; k <= last; ++k) {
            bool ok = FitFormula(k);
            if (fp.Faulted()) {
                ok = false;
                fp.Clear(); // flags are cleared only when raised: clearing costs more than a fit
            }
            sums.solution[k].solved = ok;
        }
        FittedValues(first, last);
        FittedAllAtOnce_ = first != last;
        // A fault in the fitted values shows in the sums of squares, which Finish checks.
        if (fp.Faulted())
            fp.Clear();
        // Finishing takes square roots of values already checked and exp(a) for a <= 709:
        // it raises no fault of its own.
        for (int k = first; k <= last; ++k) {
            const bool ok = sums.solution[k].solved && FinishFormula(k);
            if (!ok) {
                Valid[k] = false;
                if (Formula != 0)
                    result = false;
            }
        }
        StoreFittedValues(last);
        if (fp.Faulted())
            fp.Clear();
        // The scratch arrays keep the linearised values of the last formula fitted.
        const FormulaShape shape = kShapes[last];
        for (int i = 0; i < n; ++i) {
            XLin[i] = t.xOk[shape.x] ? t.x[shape.x][i] : 0;
            YLin[i] = t.yOk[shape.y] ? t.y[shape.y][i] : 0;
        }
        Shared_ = nullptr;
        Sums_ = nullptr;
        fp.Clear();
    }
    for (int k = 1; k <= 21; ++k) {
        if (!Valid[k])
            CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
    }
    return result;
}

void TFitrexOll::PrepareTransforms(Transforms& t)
{
    const int n = Count;
    t.n = n;
    bool xPositive = true, yPositive = true, xExpOk = true;
    for (int i = 0; i < n; ++i) {
        xPositive = xPositive && X[i] > 0;
        yPositive = yPositive && Y[i] > 0;
        xExpOk = xExpOk && X[i] <= kExpLimit;
    }
    // Plain element-wise loops, so that the compiler can run them two or four at a time.
    for (int i = 0; i < n; ++i)
        t.invX[i] = 1 / X[i];
    for (int i = 0; i < n; ++i)
        t.invY[i] = 1 / Y[i];
    for (int i = 0; i < n; ++i)
        t.xOverY[i] = X[i] / Y[i];
    for (int i = 0; i < n; ++i)
        t.yOverX[i] = Y[i] / X[i];
    for (int i = 0; i < n; ++i)
        t.ySquared[i] = Y[i] * Y[i];
    for (int i = 0; i < n; ++i)
        t.xTimesY[i] = X[i] * Y[i];
    // Where a domain condition fails the transform is 0 throughout: the shared sums run over
    // it without harm and no formula reads them.
    for (int i = 0; i < n; ++i)
        t.lnX[i] = xPositive ? std::log(X[i]) : 0;
    for (int i = 0; i < n; ++i)
        t.lgX[i] = t.lnX[i] * kInvLn10d;
    for (int i = 0; i < n; ++i)
        t.lnY[i] = yPositive ? std::log(Y[i]) : 0;
    for (int i = 0; i < n; ++i)
        t.lgY[i] = t.lnY[i] * kInvLn10d;
    for (int i = 0; i < n; ++i)
        t.expNegX[i] = xExpOk ? fitrex::engine::Exp(-X[i]) : 0;
    t.x[kX] = X.data();
    t.x[kLnX] = t.lnX.data();
    t.x[kLgX] = t.lgX.data();
    t.x[kInvX] = t.invX.data();
    t.x[kExpNegX] = t.expNegX.data();
    t.y[kY] = Y.data();
    t.y[kInvY] = t.invY.data();
    t.y[kLnY] = t.lnY.data();
    t.y[kLgY] = t.lgY.data();
    t.y[kXOverY] = t.xOverY.data();
    t.y[kYOverX] = t.yOverX.data();
    t.y[kYSquared] = t.ySquared.data();
    t.y[kXTimesY] = t.xTimesY.data();
    for (bool& ok : t.xOk)
        ok = true;
    for (bool& ok : t.yOk)
        ok = true;
    t.xOk[kLnX] = t.xOk[kLgX] = xPositive;
    t.xOk[kExpNegX] = xExpOk;
    t.yOk[kLnY] = t.yOk[kLgY] = yPositive;
    for (int k = 0; k < kXKinds; ++k)
        t.xConstant[k] = !HasDistinct(t.x[k], n, 2);
    for (int k = 0; k < kYKinds; ++k)
        t.yConstant[k] = !HasDistinct(t.y[k], n, 2);
}

// The sums run in several passes of a few independent sums each: every sum is still one
// Double accumulated in index order, but the passes keep many of them in flight at once.
void TFitrexOll::PrepareSums(const Transforms& t, SharedSums& s)
{
    const int n = t.n;
    const double* x = X.data();
    const double* y = Y.data();
    const double* invY = t.invY.data();
    const double* lnY = t.lnY.data();
    const double* lgY = t.lgY.data();
    const double* xOverY = t.xOverY.data();
    const double* yOverX = t.yOverX.data();
    const double* ySquared = t.ySquared.data();
    const double* xTimesY = t.xTimesY.data();

    // Two-coefficient family: Sx, Sxx per X', Sxy per formula. Two sums share one register
    // where they can (lane by lane the same operations, so the same values).
    {
        V2 c1c2 = {}, c6c10 = {};
        double sx = 0, sxx = 0;
        for (int i = 0; i < n; ++i) {
            const double u = x[i];
            const V2 uu = Both(u);
            sx += u;
            sxx += u * u;
            c1c2 += uu * V2{y[i], invY[i]};
            c6c10 += uu * V2{lnY[i], xOverY[i]};
        }
        s.sx[kX] = sx, s.sxx[kX] = sxx;
        s.sxy[1] = c1c2[0], s.sxy[2] = c1c2[1], s.sxy[6] = c6c10[0], s.sxy[10] = c6c10[1];
    }
    {
        const double* ln = t.lnX.data();
        V2 c3c7 = {};
        double sx = 0, sxx = 0, c11 = 0;
        for (int i = 0; i < n; ++i) {
            const double u = ln[i];
            sx += u;
            sxx += u * u;
            c3c7 += Both(u) * V2{y[i], lnY[i]};
            c11 += u * yOverX[i];
        }
        s.sx[kLnX] = sx, s.sxx[kLnX] = sxx;
        s.sxy[3] = c3c7[0], s.sxy[7] = c3c7[1], s.sxy[11] = c11;
    }
    {
        const double* inv = t.invX.data();
        const double* en = t.expNegX.data();
        V2 sums1 = {}, sums2 = {}, c4c5 = {}, c8c9 = {};
        for (int i = 0; i < n; ++i) {
            const V2 u = {inv[i], en[i]};
            sums1 += u;
            sums2 += u * u;
            c4c5 += Both(inv[i]) * V2{y[i], invY[i]};
            c8c9 += u * V2{lnY[i], invY[i]};
        }
        s.sx[kInvX] = sums1[0], s.sxx[kInvX] = sums2[0];
        s.sx[kExpNegX] = sums1[1], s.sxx[kExpNegX] = sums2[1];
        s.sxy[4] = c4c5[0], s.sxy[5] = c4c5[1], s.sxy[8] = c8c9[0], s.sxy[9] = c8c9[1];
    }
    // Sy, Syy per Y'.
    auto plainSums = [&](YKind k0, YKind k1, YKind k2, YKind k3) {
        const double *v0 = t.y[k0], *v1 = t.y[k1], *v2 = t.y[k2], *v3 = t.y[k3];
        V2 a01 = {}, b01 = {}, a23 = {}, b23 = {};
        for (int i = 0; i < n; ++i) {
            const V2 p = {v0[i], v1[i]}, q = {v2[i], v3[i]};
            a01 += p;
            b01 += p * p;
            a23 += q;
            b23 += q * q;
        }
        s.sy[k0] = a01[0], s.syy[k0] = b01[0], s.sy[k1] = a01[1], s.syy[k1] = b01[1];
        s.sy[k2] = a23[0], s.syy[k2] = b23[0], s.sy[k3] = a23[1], s.syy[k3] = b23[1];
    };
    plainSums(kY, kInvY, kLnY, kLgY);
    plainSums(kXOverY, kYOverX, kYSquared, kXTimesY);
    // A constant y has no variance, whatever the rounding of its sums says.
    s.varianceY = t.yConstant[kY] ? 0.0
                                  : static_cast<double>((s.syy[kY] - static_cast<LD>(s.sy[kY]) * s.sy[kY] / n) / (n - 1));

    // Polynomial families: u = X' - min X', its power sums and each formula's T0, T1, T2.
    auto powers = [&](XKind k) {
        const double* v = t.x[k];
        const double m = *std::min_element(v, v + n);
        s.shift[k] = m;
        double* u = s.u[k].data();
        double a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0;
        if (k == kX) {
            for (int i = 0; i < n; ++i) {
                const double w = v[i] - m;
                const double w2 = w * w;
                const double w3 = w2 * w;
                const double w4 = w2 * w2;
                u[i] = w;
                a1 += w;
                a2 += w2;
                a3 += w3;
                a4 += w4;
                a5 += w3 * w2;
                a6 += w2 * w4;
            }
            s.p5 = a5, s.p6 = a6;
        } else {
            for (int i = 0; i < n; ++i) {
                const double w = v[i] - m;
                const double w2 = w * w;
                u[i] = w;
                a1 += w;
                a2 += w2;
                a3 += w2 * w;
                a4 += w2 * w2;
            }
        }
        s.s1[k] = a1, s.s2[k] = a2, s.s3[k] = a3, s.s4[k] = a4;
    };
    // T1, T2 of one to three formulas over the same u. T0 = Σ v is the Sy of the formula's Y'
    // (the same values summed in the same order).
    auto tSums = [&](XKind k, std::initializer_list<std::pair<int, const double*>> formulas) {
        const double* u = s.u[k].data();
        int f[3] = {0, 0, 0};
        const double* v[3] = {y, y, y};
        int count = 0;
        for (const auto& [formula, values] : formulas)
            f[count] = formula, v[count++] = values;
        const double *v0 = v[0], *v1 = v[1], *v2 = v[2];
        double r1[3] = {}, r2[3] = {};
        V2 t1 = {}, t2 = {};
        double c1 = 0, c2 = 0;
        for (int i = 0; i < n; ++i) {
            const double w = u[i], w2 = w * w;
            const V2 p = {v0[i], v1[i]};
            t1 += Both(w) * p;
            t2 += Both(w2) * p;
            if (count == 3) {
                c1 += w * v2[i];
                c2 += w2 * v2[i];
            }
        }
        r1[0] = t1[0], r2[0] = t2[0], r1[1] = t1[1], r2[1] = t2[1], r1[2] = c1, r2[2] = c2;
        for (int j = 0; j < count; ++j)
            s.t0[f[j]] = s.sy[kShapes[f[j]].y], s.t1[f[j]] = r1[j], s.t2[f[j]] = r2[j];
    };
    powers(kX);
    tSums(kX, {{12, y}, {13, ySquared}, {14, invY}});
    tSums(kX, {{15, xOverY}, {16, xTimesY}, {17, lgY}});
    powers(kLgX);
    tSums(kLgX, {{18, lgY}, {19, y}});
    powers(kInvX);
    tSums(kInvX, {{20, y}});
    // Formula 21: Q0..Q2 are formula 12's T0..T2 (the same u and v); Q3 is its own.
    {
        const double* u = s.u[kX].data();
        double q3 = 0;
        for (int i = 0; i < n; ++i)
            q3 += u[i] * u[i] * (y[i] * u[i]);
        s.t0[21] = s.t0[12], s.t1[21] = s.t1[12], s.t2[21] = s.t2[12];
        s.q3 = q3;
    }
}

bool TFitrexOll::FitFormula(int Formula)
{
    const FormulaShape shape = kShapes[Formula];
    if (!Shared_->xOk[shape.x] || !Shared_->yOk[shape.y])
        return false;
    if (Formula <= 11)
        return FitLinear(Formula);
    if (Formula <= 20)
        return FitQuadratic(Formula);
    return FitCubic();
}

bool TFitrexOll::FitLinear(int Formula)
{
    SharedSums& sums = *Sums_;
    const int n = Count;
    const FormulaShape shape = kShapes[Formula];
    if (Shared_->xConstant[shape.x] || Shared_->yConstant[shape.y])
        return false; // as for Qx = 0 or Qy = 0
    const double sxy = sums.sxy[Formula];
    const double sx = sums.sx[shape.x], sxx = sums.sxx[shape.x];
    const double sy = sums.sy[shape.y], syy = sums.syy[shape.y];
    if (!AllFinite({sx, sxx, sy, syy, sxy}))
        return false;

    double qx = static_cast<double>(sxx - static_cast<LD>(sx) * sx / n);
    double qy = static_cast<double>(syy - static_cast<LD>(sy) * sy / n);
    if (qx <= 0 || qy <= 0)
        return false;
    qx = static_cast<double>(std::sqrt(static_cast<LD>(qx)));
    qy = static_cast<double>(std::sqrt(static_cast<LD>(qy)));
    const double qxy = static_cast<double>(sxy - static_cast<LD>(sx) * sy / n);
    const double r = static_cast<double>(static_cast<LD>(qxy) / qx / qy);
    const double b = static_cast<double>(static_cast<LD>(r) * qy / qx);
    const double a = static_cast<double>(static_cast<LD>(sy) / n - static_cast<LD>(b) * sx / n);
    if (!AllFinite({r, a, b}))
        return false;
    Solution& s = sums.solution[Formula];
    s.a = a;
    s.b = b;
    s.r = r;
    if (Formula == 5) {
        if (a == 0) // its fitted value divides by a
            return false;
        s.inverseA = static_cast<double>(1 / static_cast<LD>(a));
        s.aSquared = a * a;
        s.bOverA = b / a;
    }
    return true;
}

// The normal equations are formed on u = X' - min X' rather than on X' itself: with X' far
// from 0 compared with its spread (years, say), raw powers of X' lose every digit. The solved
// coefficients are moved back to the origin of X' in extended precision.
bool TFitrexOll::FitQuadratic(int Formula)
{
    SharedSums& sums = *Sums_;
    const int n = Count;
    const FormulaShape shape = kShapes[Formula];
    const double t0 = sums.t0[Formula], t1 = sums.t1[Formula], t2 = sums.t2[Formula];
    const double s1 = sums.s1[shape.x], s2 = sums.s2[shape.x], s3 = sums.s3[shape.x], s4 = sums.s4[shape.x];
    if (!AllFinite({s1, s2, s3, s4, t0, t1, t2}))
        return false;
    // Fewer than three distinct X' leave the parabola undetermined: Det is then 0 only up to
    // rounding, and the coefficients would be arbitrary.
    if (!HasDistinct(Shared_->x[shape.x], n, 3))
        return false;
    const LD N = n, S1 = s1, S2 = s2, S3 = s3, S4 = s4, T0 = t0, T1 = t1, T2 = t2;
    const double det = static_cast<double>(N * S2 * S4 - N * S3 * S3 + S1 * S2 * S3 - S1 * S1 * S4 + S1 * S2 * S3 -
                                           S2 * S2 * S2);
    if (det == 0)
        return false;
    const LD as = (T0 * S2 * S4 + S1 * S3 * T2 - S2 * S2 * T2 + S2 * S3 * T1 - S3 * S3 * T0 - S1 * S4 * T1) / det;
    const LD bs = (N * T1 * S4 - S2 * S2 * T1 + S2 * S3 * T0 - N * S3 * T2 + S1 * S2 * T2 - S1 * S4 * T0) / det;
    const LD cs = (N * S2 * T2 - S2 * S2 * T0 + S1 * S3 * T0 - S1 * S1 * T2 + S1 * S2 * T1 - N * S3 * T1) / det;
    const LD m = sums.shift[shape.x];
    Solution& s = sums.solution[Formula];
    s.a = static_cast<double>(as - bs * m + cs * m * m);
    s.b = static_cast<double>(bs - 2 * cs * m);
    s.c = static_cast<double>(cs);
    // The reported polynomial re-expanded at the shift, for its fitted values.
    const LD A = s.a, B = s.b, C = s.c;
    s.pa = static_cast<double>(A + B * m + C * m * m);
    s.pb = static_cast<double>(B + 2 * C * m);
    s.pc = s.c;
    return AllFinite({s.a, s.b, s.c, s.pa, s.pb});
}

namespace {

struct Row {
    LD b, c, d, rhs;
};

} // namespace

bool TFitrexOll::FitCubic()
{
    SharedSums& sums = *Sums_;
    const int n = Count;
    // Fewer than four distinct x leave the cubic undetermined; the elimination would divide
    // by a pivot that is zero only up to rounding and report nonsense.
    if (!HasDistinct(X.data(), n, 4))
        return false;
    const double q0 = sums.t0[21], q1 = sums.t1[21], q2 = sums.t2[21], q3 = sums.q3;
    const double p1 = sums.s1[kX], p2 = sums.s2[kX], p3 = sums.s3[kX], p4 = sums.s4[kX];
    if (!AllFinite({p1, p2, p3, p4, sums.p5, sums.p6, q0, q1, q2, q3}))
        return false;
    const LD P0 = n, P1 = p1, P2 = p2, P3 = p3, P4 = p4, P5 = sums.p5, P6 = sums.p6;
    // Each normal equation divided by its coefficient of a, then a, b and c eliminated in turn.
    Row r0{P1 / P0, P2 / P0, P3 / P0, q0 / P0};
    Row r1{P2 / P1, P3 / P1, P4 / P1, q1 / P1};
    Row r2{P3 / P2, P4 / P2, P5 / P2, q2 / P2};
    const Row r3{P4 / P3, P5 / P3, P6 / P3, q3 / P3};
    auto sub = [](Row& r, const Row& t) {
        r.b -= t.b;
        r.c -= t.c;
        r.d -= t.d;
        r.rhs -= t.rhs;
    };
    auto divide = [](Row& r, LD by) {
        r.b /= by;
        r.c /= by;
        r.d /= by;
        r.rhs /= by;
    };
    sub(r0, r1);
    sub(r1, r2);
    sub(r2, r3);
    divide(r0, r0.b);
    divide(r1, r1.b);
    divide(r2, r2.b);
    sub(r0, r1);
    sub(r1, r2);
    divide(r0, r0.c);
    divide(r1, r1.c);
    sub(r0, r1);
    const LD ds = r0.rhs / r0.d;
    const LD cs = r1.rhs - ds * r1.d;
    const LD bs = (r2.rhs - ds * r2.d) - cs * r2.c;
    const LD as = ((r3.rhs - ds * r3.d) - cs * r3.c) - bs * r3.b;
    const LD m = sums.shift[kX];
    Solution& s = sums.solution[21];
    s.a = static_cast<double>(as - bs * m + cs * m * m - ds * m * m * m);
    s.b = static_cast<double>(bs - 2 * cs * m + 3 * ds * m * m);
    s.c = static_cast<double>(cs - 3 * ds * m);
    s.d = static_cast<double>(ds);
    const LD A = s.a, B = s.b, C = s.c, D = s.d;
    s.pa = static_cast<double>(A + B * m + C * m * m + D * m * m * m);
    s.pb = static_cast<double>(B + 2 * C * m + 3 * D * m * m);
    s.pc = static_cast<double>(C + 3 * D * m);
    s.pd = s.d;
    return AllFinite({s.a, s.b, s.c, s.d, s.pa, s.pb, s.pc});
}

namespace {

// The fitted value ŷ of each formula at observation i, from the untransformed x (and its
// logarithm or reciprocal, which the linearisation already computed).
struct Point {
    double x, lnX, lgX, invX, expNegX;
    double uX, uLgX, uInvX; // X' - min X' of the polynomial families
};

// q = a + b X' + c X'², evaluated at u = X' - min X' from the same polynomial re-expanded
// there: with X' far from 0 (years) the plain form loses digits to cancellation in Doubles.
inline double Quad(const Solution& s, double u) { return (s.pb * u + s.pa) + s.pc * u * u; }

template <int k>
inline __attribute__((always_inline)) double Fitted(const Solution& s, const Point& p)
{
    const double x = p.x;
    if constexpr (k == 1)
        return s.b * x + s.a;
    if constexpr (k == 2)
        return 1 / (s.b * x + s.a);
    if constexpr (k == 3)
        return p.lnX * s.b + s.a;
    if constexpr (k == 4)
        return s.b / x + s.a;
    if constexpr (k == 5)
        return s.inverseA - s.b / (s.aSquared * (s.bOverA + x));
    if constexpr (k == 9)
        return 1 / (p.expNegX * s.b + s.a);
    if constexpr (k == 10)
        return x / (s.b * x + s.a);
    if constexpr (k == 11)
        return p.lnX * (s.b * x) + s.a * x;
    if constexpr (k == 12)
        return Quad(s, p.uX);
    // The selects below compute every branch without a fault, so that the loops over the
    // points can run several at a time.
    if constexpr (k == 13) {
        const double q = Quad(s, p.uX);
        return std::sqrt(q > 0 ? q : 0); // q <= 0 fails the formula (see FittedValues)
    }
    if constexpr (k == 14) {
        const double q = Quad(s, p.uX);
        const double r = 1 / (q == 0 ? 1 : q);
        return q == 0 ? 1e15 : r;
    }
    if constexpr (k == 15) {
        // For q = 0 the value is x / 1e-15 in extended precision: FittedValues puts it in.
        const double q = Quad(s, p.uX);
        return x / (q == 0 ? 1 : q);
    }
    if constexpr (k == 16)
        return s.a / x + s.b + s.c * x;
    if constexpr (k == 19)
        return Quad(s, p.uLgX);
    if constexpr (k == 20)
        return Quad(s, p.uInvX);
    if constexpr (k == 21) {
        const double u = p.uX, u2 = u * u;
        return (u2 * s.pc + (s.pb * u + s.pa)) + u2 * (s.pd * u);
    }
    return 0;
}

// Formula 15 at a point where a + b x + c x² is exactly 0: x / 1e-15, divided in extended.
double AtZeroDenominator15(double x) { return static_cast<double>(x / static_cast<LD>(1e-15L)); }

// The same for a formula chosen at run time (one formula's values, not a hot loop).
double FittedAt(int k, const Solution& s, const Point& p)
{
    switch (k) {
    case 1: return Fitted<1>(s, p);
    case 2: return Fitted<2>(s, p);
    case 3: return Fitted<3>(s, p);
    case 4: return Fitted<4>(s, p);
    case 5: return Fitted<5>(s, p);
    case 9: return Fitted<9>(s, p);
    case 10: return Fitted<10>(s, p);
    case 11: return Fitted<11>(s, p);
    case 12: return Fitted<12>(s, p);
    case 13: return Fitted<13>(s, p);
    case 14: return Fitted<14>(s, p);
    case 15: return Quad(s, p.uX) == 0 ? AtZeroDenominator15(p.x) : Fitted<15>(s, p);
    case 16: return Fitted<16>(s, p);
    case 19: return Fitted<19>(s, p);
    case 20: return Fitted<20>(s, p);
    case 21: return Fitted<21>(s, p);
    }
    return 0;
}

// The formulas whose fitted value needs an exponential, with its guard: the exponent e and,
// for 6-8, the intercept times exp(e) must not exceed 709. Returns false at the first point
// that fails.
inline bool FittedByExp(int k, const Solution& s, const Point& p, double& f)
{
    double e;
    switch (k) {
    case 6: e = s.b * p.x; break;
    case 7: e = s.b * p.lnX; break;
    case 8: e = s.b / p.x; break;
    case 17: e = Quad(s, p.uX) * kLn10d; break;
    default: e = Quad(s, p.uLgX) * kLn10d; break; // 18
    }
    if (e > kExpLimit)
        return false;
    const double g = fitrex::engine::Exp(e);
    if (k <= 8) {
        if (s.a * g > kExpLimit)
            return false;
        f = s.expA * g;
    } else
        f = g;
    return true;
}

bool UsesExp(int k) { return (k >= 6 && k <= 8) || k == 17 || k == 18; }

// The exponent of formula k's fitted value at every point, then exp of it, then ŷ; false
// when the guard fails at some point (the formula fails, whichever point it is).
template <int k>
bool FillFittedByExp(const Solution& solution, const double* x, const double* lnX, const double* uX,
                     const double* uLgX, int n, double* f)
{
    const Solution s = solution;
    int over = 0;
    for (int i = 0; i < n; ++i) {
        double e;
        if constexpr (k == 6)
            e = s.b * x[i];
        else if constexpr (k == 7)
            e = s.b * lnX[i];
        else if constexpr (k == 8)
            e = s.b / x[i];
        else if constexpr (k == 17)
            e = Quad(s, uX[i]) * kLn10d;
        else
            e = Quad(s, uLgX[i]) * kLn10d;
        over += e > kExpLimit;
        f[i] = e;
    }
    if (over > 0)
        return false;
    for (int i = 0; i < n; ++i)
        f[i] = fitrex::engine::Exp(f[i]);
    if constexpr (k <= 8) {
        // The intercept times exp(...), as the guard is defined.
        for (int i = 0; i < n; ++i)
            over += s.a * f[i] > kExpLimit;
        if (over > 0)
            return false;
        for (int i = 0; i < n; ++i)
            f[i] = s.expA * f[i];
    }
    return true;
}

} // namespace

namespace {

struct Columns {
    const double *x, *lnX, *expNegX, *uX, *uLgX, *uInvX;
};

template <int k>
void FillFitted(const Solution& solution, const Columns& c, int n, double* f)
{
    const Solution s = solution; // a copy: the compiler need not reload it after each store
    // Element-wise: the compiler runs it several points at a time (the divisions dominate).
    for (int i = 0; i < n; ++i)
        f[i] = Fitted<k>(s, Point{c.x[i], c.lnX[i], 0, 0, c.expNegX[i], c.uX[i], c.uLgX[i], c.uInvX[i]});
}

// Formulas 13-15 choose per point (q <= 0, q = 0); written two points at a time with
// explicit selects, lane by lane the operations of Fitted<k>.
using M2 = long long __attribute__((vector_size(16)));
inline V2 Select(M2 mask, V2 a, V2 b) { return reinterpret_cast<V2>((mask & reinterpret_cast<M2>(a)) | (~mask & reinterpret_cast<M2>(b))); }

template <int k>
void FillFittedRational(const Solution& solution, const Columns& c, int n, double* f)
{
    const Solution s = solution;
    const V2 pa = Both(s.pa), pb = Both(s.pb), pc = Both(s.pc), zero = Both(0), one = Both(1);
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const V2 u = {c.uX[i], c.uX[i + 1]};
        const V2 q = (pb * u + pa) + pc * u * u;
        V2 r;
        if constexpr (k == 13) {
            const V2 qq = Select(q > zero, q, zero);
            r = V2{std::sqrt(qq[0]), std::sqrt(qq[1])};
        } else if constexpr (k == 14) {
            const M2 isZero = q == zero;
            r = Select(isZero, Both(1e15), one / Select(isZero, one, q));
        } else {
            const V2 x = {c.x[i], c.x[i + 1]};
            r = x / Select(q == zero, one, q);
        }
        f[i] = r[0];
        f[i + 1] = r[1];
    }
    for (; i < n; ++i)
        f[i] = Fitted<k>(s, Point{c.x[i], 0, 0, 0, 0, c.uX[i], 0, 0});
}

void FixZeroDenominators15(const Solution& s, const Columns& c, int n, double* f)
{
    for (int i = 0; i < n; ++i)
        if (Quad(s, c.uX[i]) == 0)
            f[i] = AtZeroDenominator15(c.x[i]);
}

// Σ(Y - ŷ)² of eight formulas at once, each in index order.
void SumsOfSquares(const double* y, const double* const f[8], int n, double out[8])
{
    V2 a01 = {}, a23 = {}, a45 = {}, a67 = {};
    for (int i = 0; i < n; ++i) {
        const V2 v = Both(y[i]);
        const V2 d01 = v - V2{f[0][i], f[1][i]}, d23 = v - V2{f[2][i], f[3][i]};
        const V2 d45 = v - V2{f[4][i], f[5][i]}, d67 = v - V2{f[6][i], f[7][i]};
        a01 += d01 * d01;
        a23 += d23 * d23;
        a45 += d45 * d45;
        a67 += d67 * d67;
    }
    out[0] = a01[0], out[1] = a01[1], out[2] = a23[0], out[3] = a23[1];
    out[4] = a45[0], out[5] = a45[1], out[6] = a67[0], out[7] = a67[1];
}

} // namespace

void TFitrexOll::FittedValues(int first, int last)
{
    SharedSums& sums = *Sums_;
    const Transforms& t = *Shared_;
    const int n = Count;
    auto point = [&](int i) {
        return Point{X[i], t.lnX[i], t.lgX[i], t.invX[i], t.expNegX[i], sums.u[kX][i], sums.u[kLgX][i], sums.u[kInvX][i]};
    };
    auto residual = [&](int i, double f) { return (Y[i] - f) * (Y[i] - f); };
    for (int k = first; k <= last; ++k)
        if (k <= 8)
            sums.solution[k].expA = fitrex::engine::Exp(sums.solution[k].a);

    if (first != last) {
        // All formulas: those without an exponential get their fitted values element-wise,
        // then their sums of squares eight at a time; a formula that was not solved is
        // computed with zeros and ignored.
        const Solution* s = sums.solution;
        TDataArray* f = sums.fitted;
        const double *x = X.data(), *ln = t.lnX.data();
        const Columns c{x, ln, t.expNegX.data(), sums.u[kX].data(), sums.u[kLgX].data(), sums.u[kInvX].data()};
        FillFitted<1>(s[1], c, n, f[1].data());
        FillFitted<2>(s[2], c, n, f[2].data());
        FillFitted<3>(s[3], c, n, f[3].data());
        FillFitted<4>(s[4], c, n, f[4].data());
        FillFitted<5>(s[5], c, n, f[5].data());
        FillFitted<9>(s[9], c, n, f[9].data());
        FillFitted<10>(s[10], c, n, f[10].data());
        FillFitted<11>(s[11], c, n, f[11].data());
        FillFitted<12>(s[12], c, n, f[12].data());
        FillFittedRational<13>(s[13], c, n, f[13].data());
        FillFittedRational<14>(s[14], c, n, f[14].data());
        FillFittedRational<15>(s[15], c, n, f[15].data());
        FillFitted<16>(s[16], c, n, f[16].data());
        FillFitted<19>(s[19], c, n, f[19].data());
        FillFitted<20>(s[20], c, n, f[20].data());
        FillFitted<21>(s[21], c, n, f[21].data());
        FixZeroDenominators15(s[15], c, n, f[15].data());
        const int groups[2][8] = {{1, 2, 3, 4, 5, 9, 10, 11}, {12, 13, 14, 15, 16, 19, 20, 21}};
        for (const auto& group : groups) {
            const double* columns[8];
            double out[8];
            for (int j = 0; j < 8; ++j)
                columns[j] = f[group[j]].data();
            SumsOfSquares(Y.data(), columns, n, out);
            for (int j = 0; j < 8; ++j)
                sums.solution[group[j]].ss = out[j];
        }
        // The formulas with an exponential, their sums of squares side by side.
        const double* y = Y.data();
        const bool e6 = s[6].solved && FillFittedByExp<6>(s[6], x, ln, c.uX, c.uLgX, n, f[6].data());
        const bool e7 = s[7].solved && FillFittedByExp<7>(s[7], x, ln, c.uX, c.uLgX, n, f[7].data());
        const bool e8 = s[8].solved && FillFittedByExp<8>(s[8], x, ln, c.uX, c.uLgX, n, f[8].data());
        const bool e17 = s[17].solved && FillFittedByExp<17>(s[17], x, ln, c.uX, c.uLgX, n, f[17].data());
        const bool e18 = s[18].solved && FillFittedByExp<18>(s[18], x, ln, c.uX, c.uLgX, n, f[18].data());
        {
            const double *f6 = f[6].data(), *f7 = f[7].data(), *f8 = f[8].data(), *f17 = f[17].data(),
                         *f18 = f[18].data();
            double a6 = 0, a7 = 0, a8 = 0, a17 = 0, a18 = 0;
            // A formula that failed leaves stale values here; its sum is not used.
            for (int i = 0; i < n; ++i) {
                const double v = y[i];
                a6 += (v - f6[i]) * (v - f6[i]);
                a7 += (v - f7[i]) * (v - f7[i]);
                a8 += (v - f8[i]) * (v - f8[i]);
                a17 += (v - f17[i]) * (v - f17[i]);
                a18 += (v - f18[i]) * (v - f18[i]);
            }
            sums.solution[6].ss = a6, sums.solution[7].ss = a7, sums.solution[8].ss = a8;
            sums.solution[17].ss = a17, sums.solution[18].ss = a18;
            sums.solution[6].solved = e6, sums.solution[7].solved = e7, sums.solution[8].solved = e8;
            sums.solution[17].solved = e17, sums.solution[18].solved = e18;
        }
        // Formula 13 fails where a + b x + c x² <= 0 (its fitted value is then 0, and only then).
        int zeros = 0;
        for (int i = 0; i < n; ++i)
            zeros += f[13][i] == 0;
        if (zeros > 0)
            sums.solution[13].solved = false;
    }
    for (int k = first; k <= last; ++k) {
        Solution& s = sums.solution[k];
        if (!s.solved)
            continue;
        double ss = 0;
        if (UsesExp(k) && first == last) {
            for (int i = 0; i < n && s.solved; ++i) {
                double v;
                if (FittedByExp(k, s, point(i), v))
                    ss += residual(i, v);
                else
                    s.solved = false;
            }
        } else if (first == last) {
            for (int i = 0; i < n; ++i) {
                const Point p = point(i);
                if (k == 13 && !(Quad(s, p.x) > 0))
                    s.solved = false;
                ss += residual(i, FittedAt(k, s, p));
            }
        } else
            continue; // done in the groups above
        s.ss = ss;
    }
}

bool TFitrexOll::FinishFormula(int Formula)
{
    const Solution& s = Sums_->solution[Formula];
    const int n = Count;
    const double g = static_cast<double>(std::sqrt(static_cast<LD>(s.ss) / (n - 2)));
    if (!AllFinite({s.ss, g}))
        return false;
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
    const double s2v = static_cast<double>(static_cast<LD>(s.ss) / (n - 2));
    const double var = Sums_->varianceY;
    const bool noIndex = var == 0 || s2v >= var;
    if (Formula <= 20 && noIndex)
        return false;
    CoefA[Formula] = s.a;
    CoefB[Formula] = s.b;
    CoefC[Formula] = s.c;
    CoefD[Formula] = Formula == 21 ? s.d : 0;
    CorrR[Formula] = noIndex ? 0.0 : static_cast<double>(std::sqrt(1 - static_cast<LD>(s2v) / var));
    ErrG[Formula] = static_cast<double>(std::sqrt(static_cast<LD>(s2v)));
    return true;
}

void TFitrexOll::StoreFittedValues(int Formula)
{
    const Solution& s = Sums_->solution[Formula];
    const Transforms& t = *Shared_;
    if (Formula == 21 && Valid[21] && FittedAllAtOnce_) {
        // The run over all formulas already has them.
        std::copy_n(Sums_->fitted[21].data(), Count, YCalc.data());
        return;
    }
    for (int i = 0; i < Count; ++i) {
        const Point p{X[i], t.lnX[i], t.lgX[i], t.invX[i], t.expNegX[i],
                      Sums_->u[kX][i], Sums_->u[kLgX][i], Sums_->u[kInvX][i]};
        double f = 0;
        if (!Valid[Formula])
            f = 0;
        else if (UsesExp(Formula))
            FittedByExp(Formula, s, p, f);
        else
            f = FittedAt(Formula, s, p);
        YCalc[i] = f;
    }
}
