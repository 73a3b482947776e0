// The pair regression evaluated the plain way, one formula after another, with every
// intermediate in extended precision: the yardstick for the engine's shared-sums version.
#include "tests/engine/ReferencePairFit.h"

#include <algorithm>
#include <cmath>

#include "engine/FloatScope.h"

namespace {
// Declared ahead because FitLinear needs it before its definition further down. Both stand in the
// unnamed namespace, so they name the same function.
bool HasDistinct(const DataArray& v, int n, int wanted);
}

namespace {

using LD = long double;

// Stands in for a zero x or y so that reciprocals and logarithms exist: 1 / 1e-15 is 1e15, the
// value formula 14 takes at a zero denominator.
constexpr double kZeroSubstitute = 1e-15;
// e^709 is about 8.2e307 and still fits a double, e^710 does not. The exponentials are formed in
// extended precision but stored as doubles, so the double's limit counts.
constexpr LD kExpLimit = 709;
constexpr LD kLn10 = 2.302585092994045684017991454684364208L;

LD Lg(LD v) { return std::log(v) / kLn10; }

} // namespace

// Fits formulas 1 to 21 in turn on the same points. FitFormula linearises the data and hands it to
// the linear, quadratic or cubic fit, which stores its figures in the formula's own slot. The
// return value is true even when formulas fail; Valid[k] holds the outcome of each.
bool ReferencePairFit::Fit()
{
    for (int k = 0; k < kFormulaSlots; ++k) {
        CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
        Valid[k] = true;
    }
    fitrex::FloatScope fp;
    for (int k = 1; k <= 21; ++k) {
        // The flags are cleared before each formula, or a fault in one would also reject those
        // after it. Faulted() is asked only after FitFormula has run and succeeded.
        fp.Clear();
        if (!FitFormula(k) || fp.Faulted())
            Valid[k] = false;
    }
    fp.Clear();
    // A formula can store its coefficients and still be rejected for a floating-point fault, so
    // the figures of invalid formulas are zeroed here and not left half meaningful.
    for (int k = 1; k <= 21; ++k) {
        if (!Valid[k])
            CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
    }
    return true;
}

// Fills XLin and YLin with the transformed points, then chooses the fit by the number of
// coefficients: two up to formula 11, three up to 20, four for 21. Formulas that share a case have
// the same columns and differ in the degree fitted to them. Formula 7, for example, turns y = A
// x^B into ln y = ln A + B ln x.
bool ReferencePairFit::FitFormula(int Formula)
{
    const int n = Count;
    bool ok = true;
    // A point outside the formula's domain clears ok but does not end the loop, so the zero
    // substitution below still reaches every point.
    for (int i = 0; i < n; ++i) {
        // The substitution changes the stored data, so later formulas and the residuals work with
        // 1e-15 in place of the zero.
        if (X[i] == 0)
            X[i] = kZeroSubstitute;
        if (Y[i] == 0)
            Y[i] = kZeroSubstitute;
        const LD x = X[i];
        const LD y = Y[i];
        LD xl = 0, yl = 0;
        switch (Formula) {
        case 1: case 12: case 21: xl = x; yl = y; break;
        case 2: case 14: xl = x; yl = 1 / y; break;
        case 3:
            if (x <= 0) ok = false; else xl = std::log(x);
            yl = y;
            break;
        case 4: case 20: xl = 1 / x; yl = y; break;
        case 5: xl = 1 / x; yl = 1 / y; break;
        case 6:
            xl = x;
            if (y <= 0) ok = false; else yl = std::log(y);
            break;
        case 7:
            if (x <= 0 || y <= 0) ok = false; else { xl = std::log(x); yl = std::log(y); }
            break;
        case 8:
            xl = 1 / x;
            if (y <= 0) ok = false; else yl = std::log(y);
            break;
        case 9:
            if (x > kExpLimit) ok = false; else xl = std::exp(-x);
            yl = 1 / y;
            break;
        case 10: case 15: xl = x; yl = x / y; break;
        case 11:
            if (x <= 0) ok = false; else { xl = std::log(x); yl = y / x; }
            break;
        case 13: xl = x; yl = y * y; break;
        case 16: xl = x; yl = x * y; break;
        case 17:
            xl = x;
            if (y <= 0) ok = false; else yl = Lg(y);
            break;
        case 18:
            if (x <= 0 || y <= 0) ok = false; else { xl = Lg(x); yl = Lg(y); }
            break;
        case 19:
            if (x <= 0) ok = false; else xl = Lg(x);
            yl = y;
            break;
        default: return false;
        }
        // The columns are rounded to double here, so the fits and the tests for distinct values
        // see the rounded values.
        XLin[i] = static_cast<double>(xl);
        YLin[i] = static_cast<double>(yl);
    }
    if (!ok)
        return false;
    if (Formula <= 11)
        return FitLinear(Formula);
    if (Formula <= 20)
        return FitQuadratic(Formula);
    return FitCubic();
}

