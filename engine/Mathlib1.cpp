#include "engine/Mathlib1.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/EngineTexts.h"
#include "engine/FloatScope.h"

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

SeriesStats ComputeStats(std::span<const double> v, int n)
{
    assert(n >= 2 && static_cast<size_t>(n) <= v.size());
    SeriesStats s{};
    s.maxValue = v[0];
    s.minValue = v[0];
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += v[i];
        s.maxValue = std::max(v[i], s.maxValue);
        s.minValue = std::min(v[i], s.minValue);
    }
    s.mean = sum / n;
    double ss = 0;
    for (int i = 0; i < n; ++i) {
        const double d = v[i] - s.mean;
        ss += d * d;
    }
    s.stdDev = static_cast<double>(std::sqrt(static_cast<LD>(ss) / (n - 1)));
    return s;
}

// Whether the first n values are all the same.
bool IsConstant(std::span<const double> v, int n)
{
    for (int i = 1; i < n; ++i)
        if (v[i] != v[0])
            return false;
    return true;
}

// A square root whose radicand is mathematically >= 0 but can come out a few ulps below 0
// by rounding (e.g. when a correlation exceeds 1 by an ulp). `scale` is the magnitude of the
// terms the radicand was formed from.
LD SqrtOfRounded(LD radicand, LD scale)
{
    if (radicand < 0 && -radicand <= 8 * static_cast<LD>(__DBL_EPSILON__) * scale)
        radicand = 0;
    return std::sqrt(radicand);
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

bool TStat::Calculate(std::span<const double> Values, int N)
{
    if (N < 2) {
        Warn(kTooFewData);
        return false;
    }
    fitrex::FloatScope fp;
    const SeriesStats s = ComputeStats(Values, N);
    fp.ThrowIfFaulted();
    Mean = s.mean;
    StdDev = s.stdDev;
    Count = N;
    MinValue = s.minValue;
    MaxValue = s.maxValue;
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
    double s = 0;
    for (int i = 0; i < N; ++i)
        s = static_cast<double>(s + static_cast<LD>(B[i]) * A[i]);
    const double r = static_cast<double>(
        (s - static_cast<LD>(N) * PairMeanB * PairMeanA) / (static_cast<LD>(PairStdDevB) * PairStdDevA) / (N - 1));
    fp.ThrowIfFaulted();
    PairR = r;
    return true;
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
    if (!PairCorrelation(X1, X2, n))
        return false;
    const LD r12 = PairR;
    MeanX1 = PairMeanA;
    StdDevX1 = PairStdDevA;
    MeanX2 = PairMeanB;
    StdDevX2 = PairStdDevB;
    if (!PairCorrelation(Y, X2, n))
        return false;
    const LD ry2 = PairR;
    if (!PairCorrelation(Y, X1, n))
        return false;
    const LD ry1 = PairR;
    const LD mY = PairMeanA;
    const LD sY = PairStdDevA;

    // |r12| comes out above 1 by an ulp or two for proportional columns; 1 - r12² is then
    // just below 0 instead of 0, and means the same.
    const double d = static_cast<double>(1 - r12 * r12);
    if (d <= 0) {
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
    store(MultiR, SqrtOfRounded(num / d, (ry1 * ry1 + ry2 * ry2 + std::fabs(2 * ry2 * ry1 * r12)) / d));

    const double e1 = static_cast<double>(SqrtOfRounded((1 - ry2 * ry2) * (1 - r12 * r12), 1));
    if (e1 == 0) {
        Warn(kFalseCorrelation);
        return false;
    }
    store(PartR1, (ry1 - ry2 * r12) / e1);
    const double e2 = static_cast<double>(SqrtOfRounded((1 - ry1 * ry1) * (1 - r12 * r12), 1));
    if (e2 == 0) {
        Warn(kFalseCorrelation);
        return false;
    }
    store(PartR2, (ry2 - ry1 * r12) / e2);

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
    if (!PairCorrelation(X1, X2, n))
        return false;
    const LD r12 = PairR;
    MeanX1 = PairMeanA;
    StdDevX1 = PairStdDevA;
    MeanX2 = PairMeanB;
    StdDevX2 = PairStdDevB;
    if (!PairCorrelation(X1, X3, n))
        return false;
    const LD r13 = PairR;
    MeanX3 = PairMeanB;
    StdDevX3 = PairStdDevB;
    if (!PairCorrelation(X2, X3, n))
        return false;
    const LD r23 = PairR;
    if (!PairCorrelation(Y, X3, n))
        return false;
    const LD ry3 = PairR;
    if (!PairCorrelation(Y, X2, n))
        return false;
    const LD ry2 = PairR;
    if (!PairCorrelation(Y, X1, n))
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
    // DetX is a determinant of correlations, never below 0 but by rounding (as for 1 - r12²).
    if (detX <= 0 || detR == 0) {
        Warn(kFalseCorrelation);
        return false;
    }
    if (n == 2)
        return false; // see CalcTwo

    fitrex::FloatScope fp;
    const auto store = [&fp](double& field, LD value) { StoreChecked(fp, field, value); };
    // DetR/DetX is 1 - R^2; with R = 1 rounding can push the ratio an ulp above 1.
    const LD ratio = static_cast<LD>(detR) / detX;
    store(MultiR, SqrtOfRounded(1 - ratio, 1 + std::fabs(ratio)));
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
    for (int k = 1; k < N - 3; ++k) {
        const int m = N - k;
        double sa = 0, saa = 0, sb = 0, sbb = 0, sab = 0;
        for (int j = 0; j < m; ++j) {
            const LD a = Values[j];
            const LD b = Values[j + k];
            sa = static_cast<double>(sa + a);
            saa = static_cast<double>(saa + a * a);
            sb = static_cast<double>(sb + b);
            sbb = static_cast<double>(sbb + b * b);
            sab = static_cast<double>(sab + a * b);
        }
        fp.ThrowIfFaulted();
        if (sa == 0 || sb == 0) {
            Warn(kNoData);
            return false;
        }
        const double c = static_cast<double>(sab - static_cast<LD>(sa) * sb / m);
        const double qa = static_cast<double>(saa - static_cast<LD>(sa) * sa / m);
        // Both factors are variances of a part; either comes out below 0 only by rounding,
        // when its part is constant to the last bits: the Q = 0 case below, as is a constant
        // part whose variance rounds to a tiny positive value.
        const LD qq = (sbb - static_cast<LD>(sb) * sb / m) * qa;
        const bool constantPart = m <= firstChange || k > lastChange;
        const double q = qq > 0 && !constantPart ? static_cast<double>(std::sqrt(qq)) : 0.0;
        fp.ThrowIfFaulted();
        if (q == 0) {
            Warn(kNoData);
            return false;
        }
        const double r = c / q;
        const double err = static_cast<double>((1 - static_cast<LD>(r) * r) / std::sqrt(static_cast<LD>(m - 1)));
        fp.ThrowIfFaulted();
        AutoR[k] = r;
        AutoErr[k] = err;
    }
    AutoR[0] = 1;
    AutoErr[0] = 0;
    return true;
}
