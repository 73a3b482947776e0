// TFitrexOll: the 21 pair-regression formulas of the formula table (FormulaCatalogue.h).
//
// A run reads the table and nothing else about the formulas: each row's X' and Y', its family
// and its rules decide which columns are made, which sums are taken, which solver runs and which
// guards its fitted values meet. Its steps, the same for one formula as for all 21:
//  1. The sample statistics of y and x, then the zero guard (an observation of exactly 0 becomes
//     1e-15 for every formula).
//  2. The columns: every X' and Y' that a formula of the run uses, made once however many
//     formulas share it, with what the formulas read of it: the first observation outside the
//     transform's domain, whether it is finite, whether it takes more than one value, its sum;
//     for every X', t = (X' - origin)/scale, and for the X' of the parabolas and the cubic the
//     sums of the powers of t.
//  3. The sums of each formula over its two columns: a line's centred sums, a polynomial's
//     Σ t^j (Y' - mean Y').
//  4. For each formula: its checks and solver, its residuals with their sum of squares, the
//     solution again in extended precision where Doubles could not hold it, its R and G.
// Steps 2 and 3 run before any formula is solved, and a floating-point fault in them shows as an
// infinity or a NaN in what they made: it fails every formula that reads that, and only those.
// The loops over the observations are PointLoops.h's (Highway, for the processor at hand).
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
//    decades), where X' lies far from 0 against its spread (the reported A..D in raw powers
//    would lose their last digits: years, Julian days), and where there are only as many points
//    as coefficients, the least squares are solved by Householder QR in extended precision
//    instead (PolynomialQr.h), which is stable for rows and columns of very different size.
//  - Fitted values: in Doubles from the form, the residual of a formula fitted in y itself
//    formed from the centred form ((y - mean y) - (ŷ - mean y)), where no digit cancels. Where
//    the residuals are so small against y that the rounding of Doubles could show (a ŷ near 1e9
//    with residuals near 1, a parabola with R² = 0.9999999), the formula is solved again by the
//    QR, which forms its residuals in extended precision too.
//  - The linearised data: ln and exp of the transforms come from the C library (correctly
//    rounded but for rare cases), as every other reader of the table forms them: an ulp there
//    would be an error in the data the fit sees. The exponentials of the fitted values are
//    Highway's (within 1 ulp, below the rounding that the exponent itself carries).
//  - Sums: each is 8 partial sums in a fixed order (PointLoops.h), the same bits on every
//    processor.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/EngineTexts.h"
#include "engine/FittedForm.h"
#include "engine/FloatScope.h"
#include "engine/FormulaCatalogue.h"
#include "engine/Mathlib1.h"
#include "engine/PointLoops.h"
#include "engine/PolynomialQr.h"

namespace {

using LD = long double;
using fitrex::FitCause;
using fitrex::FittedForm;
using fitrex::engine::Column;
using fitrex::engine_texts::Warn;

using namespace fitrex::catalogue;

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

// The first observation of v[0..n-1] outside the domain; -1 where there is none. low and high
// are the smallest and largest of v, which mostly answer it.
int FirstOutside(Domain domain, const double* v, int n, double low, double high)
{
    if (InDomain(domain, low) && InDomain(domain, high))
        return -1;
    for (int i = 0; i < n; ++i)
        if (!InDomain(domain, v[i]))
            return i;
    return -1;
}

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

// The normal equations' coefficients are good to about 2^-40 (above); the reported A..D, their
// expansion in raw powers of X', multiply that by the amplification of the expansion. Above 2^6
// (x from 1 to 10 stays below it; years, Julian days and x = 1e7 + i lie far above) A..D would
// keep fewer than about 15 digits, and the QR in extended precision gives them correctly rounded.
constexpr double kRawPowersAmplificationLimit = 0x1p6;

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

// What a run knows of one X' or Y' column.
struct ColumnFacts {
    bool used = false;     // a formula of the run reads it
    int firstOutside = -1; // the first observation outside the transform's domain; -1 where none
    const double* v = nullptr; // the values (a work-area column), made where the domain holds
    bool finite = false;       // its sum is finite: no value is an infinity or a NaN
    bool constant = false;     // it takes a single value
    double sum = 0;
};

// What the solvers found, per formula.
struct Solution {
    bool solved = false;
    bool extended = false; // the residuals are formed in extended precision
    fitrex::engine::CentredSums line{}; // a line's Σ dX'², Σ dY'², Σ dX' dY'
    double moments[4] = {};             // a polynomial's Σ t^j (Y' - mean Y')
    FittedForm form;
    double c[4] = {};      // the form's coefficients as Doubles, for the Double fitted values
    double a = 0, b = 0;   // lines: a and b of Y' = a + b X' (formulas 6-8: a before exp)
    double expGuard = 0;   // Y' = ln y: LineExponentGuard(a)
    std::array<LD, 4> raw{}; // a, b, c, d in raw powers of X' (formulas 6-8: a, before exp)
    double r = 0;            // Pearson r of the two-coefficient family
    LD ss = 0;               // Σ(y - ŷ)²
};

} // namespace

