#include "engine/Mathlib1.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/EngineTexts.h"
#include "engine/FloatScope.h"
#include "engine/PointLoops.h"

bool InputStarted = false;

namespace {

using fitrex::MessageButton;
using LD = long double;
using namespace fitrex::engine_texts;

// Statistics of one series as TStat::Calculate defines them: min/max from the first value,
// a Double sum in index order, SS of the deviations from the stored mean. Per-value terms and
// partial sums are Doubles (see the note on numbers in PairRegression.cpp).
struct SeriesStats {
    double mean, stdDev, minValue, maxValue;
};

// The statistics of K series of n values each, every one exactly as it is formed alone: the
// series only share the passes (so that their sums advance side by side).
template <std::size_t K>
std::array<SeriesStats, K> ComputeStats(const std::array<std::span<const double>, K>& v, int n)
{
    std::array<SeriesStats, K> s{};
    // The running values in locals (the loops over k unrolled), so that they stay in registers.
    double sum[K] = {}, ss[K] = {}, scale[K], low[K], high[K];
    for (std::size_t k = 0; k < K; ++k) {
        assert(n >= 2 && static_cast<size_t>(n) <= v[k].size());
        low[k] = high[k] = v[k][0];
    }
    for (int i = 0; i < n; ++i) {
#pragma GCC unroll 4
        for (std::size_t k = 0; k < K; ++k) {
            sum[k] += v[k][i];
            high[k] = std::max(v[k][i], high[k]);
            low[k] = std::min(v[k][i], low[k]);
        }
    }
    for (std::size_t k = 0; k < K; ++k) {
        s[k].maxValue = high[k];
        s[k].minValue = low[k];
        s[k].mean = sum[k] / n;
        // Deviations whose squares would underflow (data near 1e-200) are brought near 1 by a
        // power of 2 first, which changes no digit of the result; ordinary data are summed as
        // they are. (Squares that overflow stay a floating-point fault of the run.)
        const double largest = std::max(s[k].maxValue - s[k].mean, s[k].mean - s[k].minValue);
        scale[k] = largest > 0 && largest < 0x1p-400 ? std::ldexp(1.0, -std::ilogb(largest)) : 1;
    }
    for (int i = 0; i < n; ++i) {
#pragma GCC unroll 4
        for (std::size_t k = 0; k < K; ++k) {
            const double d = (v[k][i] - s[k].mean) * scale[k];
            ss[k] += d * d;
        }
    }
    for (std::size_t k = 0; k < K; ++k)
        s[k].stdDev = static_cast<double>(std::sqrt(static_cast<LD>(ss[k]) / (n - 1)) / scale[k]);
    return s;
}

SeriesStats ComputeStats(std::span<const double> v, int n) { return ComputeStats<1>({v}, n)[0]; }

// Whether the first n values are all the same.
bool IsConstant(std::span<const double> v, int n)
{
    for (int i = 1; i < n; ++i)
        if (v[i] != v[0])
            return false;
    return true;
}

// Pearson r of the first n values of a and b from the sums of their deviations from the
// means: real data have large means (measurements near 1e6, x = X1 + 273.15), where the plain
// S - n·mean·mean keeps none of the digits that matter. The sums are kept in extended
// precision: with at most 1001 terms, each adding at most 2^-64 of relative error, r then
// comes out within one rounding of its Double whatever n, which the collinearity tests of the
// plane models rely on. A result beyond +-1 is rounding (the points lie on a line): it is +-1.
LD CentredCorrelation(std::span<const double> a, std::span<const double> b, int n, double meanA, double meanB)
{
    LD sab = 0, saa = 0, sbb = 0;
    for (int i = 0; i < n; ++i) {
        const LD da = static_cast<LD>(a[i]) - meanA;
        const LD db = static_cast<LD>(b[i]) - meanB;
        sab += da * db;
        saa += da * da;
        sbb += db * db;
    }
    return std::clamp(sab / std::sqrt(saa * sbb), -1.0L, 1.0L);
}

// Whether `value`, a sum of products of correlations (1 - r², DetX, DetR), is 0 to within the
// rounding of the correlations that form it; `terms` is the sum of the magnitudes of its
// terms. A correlation from CentredCorrelation is off by at most 1.5 unit roundoffs
// u = 2^-53: its extended sums of at most 1001 terms add at most about 1u (n 2^-64 each, and
// |Σ da db| <= sqrt(Σ da² Σ db²)), its rounding to a Double at most u/2. The value's error is
// then at most the sum of its partial derivatives times 1.5u: for 1 - r² that is
// 2|r|·1.5u <= 3u·terms, for DetX at most about 2.5·1.5u·terms (the derivatives of DetX sum to
// at most 2.3 times its terms), for DetR at most about 3.5·1.5u·terms (a search over the
// correlations' cube finds the derivatives of DetR at most 3.49 times its terms); the Double
// roundings of DetR's four partial sums add at most 2u·terms. A tolerance of 16u·terms (8 ulps
// of 1 per unit of the terms) lies a factor of two to four above these bounds; a genuine
// 1 - r², DetX or DetR that small (|r| or R above 1 - 1e-14) would leave the coefficients
// noise anyway. So it is collinearity, or an exact plane, as a computed 0 is.
bool ZeroWithinRounding(LD value, LD terms)
{
    constexpr LD kRoundingOfCorrelations = 8 * static_cast<LD>(std::numeric_limits<double>::epsilon());
    return value <= kRoundingOfCorrelations * terms;
}

// A correlation formed from others (multiple or partial): a value beyond the bounds is
// rounding and counts as the bound.
LD Bounded(LD value, LD low, LD high) { return std::clamp(value, low, high); }

// The two passes of one autocorrelation lag k over v[0..n-1], alone: the plain sums of its
// parts v[0..m-1] and v[k..n-1], then the sums of their deviations from their means. The lags'
// blocks (PointLoops.h) form the same sums; these make them again where one of them faulted, so
// that the fault is raised by the lag and pass it belongs to.
void PartSums(const double* v, int n, int k, fitrex::engine::LagSums& s)
{
    const int m = n - k;
    s.sa = s.sb = 0;
    for (int j = 0; j < m; ++j) {
        s.sa += v[j];
        s.sb += v[k + j];
    }
}

void DeviationSums(const double* v, int n, int k, fitrex::engine::LagSums& s)
{
    const int m = n - k;
    const double ma = s.sa / m, mb = s.sb / m;
    s.saa = s.sbb = s.sab = 0;
    for (int j = 0; j < m; ++j) {
        const double da = v[j] - ma;
        const double db = v[k + j] - mb;
        s.saa += da * da;
        s.sbb += db * db;
        s.sab += da * db;
    }
}

} // namespace