// Fits the line yl = a + b xl, then measures the error on the original y through the formula's
// inverse. CorrR therefore describes the transformed points and ErrG the untransformed ones.
bool ReferencePairFit::FitLinear(int Formula)
{
    const int n = Count;
    // A constant X' or Y' has Qx or Qy = 0, whatever the rounding of the sums says.
    if (!HasDistinct(XLin, n, 2) || !HasDistinct(YLin, n, 2))
        return false;
    // Two passes in extended precision: the means, then the sums of deviations from them.
    LD mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += XLin[i];
        my += YLin[i];
    }
    mx /= n;
    my /= n;
    LD qx = 0, qy = 0, qxy = 0;
    for (int i = 0; i < n; ++i) {
        const LD du = XLin[i] - mx;
        const LD dv = YLin[i] - my;
        qx += du * du;
        qy += dv * dv;
        qxy += du * dv;
    }
    if (qx <= 0 || qy <= 0)
        return false;
    // Rounding can carry the quotient just past 1 for points exactly on a line; the clamp keeps r
    // within [-1, 1].
    const double r = static_cast<double>(std::clamp(qxy / std::sqrt(qx * qy), -1.0L, 1.0L));
    const double b = static_cast<double>(qxy / qx);
    // Uses b as already rounded to double, so that the intercept belongs to the slope that is
    // stored.
    const double a = static_cast<double>(my - b * mx);

    double ss = 0;
    for (int i = 0; i < n; ++i) {
        const LD x = X[i];
        LD f = 0;
        switch (Formula) {
        case 1: f = b * x + a; break;
        case 2: f = 1 / (b * x + a); break;
        case 3:
            if (x <= 0) return false;
            f = std::log(x) * b + a;
            break;
        case 4: f = b / x + a; break;
        case 5:
            if (a == 0) return false;
            // This equals 1 / (a + b / x), rearranged. With a = 1, b = 2, x = 2 it gives 1 - 2 /
            // (1 * (2 + 2)) = 0.5, and so does 1 / (1 + 2 / 2). The rearranged form divides by a,
            // hence the refusal of a = 0.
            f = 1 / static_cast<LD>(a) - b / (static_cast<LD>(a) * a * (static_cast<LD>(b) / a + x));
            break;
        case 6: case 7: case 8: {
            LD t;
            if (Formula == 6)
                t = b * x;
            else if (Formula == 7) {
                if (x <= 0) return false;
                t = b * std::log(x);
            } else
                t = b / x;
            if (t > kExpLimit) return false;
            const LD e = std::exp(t);
            if (a * e > kExpLimit) return false;
            f = std::exp(static_cast<LD>(a)) * e;
            break;
        }
        case 9:
            if (x > kExpLimit) return false;
            f = 1 / (std::exp(-x) * b + a);
            break;
        case 10: f = x / (b * x + a); break;
        case 11:
            if (x <= 0) return false;
            f = std::log(x) * (b * x) + a * x;
            break;
        }
        YCalc[i] = static_cast<double>(f);
        // The residual is taken from the fitted value as rounded to double, not from the extended
        // f.
        const LD d = static_cast<LD>(Y[i]) - YCalc[i];
        ss = static_cast<double>(ss + d * d);
    }
    double coefA = a;
    // For these formulas the line's intercept is ln A, so A is its exponential: an intercept of
    // 0.693 is reported as about 2.
    if (Formula >= 6 && Formula <= 8) {
        if (a > kExpLimit)
            return false;
        coefA = static_cast<double>(std::exp(static_cast<LD>(a)));
    }
    CoefA[Formula] = coefA;
    CoefB[Formula] = b;
    CoefC[Formula] = 0;
    CoefD[Formula] = 0;
    CorrR[Formula] = r;
    ErrG[Formula] = static_cast<double>(std::sqrt(static_cast<LD>(ss) / (n - 2)));
    return true;
}