// The columns a run fills, and the residuals of every formula. Allocated by the object's first
// Fit and reused.
struct TFitrexOll::WorkArea {
    Column x, y; // the zero-guarded observations
    Column xPrime[kXKinds], yPrime[kYKinds];
    Column t[kXKinds];
    Column residual[kFormulaSlots];
    long double fitted[kMaxPoints]; // linearised fitted values of the QR path
    fitrex::engine::PolynomialQr qr;
};

// Everything else a run computes once and every formula reads, and what each formula found.
struct TFitrexOll::RunState {
    int n = 0;
    ColumnFacts x[kXKinds], y[kYKinds];
    // t = (X' - origin)/scale per X', and Σ t^j (sumT[k][0] = n) up to the highest power a
    // polynomial of the run needs (6 for the cubic).
    double origin[kXKinds] = {}, scale[kXKinds] = {};
    double sumT[kXKinds][7] = {};
    LD varianceY = 0;  // sample variance of the observed y (correlation index)
    double yScale = 1; // residuals are squared times this (SquareSafeScale of y)
    LD sumY2 = 0;      // Σ(y·yScale)²
    Solution solution[kFormulaSlots];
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

bool TFitrexOll::Fail(int Formula, FitCause cause, int observation)
{
    fitrex::FitFailure& f = Failure[Formula];
    if (f.cause == FitCause::None)
        f = {cause, observation + 1};
    return false;
}

bool TFitrexOll::Fit(int Formula)
{
    using namespace fitrex::engine_texts;
    // A negative formula number is outside the interface; it is refused like one above 21.
    if (Formula > kFormulaCount || Formula < 0) {
        Warn(kOnly21);
        return false;
    }
    Failure.fill({});
    if (Count < 3) {
        for (int k = 1; k <= kFormulaCount; ++k)
            Fail(k, FitCause::TooFewData);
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
    // The statistics of y and x in one pass over both; where that raised a fault, one by one, so
    // that the fault ends the run where it lies.
    TStat ofY;
    if (CalculateBoth(Y, X, n, ofY)) {
        MeanY = ofY.Mean;
        StdDevY = ofY.StdDev;
        MinY = ofY.MinValue;
        MaxY = ofY.MaxValue;
    } else {
        if (!Calculate(Y, n))
            return false;
        MeanY = Mean;
        StdDevY = StdDev;
        MinY = MinValue;
        MaxY = MaxValue;
        if (!Calculate(X, n))
            return false;
    }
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
    const int last = Formula == 0 ? kFormulaCount : Formula;
    {
        // A formula whose arithmetic divides by zero, overflows or meets an invalid operation
        // anywhere (cases that no domain condition covers) fails like any other failed
        // formula; the shared values show such faults as infinities or NaNs, which fail every
        // formula that uses them. Flags are cleared only when raised: clearing costs more than
        // a formula's solver.
        fitrex::FloatScope fp;
        PrepareColumns(run, first, last);
        PrepareSums(run, first, last);
        fp.Clear();
        for (int k = first; k <= last; ++k) {
            bool ok = FitFormula(k);
            if (fp.Faulted()) {
                ok = Fail(k, FitCause::Overflow);
                fp.Clear();
            }
            run.solution[k].solved = ok;
        }
        // A fault in the fitted values shows in the sums of squares, which Finish checks.
        for (int k = first; k <= last; ++k)
            if (run.solution[k].solved && !run.solution[k].extended)
                run.solution[k].solved = EvaluateFormula(k);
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
                BlameGuardedZero(k);
                if (Formula != 0)
                    result = false;
            }
        }
        // The scratch arrays keep the values of the last formula fitted.
        const FormulaRow& row = FormulaOf(last);
        const double* xPrime = run.x[row.x].v;
        const double* yPrime = run.y[row.y].v;
        const double* residual = Work_->residual[last].data();
        for (int i = 0; i < n; ++i) {
            XLin[i] = xPrime ? xPrime[i] : 0;
            YLin[i] = yPrime ? yPrime[i] : 0;
            YCalc[i] = Valid[last] ? Y[i] - residual[i] : 0;
        }
        fp.Clear();
    }
    Run_ = nullptr;
    for (int k = 1; k <= kFormulaCount; ++k) {
        if (!Valid[k]) {
            CoefA[k] = CoefB[k] = CoefC[k] = CoefD[k] = CorrR[k] = ErrG[k] = 0;
            Form[k] = {};
        }
    }
    return result;
}

