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
// precision, where their cancellations are. This agrees with an all-extended evaluation to
// the last few bits.
#include <algorithm>
#include <cmath>

#include "engine/EngineTexts.h"
#include "engine/FloatScope.h"
#include "engine/Mathlib1.h"

namespace {

using LD = long double;
using fitrex::engine_texts::Warn;

constexpr double kZeroSubstitute = 1e-15;
constexpr double kExpLimit = 709;
constexpr LD kLn10 = 2.302585092994045684017991454684364208L;
constexpr LD kInvLn10 = 0.434294481903251827651128918916605082L;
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

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

// Everything a run computes once and every formula reads.
struct TFitrexOll::Transforms {
    int n = 0;
    const double* x[kXKinds] = {};
    const double* y[kYKinds] = {};
    bool xOk[kXKinds] = {}; // the linearisation's domain condition holds at every point
    bool yOk[kYKinds] = {};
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

namespace {

// Σu, Σu² of one variable and the pair of plain sums of another, in one pass.
void PlainSums(const double* v, int n, double& s, double& ss)
{
    double a = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        a += v[i];
        b += v[i] * v[i];
    }
    s = a;
    ss = b;
}

} // namespace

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
        for (int k = first; k <= last; ++k) {
            fp.Clear();
            const bool ok = FitFormula(k) && !fp.Faulted();
            if (!ok) {
                Valid[k] = false;
                if (Formula != 0)
                    result = false;
            }
        }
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
    for (int i = 0; i < n; ++i) {
        const double x = X[i], y = Y[i];
        t.invX[i] = 1 / x;
        t.invY[i] = 1 / y;
        t.xOverY[i] = x / y;
        t.yOverX[i] = y / x;
        t.ySquared[i] = y * y;
        t.xTimesY[i] = x * y;
    }
    if (xPositive) {
        for (int i = 0; i < n; ++i) {
            const double l = std::log(X[i]);
            t.lnX[i] = l;
            t.lgX[i] = static_cast<double>(l * kInvLn10);
        }
    }
    if (yPositive) {
        for (int i = 0; i < n; ++i) {
            const double l = std::log(Y[i]);
            t.lnY[i] = l;
            t.lgY[i] = static_cast<double>(l * kInvLn10);
        }
    }
    if (xExpOk) {
        for (int i = 0; i < n; ++i)
            t.expNegX[i] = std::exp(-X[i]);
    }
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
}