namespace {

// The sample variance of the observed y, the yardstick of the correlation index.
double VarianceOfY(const DataArray& y, int n)
{
    if (!HasDistinct(y, n, 2))
        return 0; // a constant y has no variance
    LD mean = 0;
    for (int i = 0; i < n; ++i)
        mean += y[i];
    mean /= n;
    LD ss = 0;
    for (int i = 0; i < n; ++i)
        ss += (y[i] - mean) * (y[i] - mean);
    return static_cast<double>(ss / (n - 1));
}

// Reads v[0] first, so n must be at least 1; the callers have already found several distinct
// values.
double MinOf(const DataArray& v, int n)
{
    double m = v[0];
    for (int i = 1; i < n; ++i)
        if (v[i] < m)
            m = v[i];
    return m;
}

} // namespace

// The normal equations are formed on u = X' - min X' rather than on X' itself: with X' far
// from 0 compared with its spread (years, say), raw powers of X' lose every digit. The solved
// coefficients are moved back to the origin of X' in extended precision.

bool ReferencePairFit::FitQuadratic(int Formula)
{
    const int n = Count;
    if (!HasDistinct(XLin, n, 3))
        return false;
    // For years 2000 to 2010, u runs from 0 to 10 and its fourth power stays within 1e4, where
    // that of the year itself is about 1.6e13.
    const double shift = MinOf(XLin, n);
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
    for (int i = 0; i < n; ++i) {
        const LD u = static_cast<double>(XLin[i] - shift);
        const LD v = YLin[i];
        const LD u2 = u * u;
        s1 = static_cast<double>(s1 + u);
        s2 = static_cast<double>(s2 + u2);
        s3 = static_cast<double>(s3 + u2 * u);
        s4 = static_cast<double>(s4 + u2 * u2);
        t0 = static_cast<double>(t0 + v);
        t1 = static_cast<double>(t1 + u * v);
        t2 = static_cast<double>(t2 + u2 * v);
    }
    const LD N = n, S1 = s1, S2 = s2, S3 = s3, S4 = s4, T0 = t0, T1 = t1, T2 = t2;
    // Determinant of the matrix with rows (N, S1, S2), (S1, S2, S3), (S2, S3, S4); as, bs and cs
    // follow by Cramer's rule. For u = 0, 1, 2 the sums are 3, 3, 5, 9, 17 and the determinant is
    // 4.
    const double det = static_cast<double>(N * S2 * S4 - N * S3 * S3 + S1 * S2 * S3 - S1 * S1 * S4 + S1 * S2 * S3 -
                                           S2 * S2 * S2);
    if (det == 0)
        return false;
    const LD as = (T0 * S2 * S4 + S1 * S3 * T2 - S2 * S2 * T2 + S2 * S3 * T1 - S3 * S3 * T0 - S1 * S4 * T1) / det;
    const LD bs = (N * T1 * S4 - S2 * S2 * T1 + S2 * S3 * T0 - N * S3 * T2 + S1 * S2 * T2 - S1 * S4 * T0) / det;
    const LD cs = (N * S2 * T2 - S2 * S2 * T0 + S1 * S3 * T0 - S1 * S1 * T2 + S1 * S2 * T1 - N * S3 * T1) / det;
    const LD m = shift;
    // Expands as + bs (X' - m) + cs (X' - m)² in powers of X'. With 1, 2, 3 and m = 10, a = 1 - 20
    // + 300 = 281 and b = 2 - 60 = -58.
    const double a = static_cast<double>(as - bs * m + cs * m * m);
    const double b = static_cast<double>(bs - 2 * cs * m);
    const double c = static_cast<double>(cs);

    bool ok = true;
    double ss = 0;
    for (int i = 0; i < n; ++i) {
        const LD x = X[i];
        // Serves the formulas whose X' is x and whose inverse starts from the polynomial; 16 to 20
        // write out their own expressions.
        const LD q = (b * x + a) + c * x * x;
        LD f = 0;
        bool pointOk = true;
        switch (Formula) {
        case 12: f = q; break;
        case 13:
            // The positive root is taken, so an observed y of -3 fitted perfectly as 9 still
            // leaves a residual of -6.
            if (q <= 0) pointOk = false; else f = std::sqrt(q);
            break;
        case 14: f = q == 0 ? static_cast<LD>(1e15) : 1 / q; break;
        case 15: f = q == 0 ? x / static_cast<LD>(1e-15L) : x / q; break;
        case 16: f = a / x + b + c * x; break;
        case 17: {
            const LD e = (c * (x * x) + (b * x + a)) * kLn10;
            // The exponent was multiplied by ln 10, so the natural limit of 709 corresponds to a
            // decimal exponent of about 307.9.
            if (e > kExpLimit) pointOk = false; else f = std::exp(e);
            break;
        }
        case 18: {
            // The logarithm exists because FitFormula has refused x <= 0 for formulas 18 and 19
            // before coming here.
            const LD l = Lg(x);
            const LD e = (b * l + a + c * l * l) * kLn10;
            if (e > kExpLimit) pointOk = false; else f = std::exp(e);
            break;
        }
        case 19: {
            const LD l = Lg(x);
            f = (b * l + a) + c * l * l;
            break;
        }
        case 20: f = c / (x * x) + (b / x + a); break;
        }
        if (!pointOk) {
            ok = false;
            YCalc[i] = 0;
            continue;
        }
        YCalc[i] = static_cast<double>(f);
        const LD d = static_cast<LD>(Y[i]) - YCalc[i];
        ss = static_cast<double>(ss + d * d);
    }
    if (!ok)
        return false;
    const double s2v = static_cast<double>(static_cast<LD>(ss) / (n - 2));
    const double g = static_cast<double>(std::sqrt(static_cast<LD>(s2v)));
    const double v = VarianceOfY(Y, n);
    // The index below is the root of 1 - s2v / v, so v must not be zero nor s2v exceed it. With
    // s2v = 1 and v = 4 the index is about 0.866.
    if (v == 0 || s2v >= v)
        return false;
    CoefA[Formula] = a;
    CoefB[Formula] = b;
    CoefC[Formula] = c;
    CoefD[Formula] = 0;
    CorrR[Formula] = static_cast<double>(std::sqrt(1 - static_cast<LD>(s2v) / v));
    ErrG[Formula] = g;
    return true;
}