namespace {

void DescribeColumn(ColumnFacts& c, int n)
{
    c.sum = fitrex::engine::SumOf(c.v, n);
    c.finite = std::isfinite(c.sum);
    c.constant = !HasDistinct(c.v, n, 2);
}

} // namespace

void TFitrexOll::PrepareColumns(RunState& run, int first, int last)
{
    using fitrex::engine::PadColumn;
    WorkArea& w = *Work_;
    const int n = Count;
    run.n = n;
    std::copy(X.begin(), X.begin() + n, w.x.data());
    std::copy(Y.begin(), Y.begin() + n, w.y.data());
    PadColumn(w.x, n);
    PadColumn(w.y, n);
    int highestPower[kXKinds] = {};
    run.y[kY].used = true; // the observed y's variance is every run's
    for (int k = first; k <= last; ++k) {
        const FormulaRow& f = FormulaOf(k);
        run.x[f.x].used = run.y[f.y].used = true;
        highestPower[f.x] = std::max(highestPower[f.x], 2 * (f.CoefficientCount() - 1));
    }
    // ln x and ln y first: lg x and lg y are made from them.
    static constexpr XKind kXOrder[] = {kX, kLnX, kLgX, kInvX, kExpNegX};
    static constexpr YKind kYOrder[] = {kY, kLnY, kLgY, kInvY, kXOverY, kYOverX, kYSquared, kXTimesY};
    double xLow, xHigh, yLow, yHigh;
    fitrex::engine::RangeOf(w.x.data(), n, &xLow, &xHigh);
    fitrex::engine::RangeOf(w.y.data(), n, &yLow, &yHigh);
    for (XKind kind : kXOrder) {
        ColumnFacts& c = run.x[kind];
        c.firstOutside = FirstOutside(DomainOf(kind), w.x.data(), n, xLow, xHigh);
        const bool lnNeeded = kind == kLnX && run.x[kLgX].used;
        if ((!c.used && !lnNeeded) || c.firstOutside >= 0)
            continue;
        if (kind == kX) {
            c.v = w.x.data();
        } else {
            fitrex::engine::LinearisedXColumn(kind, w.x.data(), w.xPrime[kLnX].data(), n, w.xPrime[kind].data());
            c.v = w.xPrime[kind].data();
        }
        DescribeColumn(c, n);
    }
    for (YKind kind : kYOrder) {
        ColumnFacts& c = run.y[kind];
        c.firstOutside = FirstOutside(DomainOf(kind), w.y.data(), n, yLow, yHigh);
        const bool lnNeeded = kind == kLnY && run.y[kLgY].used;
        if ((!c.used && !lnNeeded) || c.firstOutside >= 0)
            continue;
        if (kind == kY) {
            c.v = w.y.data();
        } else {
            fitrex::engine::LinearisedYColumn(kind, w.x.data(), w.y.data(), w.yPrime[kLnY].data(), n,
                                              w.yPrime[kind].data());
            c.v = w.yPrime[kind].data();
        }
        DescribeColumn(c, n);
    }

    // t = (X' - origin)/scale for every X', the origin in the middle of the range of X' and the
    // scale the power of 2 at least half of it: t lies within [-1, 1], and multiplying by the
    // scale's inverse adds no rounding.
    for (int k = 0; k < kXKinds; ++k) {
        const double* v = run.x[k].v;
        if (!run.x[k].used || !v)
            continue;
        double low, high;
        fitrex::engine::RangeOf(v, n, &low, &high);
        const double halfRange = (high - low) / 2;
        run.origin[k] = low + halfRange;
        run.scale[k] = PowerOfTwoAtLeast(halfRange);
        Column& t = w.t[k];
        fitrex::engine::ScaledDeviations(v, run.origin[k], 1 / run.scale[k], n, t.data());
        if (highestPower[k] > 2) {
            run.sumT[k][0] = n;
            fitrex::engine::PowerSums(t.data(), n, highestPower[k], run.sumT[k] + 1);
        }
    }

    // The observed y's variance (for the correlation index) and Σ y² (for the check of the
    // residuals' rounding), from deviations scaled before squaring where the squares would
    // leave the range of a Double.
    const double* y = w.y.data();
    const double meanY = run.y[kY].sum / n;
    run.yScale = SquareSafeScale(std::max(std::fabs(MinY), std::fabs(MaxY)));
    LD cyy = fitrex::engine::CentredSumsOf(y, meanY, 1, y, meanY, 1, n).aa;
    if (!SquaresInRange(static_cast<double>(cyy)) || run.yScale != 1) {
        const double scaleY = SquareSafeScale(std::max(std::fabs(MinY - MeanY), std::fabs(MaxY - MeanY)));
        cyy = fitrex::engine::CentredSumsOf(y, meanY, scaleY, y, meanY, scaleY, n).aa /
              (static_cast<LD>(scaleY) * scaleY);
    }
    // A constant y has no variance, whatever the rounding of its sums says.
    run.varianceY = run.y[kY].constant ? 0 : cyy / (n - 1);
    run.sumY2 = fitrex::engine::SumOfScaledSquares(y, run.yScale, n);
}