bool fitrex::engine_texts::AcceptIndex(int index)
{
    if (index == 0)
        InputStarted = true;
    // A negative index would address memory outside the arrays; it is refused like an index
    // given before input started.
    if ((index != 0 && !InputStarted) || index < 0) {
        Warn(kStartAtZero);
        return false;
    }
    if (index >= kMaxPoints) {
        Warn(kOnly1000);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TStat

void TStat::Store(double mean, double stdDev, double minValue, double maxValue, int N)
{
    Mean = mean;
    StdDev = stdDev;
    Count = N;
    MinValue = minValue;
    MaxValue = maxValue;
}

bool TStat::Calculate(std::span<const double> Values, int N)
{
    if (N < 2) {
        Warn(kTooFewData);
        return false;
    }
    fitrex::FloatScope fp;
    const SeriesStats s = ComputeStats(Values, N);
    fp.ThrowIfFaulted();
    Store(s.mean, s.stdDev, s.minValue, s.maxValue, N);
    return true;
}

bool TStat::CalculateBoth(std::span<const double> A, std::span<const double> B, int N, TStat& ofA)
{
    if (N < 2)
        return false;
    fitrex::FloatScope fp;
    const std::array<SeriesStats, 2> s = ComputeStats<2>({A, B}, N);
    if (fp.Faulted()) {
        fp.Clear();
        return false;
    }
    ofA.Store(s[0].mean, s[0].stdDev, s[0].minValue, s[0].maxValue, N);
    Store(s[1].mean, s[1].stdDev, s[1].minValue, s[1].maxValue, N);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TFitrexBin

bool TFitrexBin::PutPoint(int Index, double y, double x1, double x2, double x3)
{
    if (!AcceptIndex(Index))
        return false;
    Y[Index] = y;
    X1[Index] = x1;
    X2[Index] = x2;
    X3[Index] = x3;
    Count = Index + 1;
    return true;
}

bool TFitrexBin::PairCorrelation(std::span<const double> A, std::span<const double> B, int N)
{
    if (N < 2) {
        Warn(kTooFewData);
        return false;
    }
    fitrex::FloatScope fp;
    const SeriesStats a = ComputeStats(A, N);
    fp.ThrowIfFaulted();
    PairMeanA = a.mean;
    PairStdDevA = a.stdDev;
    PairMaxA = a.maxValue;
    PairMinA = a.minValue;
    const SeriesStats b = ComputeStats(B, N);
    fp.ThrowIfFaulted();
    PairMeanB = b.mean;
    PairStdDevB = b.stdDev;
    PairMaxB = b.maxValue;
    PairMinB = b.minValue;
    // A series of one value has no correlation; its standard deviation comes out 0 only when
    // the value is a round number, so the values themselves are compared.
    if (PairStdDevA == 0 || PairStdDevB == 0 || IsConstant(A, N) || IsConstant(B, N))
        return false;
    const double r = static_cast<double>(CentredCorrelation(A, B, N, PairMeanA, PairMeanB));
    fp.ThrowIfFaulted();
    PairR = r;
    return true;
}

bool TFitrexBin::CorrelateColumns(std::span<const double> A, const char* nameA, std::span<const double> B,
                                  const char* nameB)
{
    if (PairCorrelation(A, B, Count))
        return true;
    if (Count >= 2) {
        if (IsConstant(A, Count))
            Warn(ConstantColumn(nameA));
        else if (IsConstant(B, Count))
            Warn(ConstantColumn(nameB));
    }
    return false;
}

// A result field takes its value only when computing it raised no floating-point fault:
// a fault ends the run with the field as it was.
namespace {
void StoreChecked(const fitrex::FloatScope& fp, double& field, LD value)
{
    const double v = static_cast<double>(value);
    fp.ThrowIfFaulted();
    field = v;
}
} // namespace

bool TFitrexBin::CalcTwo()
{
    const int n = Count;
    if (!CorrelateColumns(X1, "X1", X2, "X2"))
        return false;
    const LD r12 = PairR;
    MeanX1 = PairMeanA;
    StdDevX1 = PairStdDevA;
    MeanX2 = PairMeanB;
    StdDevX2 = PairStdDevB;
    if (!CorrelateColumns(Y, "Y", X2, "X2"))
        return false;
    const LD ry2 = PairR;
    if (!CorrelateColumns(Y, "Y", X1, "X1"))
        return false;
    const LD ry1 = PairR;
    const LD mY = PairMeanA;
    const LD sY = PairStdDevA;

    // Collinear arguments (X2 = c·X1 + d) have r12 = +-1, and Y that follows one argument
    // alone has ry = +-1; their 1 - r² come out 0 only up to rounding (X2 = X1 + 273.15), and
    // mean the same as 0.
    const double d = static_cast<double>(1 - r12 * r12);
    if (ZeroWithinRounding(d, 1 + r12 * r12)) {
        Warn(kFalseCorrelation);
        return false;
    }
    // Two points always lie on a plane with |r| = 1 and leave no degree of freedom for G:
    // the model has nothing to say about them.
    if (n == 2)
        return false;

    fitrex::FloatScope fp;
    const auto store = [&fp](double& field, LD value) { StoreChecked(fp, field, value); };
    const LD num = ry1 * ry1 + ry2 * ry2 - 2 * ry2 * ry1 * r12;
    store(MultiR, std::sqrt(Bounded(num / d, 0, 1)));

    const LD oneLessRy2 = 1 - ry2 * ry2;
    if (ZeroWithinRounding(oneLessRy2, 1 + ry2 * ry2)) {
        Warn(kFalseCorrelation);
        return false;
    }
    const double e1 = static_cast<double>(std::sqrt(oneLessRy2 * (1 - r12 * r12)));
    store(PartR1, Bounded((ry1 - ry2 * r12) / e1, -1, 1));
    const LD oneLessRy1 = 1 - ry1 * ry1;
    if (ZeroWithinRounding(oneLessRy1, 1 + ry1 * ry1)) {
        Warn(kFalseCorrelation);
        return false;
    }
    const double e2 = static_cast<double>(std::sqrt(oneLessRy1 * (1 - r12 * r12)));
    store(PartR2, Bounded((ry2 - ry1 * r12) / e2, -1, 1));

    store(CoefB1, (ry1 - ry2 * r12) * sY / ((1 - r12 * r12) * StdDevX1));
    store(CoefB2, (ry2 - ry1 * r12) * sY / ((1 - r12 * r12) * StdDevX2));
    store(CoefA, mY - static_cast<LD>(CoefB1) * MeanX1 - static_cast<LD>(CoefB2) * MeanX2);

    double ss = 0;
    for (int i = 0; i < n; ++i) {
        const LD e = Y[i] - ((static_cast<LD>(CoefB1) * X1[i] + CoefA) + static_cast<LD>(CoefB2) * X2[i]);
        ss = static_cast<double>(ss + e * e);
    }
    store(ErrG, std::sqrt(static_cast<LD>(ss) / (n - 2)));
    return true;
}

bool TFitrexBin::CalcThree()
{
    const int n = Count;
    if (!CorrelateColumns(X1, "X1", X2, "X2"))
        return false;
    const LD r12 = PairR;
    MeanX1 = PairMeanA;
    StdDevX1 = PairStdDevA;
    MeanX2 = PairMeanB;
    StdDevX2 = PairStdDevB;
    if (!CorrelateColumns(X1, "X1", X3, "X3"))
        return false;
    const LD r13 = PairR;
    MeanX3 = PairMeanB;
    StdDevX3 = PairStdDevB;
    if (!CorrelateColumns(X2, "X2", X3, "X3"))
        return false;
    const LD r23 = PairR;
    if (!CorrelateColumns(Y, "Y", X3, "X3"))
        return false;
    const LD ry3 = PairR;
    if (!CorrelateColumns(Y, "Y", X2, "X2"))
        return false;
    const LD ry2 = PairR;
    if (!CorrelateColumns(Y, "Y", X1, "X1"))
        return false;
    const LD ry1 = PairR;
    const LD mY = PairMeanA;
    const LD sY = PairStdDevA;

    const double w = static_cast<double>(1 - ry1 * ry1 - ry2 * ry2 - ry3 * ry3 - r12 * r12 - r13 * r13 - r23 * r23);
    const double v = static_cast<double>(w + ry1 * ry1 * r23 * r23 + r12 * r12 * ry3 * ry3 + ry2 * ry2 * r13 * r13);
    const double f = static_cast<double>(v + 2 * (r12 * r13 * r23 + r23 * ry3 * ry2 + ry1 * ry3 * r13 + ry1 * ry2 * r12));
    const double detR =
        static_cast<double>(f - 2 * (ry1 * ry3 * r12 * r23 + ry3 * ry2 * r12 * r13 + ry1 * ry2 * r13 * r23));
    const double detX = static_cast<double>(1 - r12 * r12 - r23 * r23 - r13 * r13 + 2 * r12 * r13 * r23);
    // Collinear arguments (X3 = X1 + X2, X2 = X1 + 0.5) make DetX 0, and Y lying exactly on
    // a plane of the arguments makes DetR 0; either comes out 0 only up to rounding, and is
    // taken as 0 within the rounding of the correlations that form it (ZeroWithinRounding).
    // Without that, whether an exact plane gets the message would depend on the last bits.
    const LD termsX = 1 + r12 * r12 + r23 * r23 + r13 * r13 + 2 * std::fabs(r12 * r13 * r23);
    const LD termsR = 1 + ry1 * ry1 + ry2 * ry2 + ry3 * ry3 + r12 * r12 + r13 * r13 + r23 * r23 +
                      ry1 * ry1 * r23 * r23 + r12 * r12 * ry3 * ry3 + ry2 * ry2 * r13 * r13 +
                      2 * (std::fabs(r12 * r13 * r23) + std::fabs(r23 * ry3 * ry2) + std::fabs(ry1 * ry3 * r13) +
                           std::fabs(ry1 * ry2 * r12)) +
                      2 * (std::fabs(ry1 * ry3 * r12 * r23) + std::fabs(ry3 * ry2 * r12 * r13) +
                           std::fabs(ry1 * ry2 * r13 * r23));
    if (ZeroWithinRounding(detX, termsX) || ZeroWithinRounding(detR, termsR)) {
        Warn(kFalseCorrelation);
        return false;
    }
    if (n == 2)
        return false; // see CalcTwo

    fitrex::FloatScope fp;
    const auto store = [&fp](double& field, LD value) { StoreChecked(fp, field, value); };
    // DetR/DetX is 1 - R^2; with R = 1 rounding can push the ratio just outside [0, 1].
    const LD ratio = static_cast<LD>(detR) / detX;
    store(MultiR, std::sqrt(Bounded(1 - ratio, 0, 1)));
    if (StdDevX1 == 0 || StdDevX2 == 0 || StdDevX3 == 0) {
        Warn(kFalseCorrelation);
        return false;
    }
    const double n1 = static_cast<double>((1 - r23 * r23) * ry1 - ry2 * r12 - ry3 * r13 + (ry2 * r13 + ry3 * r12) * r23);
    const double n2 = static_cast<double>((1 - r13 * r13) * ry2 - ry1 * r12 - ry3 * r23 + (ry1 * r23 + ry3 * r12) * r13);
    const double n3 = static_cast<double>((1 - r12 * r12) * ry3 - ry1 * r13 - ry2 * r23 + (ry1 * r23 + ry2 * r13) * r12);
    store(CoefB1, sY * n1 / StdDevX1 / detX);
    store(CoefB2, sY * n2 / StdDevX2 / detX);
    store(CoefB3, sY * n3 / StdDevX3 / detX);
    store(CoefA,
          mY - static_cast<LD>(CoefB1) * MeanX1 - static_cast<LD>(CoefB2) * MeanX2 - static_cast<LD>(CoefB3) * MeanX3);
    double ss = 0;
    for (int i = 0; i < n; ++i) {
        const LD e = Y[i] - (((static_cast<LD>(CoefB1) * X1[i] + CoefA) + static_cast<LD>(CoefB2) * X2[i]) +
                             static_cast<LD>(CoefB3) * X3[i]);
        ss = static_cast<double>(ss + e * e);
    }
    store(ErrG, std::sqrt(static_cast<LD>(ss) / (n - 2)));
    return true;
}

// ---------------------------------------------------------------------------------------------
// TAvtoFitrex

bool TAvtoFitrex::Calculate(std::span<const double> Values, int N)
{
    if (N < 5) {
        Warn(kTooFewData);
        return false;
    }
    if (N > 1000) {
        Warn(kOnly1000, MessageButton::Ok);
        N = 1000;
    }
    assert(static_cast<size_t>(N) <= Values.size());
    fitrex::FloatScope fp;
    double sum = 0;
    for (int i = 0; i < N; ++i)
        sum = static_cast<double>(sum + static_cast<LD>(Values[i]));
    const double mean = static_cast<double>(static_cast<LD>(sum) / N);
    fp.ThrowIfFaulted();
    Mean = mean;
    double ss = 0;
    for (int i = 0; i < N; ++i) {
        const LD d = static_cast<LD>(Values[i]) - Mean;
        ss = static_cast<double>(ss + d * d);
    }
    const double sd = static_cast<double>(std::sqrt(static_cast<LD>(ss) / (N - 1)));
    fp.ThrowIfFaulted();
    StdDev = sd;

    // A part of the series that takes one value gives Q = 0; its sums say so only when the
    // value is a round number. The first part, Values[0..m-1], is constant while m <= firstChange;
    // the second, Values[k..N-1], while k > lastChange.
    int firstChange = 1;
    while (firstChange < N && Values[firstChange] == Values[0])
        ++firstChange;
    int lastChange = N - 2;
    while (lastChange >= 0 && Values[lastChange] == Values[N - 1])
        --lastChange;
    // Each lag correlates its own two parts, Values[0..m-1] and Values[k..N-1], so it removes
    // the means of those parts: two passes per lag, the plain sums (their exact zero is the
    // "no data" case) and then the sums of deviations from the parts' means. A series with a
    // large mean (1e8 + a few units) keeps no digit in Saa - Sa²/m. The lags go through the
    // passes kLagBlock at a time (PointLoops.h), each sum exactly as a loop over its lag alone
    // forms it.
    using fitrex::engine::kLagBlock;
    std::array<double, 1000 + kLagBlock> series{}; // the series, then the zeros the blocks read
    std::copy(Values.begin(), Values.begin() + N, series.begin());
    const int lastLag = N - 4;
    for (int first = 1; first <= lastLag; first += kLagBlock) {
        const int count = std::min(kLagBlock, lastLag - first + 1);
        fitrex::engine::LagSums block[kLagBlock];
        fitrex::engine::LagBlockSums(series.data(), N, first, count, block);
        // A sum that is not finite raised a fault; the lag's passes are then made again alone,
        // so that the fault ends the run at that lag, as the lags before it are stored.
        if (fp.Faulted())
            fp.Clear();
        for (int l = 0; l < count; ++l) {
            const int k = first + l;
            const int m = N - k;
            fitrex::engine::LagSums s = block[l];
            if (!std::isfinite(s.sa) || !std::isfinite(s.sb)) {
                PartSums(Values.data(), N, k, s);
                fp.ThrowIfFaulted();
            }
            if (s.sa == 0 || s.sb == 0) {
                Warn(kNoData);
                return false;
            }
            if (!std::isfinite(s.saa) || !std::isfinite(s.sbb) || !std::isfinite(s.sab)) {
                DeviationSums(Values.data(), N, k, s);
                fp.ThrowIfFaulted();
            }
            // A constant part has Q = 0; its deviations from a rounded mean may leave a tiny
            // positive sum, so the values decide.
            const bool constantPart = m <= firstChange || k > lastChange;
            const LD qq = static_cast<LD>(s.saa) * s.sbb;
            const double q = qq > 0 && !constantPart ? static_cast<double>(std::sqrt(qq)) : 0.0;
            fp.ThrowIfFaulted();
            if (q == 0) {
                Warn(kNoData);
                return false;
            }
            // The Pearson r of the two parts; beyond +-1 only by rounding (a ramp correlates with
            // itself shifted at exactly 1), and then it is +-1 with an error of 0.
            const double r = static_cast<double>(std::clamp(static_cast<LD>(s.sab) / q, -1.0L, 1.0L));
            const double err = static_cast<double>((1 - static_cast<LD>(r) * r) / std::sqrt(static_cast<LD>(m - 1)));
            fp.ThrowIfFaulted();
            AutoR[k] = r;
            AutoErr[k] = err;
        }
    }
    AutoR[0] = 1;
    AutoErr[0] = 0;
    return true;
}