namespace {

// Whether v[0..n-1] holds at least `wanted` distinct values.
bool HasDistinct(const DataArray& v, int n, int wanted)
{
    // Room for four values, so wanted must not exceed 4. The search stops once enough are found:
    // 1, 1, 2 with wanted = 2 ends at the third value.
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

// One normal equation, a + b B + c C + d D = rhs, scaled so that the factor of a is 1. That factor
// is not stored, and subtracting two such rows removes a.
struct Row {
    LD b, c, d, rhs;
};

} // namespace

// Solves the four normal equations by elimination on shifted x. Unlike the quadratic fit, it stays
// valid when it explains no more than the mean of y; the correlation index is then reported as 0.
bool ReferencePairFit::FitCubic()
{
    const int n = Count;
    // Fewer than four distinct x leave the cubic undetermined; the elimination would divide
    // by a pivot that is zero only up to rounding and report nonsense.
    if (!HasDistinct(XLin, n, 4))
        return false;
    const double shift = MinOf(XLin, n);
    double p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
    for (int i = 0; i < n; ++i) {
        const LD u = static_cast<double>(XLin[i] - shift);
        const LD v = YLin[i];
        const LD u2 = u * u;
        const LD u3 = u2 * u;
        const LD u4 = u2 * u2;
        p1 = static_cast<double>(p1 + u);
        p2 = static_cast<double>(p2 + u2);
        p3 = static_cast<double>(p3 + u3);
        p4 = static_cast<double>(p4 + u4);
        p5 = static_cast<double>(p5 + u3 * u2);
        p6 = static_cast<double>(p6 + u2 * u4);
        q0 = static_cast<double>(q0 + v);
        q1 = static_cast<double>(q1 + v * u);
        q2 = static_cast<double>(q2 + u2 * v);
        q3 = static_cast<double>(q3 + u2 * (v * u));
    }
    const LD P0 = n, P1 = p1, P2 = p2, P3 = p3, P4 = p4, P5 = p5, P6 = p6;
    // Each equation is divided by its factor of a. The shift makes u >= 0 with some values above
    // 0, so these sums do not cancel: x = -2, -1, 1, 2 would sum to 0, but u = 0, 1, 3, 4 sums to
    // 8.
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
    // The divisor must be passed by value: callers pass a member of the same row, and the first
    // division turns that member into 1.
    auto divide = [](Row& r, LD by) {
        r.b /= by;
        r.c /= by;
        r.d /= by;
        r.rhs /= by;
    };
    // The order matters, since each row must subtract its neighbour before that neighbour changes.
    // This removes a from the first three rows; the next two rounds remove b from two rows and c
    // from r0.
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
    // Back substitution: r0 now holds only d, r1 gives c, r2 gives b, and r3, left untouched,
    // gives a.
    const LD ds = r0.rhs / r0.d;
    const LD cs = r1.rhs - ds * r1.d;
    const LD bs = (r2.rhs - ds * r2.d) - cs * r2.c;
    const LD as = ((r3.rhs - ds * r3.d) - cs * r3.c) - bs * r3.b;
    const LD m = shift;
    // Expands the cubic in x - m. With ds = 1, the other coefficients 0 and m = 2, (x - 2)³ gives
    // a = -8, b = 12, c = -6.
    const double a = static_cast<double>(as - bs * m + cs * m * m - ds * m * m * m);
    const double b = static_cast<double>(bs - 2 * cs * m + 3 * ds * m * m);
    const double c = static_cast<double>(cs - 3 * ds * m);
    const double d = static_cast<double>(ds);

    double ss = 0;
    for (int i = 0; i < n; ++i) {
        const LD x = X[i];
        const LD x2 = x * x;
        YCalc[i] = static_cast<double>((x2 * c + (b * x + a)) + x2 * (d * x));
        const LD e = static_cast<LD>(Y[i]) - YCalc[i];
        ss = static_cast<double>(ss + e * e);
    }
    const double s2v = static_cast<double>(static_cast<LD>(ss) / (n - 2));
    const double v = VarianceOfY(Y, n);
    CoefA[21] = a;
    CoefB[21] = b;
    CoefC[21] = c;
    CoefD[21] = d;
    CorrR[21] = (v == 0 || s2v >= v) ? 0.0 : static_cast<double>(std::sqrt(1 - static_cast<LD>(s2v) / v));
    ErrG[21] = static_cast<double>(std::sqrt(static_cast<LD>(s2v)));
    return true;
}