// Each formula's sums over its X' and Y': for a line the sums of deviations from the means
// (any value near the mean would do as the centre: an error in it enters the sums only squared,
// so the Double means serve), for a polynomial Σ t^j (Y' - mean Y').
void TFitrexOll::PrepareSums(RunState& run, int first, int last)
{
    const int n = Count;
    for (int k = first; k <= last; ++k) {
        const FormulaRow& f = FormulaOf(k);
        const ColumnFacts& x = run.x[f.x];
        const ColumnFacts& y = run.y[f.y];
        if (!x.v || !y.v)
            continue; // outside a domain: the formula reads no sum
        Solution& s = run.solution[k];
        if (f.family == Family::Line)
            s.line = fitrex::engine::CentredSumsOf(x.v, x.sum / n, 1, y.v, y.sum / n, 1, n);
        else
            fitrex::engine::MomentSums(Work_->t[f.x].data(), y.v, y.sum / n, n, f.CoefficientCount(), s.moments);
    }
}

bool TFitrexOll::FitFormula(int Formula)
{
    const RunState& run = *Run_;
    const FormulaRow& f = FormulaOf(Formula);
    const ColumnFacts& x = run.x[f.x];
    const ColumnFacts& y = run.y[f.y];
    // The domains, observation by observation: the first one outside either names the cause.
    if (x.firstOutside >= 0 && (y.firstOutside < 0 || x.firstOutside <= y.firstOutside))
        return Fail(Formula, DomainOf(f.x) == Domain::Positive ? FitCause::XNotPositive : FitCause::XAboveExpLimit,
                    x.firstOutside);
    if (y.firstOutside >= 0)
        return Fail(Formula, FitCause::YNotPositive, y.firstOutside);
    if (!x.finite || !y.finite)
        return Fail(Formula, FitCause::Overflow);
    // X' or Y' of one value: a line or a correlation with it is undefined (as for Qx = 0 or
    // Qy = 0); fewer than p distinct X' leave a polynomial undetermined.
    if (x.constant)
        return Fail(Formula, FitCause::XConstant);
    if (f.family == Family::Line)
        return y.constant ? Fail(Formula, FitCause::YConstant) : FitLinear(Formula);
    if (!HasDistinct(x.v, Count, f.CoefficientCount()))
        return Fail(Formula, FitCause::Singular);
    return FitPolynomial(Formula);
}