void TFitrexOll::PrepareSums(const Transforms& t, SharedSums& s)
{
    const int n = t.n;
    for (int k = 0; k < kXKinds; ++k)
        if (t.xOk[k] && k != kLgX)
            PlainSums(t.x[k], n, s.sx[k], s.sxx[k]);
    for (int k = 0; k < kYKinds; ++k)
        if (t.yOk[k])
            PlainSums(t.y[k], n, s.sy[k], s.syy[k]);
    {
        const double sumY = s.sy[kY], sumY2 = s.syy[kY];
        s.varianceY = static_cast<double>((sumY2 - static_cast<LD>(sumY) * sumY / n) / (n - 1));
    }
    for (XKind k : {kX, kLgX, kInvX}) {
        if (!t.xOk[k])
            continue;
        const double* v = t.x[k];
        const double m = *std::min_element(v, v + n);
        s.shift[k] = m;
        double* u = s.u[k].data();
        double a1 = 0, a2 = 0, a3 = 0, a4 = 0, a5 = 0, a6 = 0;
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
        s.s1[k] = a1;
        s.s2[k] = a2;
        s.s3[k] = a3;
        s.s4[k] = a4;
        if (k == kX) {
            s.p5 = a5;
            s.p6 = a6;
        }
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
    const Transforms& t = *Shared_;
    const SharedSums& sums = *Sums_;
    const int n = Count;
    const FormulaShape shape = kShapes[Formula];
    const double* xl = t.x[shape.x];
    const double* yl = t.y[shape.y];
    double sxy = 0;
    for (int i = 0; i < n; ++i)
        sxy += xl[i] * yl[i];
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

    // Fitted values from the untransformed x; the first point that fails a condition fails
    // the formula. The domain conditions on x (x > 0, x <= 709) held for the linearisation.
    double ss = 0;
    const double* x = X.data();
    const double* y = Y.data();
    double* f = YCalc.data();
    switch (Formula) {
    case 1:
        for (int i = 0; i < n; ++i) {
            f[i] = b * x[i] + a;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 2:
        for (int i = 0; i < n; ++i) {
            f[i] = 1 / (b * x[i] + a);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 3:
        for (int i = 0; i < n; ++i) {
            f[i] = t.lnX[i] * b + a;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 4:
        for (int i = 0; i < n; ++i) {
            f[i] = b / x[i] + a;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 5: {
        if (a == 0)
            return false;
        const double inv = static_cast<double>(1 / static_cast<LD>(a));
        const double aa = a * a, ba = b / a;
        for (int i = 0; i < n; ++i) {
            f[i] = inv - b / (aa * (ba + x[i]));
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    }
    case 6:
    case 7:
    case 8: {
        const double* arg = Formula == 6 ? x : Formula == 7 ? t.lnX.data() : t.invX.data();
        const double ea = std::exp(a);
        for (int i = 0; i < n; ++i) {
            // b*x, b*ln x, b/x
            const double e = Formula == 8 ? b / x[i] : b * arg[i];
            if (e > kExpLimit)
                return false;
            const double g = std::exp(e);
            if (a * g > kExpLimit) // the intercept times exp(...), as the guard is defined
                return false;
            f[i] = ea * g;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    }
    case 9:
        for (int i = 0; i < n; ++i) {
            f[i] = 1 / (t.expNegX[i] * b + a);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 10:
        for (int i = 0; i < n; ++i) {
            f[i] = x[i] / (b * x[i] + a);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 11:
        for (int i = 0; i < n; ++i) {
            f[i] = t.lnX[i] * (b * x[i]) + a * x[i];
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    }
    double coefA = a;
    if (Formula >= 6 && Formula <= 8) {
        if (a > kExpLimit)
            return false;
        coefA = static_cast<double>(std::exp(static_cast<LD>(a)));
    }
    const double g = static_cast<double>(std::sqrt(static_cast<LD>(ss) / (n - 2)));
    if (!AllFinite({coefA, b, r, g}))
        return false;
    CoefA[Formula] = coefA;
    CoefB[Formula] = b;
    CoefC[Formula] = 0;
    CoefD[Formula] = 0;
    CorrR[Formula] = r;
    ErrG[Formula] = g;
    return true;
}

// The normal equations are formed on u = X' - min X' rather than on X' itself: with X' far
// from 0 compared with its spread (years, say), raw powers of X' lose every digit. The solved
// coefficients are moved back to the origin of X' in extended precision.
bool TFitrexOll::FitQuadratic(int Formula)
{
    const Transforms& t = *Shared_;
    const SharedSums& sums = *Sums_;
    const int n = Count;
    const FormulaShape shape = kShapes[Formula];
    const double* u = sums.u[shape.x].data();
    const double* v = t.y[shape.y];
    double t0 = 0, t1 = 0, t2 = 0;
    for (int i = 0; i < n; ++i) {
        const double w = u[i];
        t0 += v[i];
        t1 += w * v[i];
        t2 += w * w * v[i];
    }
    const double s1 = sums.s1[shape.x], s2 = sums.s2[shape.x], s3 = sums.s3[shape.x], s4 = sums.s4[shape.x];
    if (!AllFinite({s1, s2, s3, s4, t0, t1, t2}))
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
    const double a = static_cast<double>(as - bs * m + cs * m * m);
    const double b = static_cast<double>(bs - 2 * cs * m);
    const double c = static_cast<double>(cs);
    if (!AllFinite({a, b, c}))
        return false;

    // Fitted values; a failing point fails the formula (the remaining points are not needed).
    double ss = 0;
    const double* x = X.data();
    const double* y = Y.data();
    double* f = YCalc.data();
    switch (Formula) {
    case 12:
        for (int i = 0; i < n; ++i) {
            f[i] = (b * x[i] + a) + c * x[i] * x[i];
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 13:
        for (int i = 0; i < n; ++i) {
            const double q = (b * x[i] + a) + c * x[i] * x[i];
            if (q <= 0)
                return false;
            f[i] = std::sqrt(q);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 14:
        for (int i = 0; i < n; ++i) {
            const double q = (b * x[i] + a) + c * x[i] * x[i];
            f[i] = q == 0 ? 1e15 : 1 / q;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 15:
        for (int i = 0; i < n; ++i) {
            const double q = (b * x[i] + a) + c * x[i] * x[i];
            f[i] = q == 0 ? static_cast<double>(x[i] / static_cast<LD>(1e-15L)) : x[i] / q;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 16:
        for (int i = 0; i < n; ++i) {
            f[i] = a / x[i] + b + c * x[i];
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 17:
        for (int i = 0; i < n; ++i) {
            const double e = (c * (x[i] * x[i]) + (b * x[i] + a)) * kLn10d;
            if (e > kExpLimit)
                return false;
            f[i] = std::exp(e);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 18:
        for (int i = 0; i < n; ++i) {
            const double l = t.lgX[i];
            const double e = (b * l + a + c * l * l) * kLn10d;
            if (e > kExpLimit)
                return false;
            f[i] = std::exp(e);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 19:
        for (int i = 0; i < n; ++i) {
            const double l = t.lgX[i];
            f[i] = (b * l + a) + c * l * l;
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    case 20:
        for (int i = 0; i < n; ++i) {
            f[i] = c / (x[i] * x[i]) + (b / x[i] + a);
            ss += (y[i] - f[i]) * (y[i] - f[i]);
        }
        break;
    }
    const double s2v = static_cast<double>(static_cast<LD>(ss) / (n - 2));
    const double g = static_cast<double>(std::sqrt(static_cast<LD>(s2v)));
    const double var = sums.varianceY;
    if (!AllFinite({s2v, var}) || var == 0 || s2v >= var)
        return false;
    CoefA[Formula] = a;
    CoefB[Formula] = b;
    CoefC[Formula] = c;
    CoefD[Formula] = 0;
    CorrR[Formula] = static_cast<double>(std::sqrt(1 - static_cast<LD>(s2v) / var));
    ErrG[Formula] = g;
    return true;
}

namespace {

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

struct Row {
    LD b, c, d, rhs;
};

} // namespace

bool TFitrexOll::FitCubic()
{
    const SharedSums& sums = *Sums_;
    const int n = Count;
    // Fewer than four distinct x leave the cubic undetermined; the elimination would divide
    // by a pivot that is zero only up to rounding and report nonsense.
    if (!HasDistinct(X.data(), n, 4))
        return false;
    const double* u = sums.u[kX].data();
    const double* v = Y.data();
    double q0 = 0, q1 = 0, q2 = 0, q3 = 0;
    for (int i = 0; i < n; ++i) {
        const double w = u[i];
        const double w2 = w * w;
        q0 += v[i];
        q1 += v[i] * w;
        q2 += w2 * v[i];
        q3 += w2 * (v[i] * w);
    }
    const double p1 = sums.s1[kX], p2 = sums.s2[kX], p3 = sums.s3[kX], p4 = sums.s4[kX];
    if (!AllFinite({p1, p2, p3, p4, sums.p5, sums.p6, q0, q1, q2, q3}))
        return false;
    const LD P0 = n, P1 = p1, P2 = p2, P3 = p3, P4 = p4, P5 = sums.p5, P6 = sums.p6;
    // Each normal equation divided by its coefficient of a, then a, b and c eliminated in turn.
    Row r0{P1 / P0, P2 / P0, P3 / P0, q0 / P0};
    Row r1{P2 / P1, P3 / P1, P4 / P1, q1 / P1};
    Row r2{P3 / P2, P4 / P2, P5 / P2, q2 / P2};
    const Row r3{P4 / P3, P5 / P3, P6 / P3, q3 / P3};
    auto sub = [](Row& r, const Row& s) {
        r.b -= s.b;
        r.c -= s.c;
        r.d -= s.d;
        r.rhs -= s.rhs;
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
    const double a = static_cast<double>(as - bs * m + cs * m * m - ds * m * m * m);
    const double b = static_cast<double>(bs - 2 * cs * m + 3 * ds * m * m);
    const double c = static_cast<double>(cs - 3 * ds * m);
    const double d = static_cast<double>(ds);
    if (!AllFinite({a, b, c, d}))
        return false;

    double ss = 0;
    const double* x = X.data();
    const double* y = Y.data();
    double* f = YCalc.data();
    for (int i = 0; i < n; ++i) {
        const double x2 = x[i] * x[i];
        f[i] = (x2 * c + (b * x[i] + a)) + x2 * (d * x[i]);
        ss += (y[i] - f[i]) * (y[i] - f[i]);
    }
    const double s2v = static_cast<double>(static_cast<LD>(ss) / (n - 2));
    const double var = sums.varianceY;
    const double g = static_cast<double>(std::sqrt(static_cast<LD>(s2v)));
    if (!AllFinite({s2v, g}))
        return false;
    CoefA[21] = a;
    CoefB[21] = b;
    CoefC[21] = c;
    CoefD[21] = d;
    CorrR[21] = (var == 0 || s2v >= var) ? 0.0 : static_cast<double>(std::sqrt(1 - static_cast<LD>(s2v) / var));
    ErrG[21] = g;
    return true;
}