namespace {

// Σ(a - mean a)², Σ(b - mean b)² and Σ(a - mean a)(b - mean b) from deviations scaled by
// powers of 2 before they are multiplied, for sums whose squares leave the range of a Double;
// in extended precision, which holds them.
struct ExtendedCentredSums {
    LD aa, bb, ab;
};

ExtendedCentredSums ScaledCentredSums(const double* a, const double* b, int n, double meanA, double meanB)
{
    double maxA = 0, maxB = 0;
    for (int i = 0; i < n; ++i) {
        maxA = std::max(maxA, std::fabs(a[i] - meanA));
        maxB = std::max(maxB, std::fabs(b[i] - meanB));
    }
    const double scaleA = 1 / PowerOfTwoAtLeast(maxA), scaleB = 1 / PowerOfTwoAtLeast(maxB);
    const auto s = fitrex::engine::CentredSumsOf(a, meanA, scaleA, b, meanB, scaleB, n);
    const LD sa = scaleA, sb = scaleB;
    return {s.aa / (sa * sa), s.bb / (sb * sb), s.ab / (sa * sb)};
}

} // namespace

bool TFitrexOll::FitLinear(int Formula)
{
    RunState& run = *Run_;
    const int n = Count;
    const FormulaRow& row = FormulaOf(Formula);
    const ColumnFacts& x = run.x[row.x];
    const ColumnFacts& y = run.y[row.y];
    Solution& s = run.solution[Formula];
    const double sx = x.sum, sy = y.sum;
    ExtendedCentredSums c{s.line.aa, s.line.bb, s.line.ab};
    if (!SquaresInRange(s.line.aa) || !SquaresInRange(s.line.bb))
        c = ScaledCentredSums(x.v, y.v, n, sx / n, sy / n);
    if (!std::isfinite(c.aa) || !std::isfinite(c.bb) || !std::isfinite(c.ab))
        return Fail(Formula, FitCause::Overflow);
    if (c.aa <= 0)
        return Fail(Formula, FitCause::XConstant);
    if (c.bb <= 0)
        return Fail(Formula, FitCause::YConstant);
    // The Pearson r of X' and Y' lies in [-1, 1]; beyond that only by rounding, when the
    // points lie on a line, and then it is +-1.
    const LD r = std::clamp(c.ab / std::sqrt(c.aa * c.bb), -1.0L, 1.0L);
    const double b = static_cast<double>(c.ab / c.aa);
    // The intercept from the means, in extended precision: a = mean Y' - b mean X'.
    const LD meanX = static_cast<LD>(sx) / n, meanY = static_cast<LD>(sy) / n;
    const double a = static_cast<double>(meanY - static_cast<LD>(b) * meanX);
    if (!AllFinite({a, b}))
        return Fail(Formula, FitCause::Overflow);
    s.a = a;
    s.b = b;
    s.r = static_cast<double>(r);
    s.raw = {a, b, 0, 0};
    // The same line about the origin of t: Y' = mean Y' + b (X' - mean X').
    FittedForm& f = s.form;
    f.XOrigin = run.origin[row.x];
    f.XScale = run.scale[row.x];
    f.YOrigin = sy / n;
    f.Coef = {(meanY - f.YOrigin) + static_cast<LD>(b) * (f.XOrigin - meanX), static_cast<LD>(b) * f.XScale, 0, 0};
    for (int j = 0; j < 2; ++j)
        s.c[j] = static_cast<double>(f.Coef[j]);
    if (row.Has(kDividesByA) && a == 0)
        return Fail(Formula, FitCause::DivisionByZero);
    if (row.y == kLnY)
        s.expGuard = LineExponentGuard(a);
    return AllFinite({s.c[0], s.c[1]}) || Fail(Formula, FitCause::Overflow);
}

namespace {

// The normal equations G c = T (p x p, symmetric positive definite) by Cholesky in extended
// precision; false when G is not positive definite within rounding or its condition number
// (1-norm, from its inverse) is above the limit. The condition number is only compared with a
// power of 2: its inverse is formed in Doubles.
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
    // L Lᵀ out = rhs, by forward and back substitution.
    const auto solve = [&](const auto& factor, const auto* rhs, auto* out) {
        using Number = std::remove_cvref_t<decltype(*out)>;
        Number z[4];
        for (int i = 0; i < p; ++i) {
            Number e = rhs[i];
            for (int k = 0; k < i; ++k)
                e -= factor[i][k] * z[k];
            z[i] = e / factor[i][i];
        }
        for (int i = p - 1; i >= 0; --i) {
            Number e = z[i];
            for (int k = i + 1; k < p; ++k)
                e -= factor[k][i] * out[k];
            out[i] = e / factor[i][i];
        }
    };
    double factor[4][4];
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            factor[i][j] = static_cast<double>(L[i][j]);
    double normG = 0, normInverse = 0;
    for (int j = 0; j < p; ++j) {
        double unit[4] = {0, 0, 0, 0}, column[4];
        unit[j] = 1;
        solve(factor, unit, column);
        double sumG = 0, sumInverse = 0;
        for (int i = 0; i < p; ++i) {
            sumG += static_cast<double>(std::fabs(G[i][j]));
            sumInverse += std::fabs(column[i]);
        }
        normG = std::max(normG, sumG);
        normInverse = std::max(normInverse, sumInverse);
    }
    if (!(normG * normInverse <= static_cast<double>(kNormalEquationsConditionLimit)))
        return false;
    solve(L, T, c);
    return true;
}

// The form's coefficients as Doubles and in raw powers; whether all of them are finite.
bool FinishForm(Solution& s)
{
    for (int j = 0; j < 4; ++j)
        s.c[j] = static_cast<double>(s.form.Coef[j]);
    s.raw = FormRawPowers(s.form);
    return AllFinite({s.c[0], s.c[1], s.c[2], s.c[3], static_cast<double>(s.raw[0]), static_cast<double>(s.raw[1]),
                      static_cast<double>(s.raw[2]), static_cast<double>(s.raw[3])});
}

} // namespace

// The three- and four-coefficient families: the normal equations in t where they keep the
// digits, else (and with only as many points as coefficients) the QR.
bool TFitrexOll::FitPolynomial(int Formula)
{
    RunState& run = *Run_;
    const int n = Count;
    const FormulaRow& row = FormulaOf(Formula);
    const int p = row.CoefficientCount();
    const double* sums = run.sumT[row.x];
    Solution& s = run.solution[Formula];
    for (int j = 0; j < 2 * p - 1; ++j)
        if (!std::isfinite(sums[j]))
            return Fail(Formula, FitCause::Overflow);
    for (int j = 0; j < p; ++j)
        if (!std::isfinite(s.moments[j]))
            return Fail(Formula, FitCause::Overflow);
    FittedForm& f = s.form;
    f.YOrigin = run.y[row.y].sum / n;
    if (!std::isfinite(f.YOrigin))
        return Fail(Formula, FitCause::Overflow);
    LD G[4][4] = {}, T[4] = {}, c[4] = {};
    for (int i = 0; i < p; ++i) {
        T[i] = s.moments[i];
        for (int j = 0; j < p; ++j)
            G[i][j] = sums[i + j];
    }
    // Raw powers of an X' far from 0 against its spread amplify the form's rounding by about
    // (1 + |origin|/scale)^degree: where that would leave A..D without their last digits, the
    // QR in extended precision solves instead.
    const double amplification = std::pow(1 + std::fabs(run.origin[row.x]) / run.scale[row.x], p - 1);
    if (n == p || amplification > kRawPowersAmplificationLimit || !SolveNormalEquations(p, G, T, c))
        return SolveByQr(Formula);
    f.XOrigin = run.origin[row.x];
    f.XScale = run.scale[row.x];
    f.Coef = {c[0], c[1], c[2], c[3]};
    return FinishForm(s) || Fail(Formula, FitCause::Overflow);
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
    const FormulaRow& row = FormulaOf(Formula);
    const double* xPrime = run.x[row.x].v;
    Solution& s = run.solution[Formula];
    FittedForm& f = s.form;
    fitrex::engine::PolynomialQr& qr = Work_->qr;
    f.XOrigin = *std::min_element(xPrime, xPrime + n);
    f.XScale = 1;
    f.YOrigin = run.y[row.y].sum / n;
    if (!std::isfinite(f.YOrigin))
        return Fail(Formula, FitCause::Overflow);
    if (!qr.Factorise(xPrime, n, row.CoefficientCount(), f.XOrigin))
        return Fail(Formula, FitCause::Singular); // singular within rounding
    qr.Solve(run.y[row.y].v, f.YOrigin, f.Coef, Work_->fitted);
    if (!FinishForm(s))
        return Fail(Formula, FitCause::Overflow);
    if (row.family == Family::Line) {
        s.a = static_cast<double>(s.raw[0]);
        s.b = static_cast<double>(s.raw[1]);
        if (row.Has(kDividesByA) && s.a == 0)
            return Fail(Formula, FitCause::DivisionByZero);
        if (row.y == kLnY)
            s.expGuard = LineExponentGuard(s.a);
    }
    return ResidualsFromFitted(Formula, Work_->fitted);
}

// Formula k's residuals into its column of the work area, in Doubles, with their sum of
// squares; false when an observation breaks a guard of the fitted value.
bool TFitrexOll::EvaluateFormula(int Formula)
{
    RunState& run = *Run_;
    Solution& s = run.solution[Formula];
    const FormulaRow& row = FormulaOf(Formula);
    fitrex::engine::ResidualJob job;
    job.y = row.y;
    job.degree = row.CoefficientCount() - 1;
    job.zeroDenominatorTakesSubstitute = row.Has(kZeroDenominatorTakesSubstitute);
    std::copy(s.c, s.c + 4, job.c);
    job.origin = s.form.YOrigin;
    job.t = Work_->t[row.x].data();
    job.x = Work_->x.data();
    job.xPrime = run.x[row.x].v;
    job.yObserved = Work_->y.data();
    job.b = s.b;
    job.expGuard = s.expGuard;
    job.scale = run.yScale;
    job.n = Count;
    job.r = Work_->residual[Formula].data();
    const fitrex::engine::ResidualSums sums = fitrex::engine::Residuals(job);
    if (sums.firstViolation >= 0) {
        if (row.y == kYSquared)
            return Fail(Formula, FitCause::FittedSquareNotPositive, sums.firstViolation);
        return Fail(Formula, FitCause::Overflow); // an exponent beyond the range
    }
    const LD scale = run.yScale;
    s.ss = sums.sumOfSquares / (scale * scale);
    return true;
}

// Whether formula k, solved and evaluated in Doubles, is to be solved again by the QR (see
// kTransformedResidualsLimit).
bool TFitrexOll::NeedsExtendedPrecision(int Formula) const
{
    const RunState& run = *Run_;
    const Solution& s = run.solution[Formula];
    const FormulaRow& row = FormulaOf(Formula);
    const LD scale = run.yScale;
    const LD ss = s.ss * scale * scale;
    if (row.FitIsLeastSquaresInY()) {
        const LD sst = run.varianceY * (Count - 1) * scale * scale;
        return row.family != Family::Line && (!(ss > 0) || std::sqrt(sst / ss) > kPolynomialResidualsLimit);
    }
    // The exponent's size multiplies the rounding of an exponential.
    LD amplification = 1;
    if (row.y == kLnY || row.y == kLgY) {
        LD size = std::fabs(s.form.YOrigin);
        for (LD c : s.form.Coef)
            size += std::fabs(c);
        amplification += row.y == kLgY ? size * kLn10 : size;
    }
    return !(ss > 0) || std::sqrt(run.sumY2 / ss) * amplification > kTransformedResidualsLimit;
}

// The residuals and their sum of squares, in extended precision, from the linearised fitted
// values q[i]; false where a guard of the fitted value fails.
bool TFitrexOll::ResidualsFromFitted(int Formula, const long double* q)
{
    Solution& s = Run_->solution[Formula];
    const FormulaRow& row = FormulaOf(Formula);
    const double* xPrime = Run_->x[row.x].v;
    double* r = Work_->residual[Formula].data();
    LD ss = 0;
    for (int i = 0; i < Count; ++i) {
        if (row.y == kLnY && !LineExponentInRange(s.b * xPrime[i], s.expGuard))
            return Fail(Formula, FitCause::Overflow);
        if (row.y == kLgY && !LgExponentInRange(static_cast<double>(q[i] * kLn10)))
            return Fail(Formula, FitCause::Overflow);
        if (row.y == kYSquared && !(q[i] > 0))
            return Fail(Formula, FitCause::FittedSquareNotPositive, i);
        const LD d = Y[i] - FittedFromLinearised<LD>(Formula, q[i], X[i]);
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
    const FormulaRow& row = FormulaOf(Formula);
    const int n = Count;
    const LD s2 = s.ss / (n - 2);
    const double g = static_cast<double>(std::sqrt(s2));
    if (!std::isfinite(s.ss) || !std::isfinite(g))
        return Fail(Formula, FitCause::Overflow);
    Form[Formula] = s.form;
    if (row.family == Family::Line) {
        double coefA = s.a;
        if (row.ReportsExpOfIntercept()) {
            if (s.a > kExpLimit)
                return Fail(Formula, FitCause::Overflow);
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
    // The cubic has no such condition: without an index its R is 0.
    const LD var = Run_->varianceY;
    const bool noIndex = var == 0 || s2 >= var;
    if (row.family == Family::Parabola && noIndex)
        return Fail(Formula, var == 0 ? FitCause::ConstantY : FitCause::WorseThanMean);
    CoefA[Formula] = static_cast<double>(s.raw[0]);
    CoefB[Formula] = static_cast<double>(s.raw[1]);
    CoefC[Formula] = static_cast<double>(s.raw[2]);
    CoefD[Formula] = row.family == Family::Cubic ? static_cast<double>(s.raw[3]) : 0;
    CorrR[Formula] = noIndex ? 0.0 : static_cast<double>(std::sqrt(1 - s2 / var));
    ErrG[Formula] = g;
    return true;
}

// A formula that failed for a reason not in the data themselves, where a zero that the guard
// made 1e-15 enters its reciprocals or logarithms: that zero is named as the cause.
void TFitrexOll::BlameGuardedZero(int Formula)
{
    fitrex::FitFailure& failure = Failure[Formula];
    if (fitrex::IsDataOwnCause(failure.cause))
        return;
    const FormulaRow& row = FormulaOf(Formula);
    const auto firstGuarded = [&](const DataArray& v) {
        const auto at = std::find(v.begin(), v.begin() + Count, kZeroSubstitute);
        return at == v.begin() + Count ? -1 : static_cast<int>(at - v.begin());
    };
    if (const int i = row.ZeroXBreaks() ? firstGuarded(X) : -1; i >= 0)
        failure = {FitCause::ZeroX, i + 1};
    else if (const int j = row.ZeroYBreaks() ? firstGuarded(Y) : -1; j >= 0)
        failure = {FitCause::ZeroY, j + 1};
}
