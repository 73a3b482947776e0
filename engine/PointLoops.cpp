// The loops of PointLoops.h, compiled once per instruction set by Highway's foreach_target.h
// (this file includes itself once per target) and dispatched at run time.
#include "engine/PointLoops.h"

#include <algorithm>
#include <cmath>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/PointLoops.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace fitrex::engine {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using namespace catalogue;

// Vectors of at most kSumLanes Doubles: 8 (AVX-512), 4 (AVX2) or 2 (SSE4, SSSE3, emulation).
using D = hn::CappedTag<double, kSumLanes>;
using V = hn::Vec<D>;
constexpr int kLanes = static_cast<int>(hn::MaxLanes(D()));
constexpr int kVectorsPerBlock = kSumLanes / kLanes;
static_assert(kVectorsPerBlock * kLanes == kSumLanes);

// The lambdas of the loops: compiled for the target (without it a lambda is compiled for the
// baseline processor) and always inlined into the loop they serve.
#define FITREX_LOOP_BODY HWY_ATTR __attribute__((always_inline))

// a + b as s + e exactly (Knuth's TwoSum, no assumption on their sizes): s = a + b rounded, and
// its rounding error added to e.
template <class T>
HWY_INLINE void AddCompensated(T& s, T& e, T b)
{
    const T sum = s + b;
    const T bPart = sum - s;
    e = e + ((s - (sum - bPart)) + (b - bPart));
    s = sum;
}

// Observations per partial that are summed plainly before the partial's running sum takes them.
constexpr int kBlockIterations = 16;

// The kSums sums over i < n of the terms that terms(i, out) gives for the observations i ..
// i + kLanes - 1, into out[0 .. kSums-1], as PointLoops.h states: partial p collects the
// observations i with i mod kSumLanes = p, plainly within each block of kBlockIterations of
// them and compensated from block to block; the partials and their errors are added
// compensated at the end. The last block reads the padding of the columns and leaves it out.
template <int kSums, class Terms>
HWY_INLINE void SumsOver(int n, const Terms& terms, double* out)
{
    const D d;
    V acc[kSums][kVectorsPerBlock], err[kSums][kVectorsPerBlock], block[kSums][kVectorsPerBlock];
    // The accumulators must stay in registers: the loops over them are unrolled.
#define FITREX_UNROLLED _Pragma("GCC unroll 16")
    FITREX_UNROLLED for (int s = 0; s < kSums; ++s)
        FITREX_UNROLLED for (int v = 0; v < kVectorsPerBlock; ++v)
            acc[s][v] = err[s][v] = hn::Zero(d);
    V term[kSums];
    for (int start = 0; start < n; start += kBlockIterations * kSumLanes) {
        const int end = std::min(n, start + kBlockIterations * kSumLanes);
        const int full = start + (end - start) / kSumLanes * kSumLanes;
        FITREX_UNROLLED for (int s = 0; s < kSums; ++s)
            FITREX_UNROLLED for (int v = 0; v < kVectorsPerBlock; ++v)
                block[s][v] = hn::Zero(d);
        for (int i = start; i < full; i += kSumLanes) {
            FITREX_UNROLLED for (int v = 0; v < kVectorsPerBlock; ++v) {
                terms(i + v * kLanes, term);
                FITREX_UNROLLED for (int s = 0; s < kSums; ++s)
                    block[s][v] = block[s][v] + term[s];
            }
        }
        for (int v = 0; v < kVectorsPerBlock && full + v * kLanes < end; ++v) {
            const auto real = hn::FirstN(d, static_cast<size_t>(end - full - v * kLanes));
            terms(full + v * kLanes, term);
            FITREX_UNROLLED for (int s = 0; s < kSums; ++s)
                block[s][v] = block[s][v] + hn::IfThenElseZero(real, term[s]);
        }
        FITREX_UNROLLED for (int s = 0; s < kSums; ++s)
            FITREX_UNROLLED for (int v = 0; v < kVectorsPerBlock; ++v)
                AddCompensated(acc[s][v], err[s][v], block[s][v]);
    }
#undef FITREX_UNROLLED
    for (int s = 0; s < kSums; ++s) {
        HWY_ALIGN double p[kSumLanes], e[kSumLanes];
        for (int v = 0; v < kVectorsPerBlock; ++v) {
            hn::Store(acc[s][v], d, p + v * kLanes);
            hn::Store(err[s][v], d, e + v * kLanes);
        }
        double sum = 0, error = 0;
        for (int l = 0; l < kSumLanes; ++l)
            AddCompensated(sum, error, p[l]);
        for (int l = 0; l < kSumLanes; ++l)
            error += e[l];
        // A sum beyond the range of a Double is an infinity, as a plain loop leaves it (its
        // errors are then NaN).
        out[s] = std::isfinite(sum) ? sum + error : sum;
    }
}

double SumOfImpl(const double* a, int n)
{
    const D d;
    double out[1];
    SumsOver<1>(n, [&](int i, V* t) FITREX_LOOP_BODY { t[0] = hn::LoadU(d, a + i); }, out);
    return out[0];
}

CentredSums CentredSumsOfImpl(const double* a, double ma, double sa, const double* b, double mb, double sb, int n)
{
    const D d;
    const V vma = hn::Set(d, ma), vsa = hn::Set(d, sa), vmb = hn::Set(d, mb), vsb = hn::Set(d, sb);
    double out[3];
    SumsOver<3>(
        n,
        [&](int i, V* t) FITREX_LOOP_BODY {
            const V da = (hn::LoadU(d, a + i) - vma) * vsa;
            const V db = (hn::LoadU(d, b + i) - vmb) * vsb;
            t[0] = da * da;
            t[1] = db * db;
            t[2] = da * db;
        },
        out);
    return {out[0], out[1], out[2]};
}

template <int kPowers>
void PowerSumsOf(const double* t, int n, double* out)
{
    const D d;
    SumsOver<kPowers>(
        n,
        [&](int i, V* s) FITREX_LOOP_BODY {
            const V v = hn::LoadU(d, t + i);
            const V v2 = v * v;
            const V v3 = v2 * v;
            const V v4 = v2 * v2;
            s[0] = v;
            s[1] = v2;
            s[2] = v3;
            s[3] = v4;
            if constexpr (kPowers == 6) {
                s[4] = v3 * v2;
                s[5] = v2 * v4;
            }
        },
        out);
}

void PowerSumsImpl(const double* t, int n, int maxPower, double* out)
{
    if (maxPower > 4)
        PowerSumsOf<6>(t, n, out);
    else
        PowerSumsOf<4>(t, n, out);
}

template <int kCount>
void MomentSumsOf(const double* t, const double* v, double mv, int n, double* out)
{
    const D d;
    const V vmv = hn::Set(d, mv);
    SumsOver<kCount>(
        n,
        [&](int i, V* s) FITREX_LOOP_BODY {
            const V a = hn::LoadU(d, t + i);
            const V dv = hn::LoadU(d, v + i) - vmv;
            const V a2 = a * a;
            s[0] = dv;
            s[1] = a * dv;
            if constexpr (kCount >= 3)
                s[2] = a2 * dv;
            if constexpr (kCount == 4)
                s[3] = a2 * (a * dv);
        },
        out);
}

void MomentSumsImpl(const double* t, const double* v, double mv, int n, int count, double* out)
{
    if (count == 4)
        MomentSumsOf<4>(t, v, mv, n, out);
    else if (count == 3)
        MomentSumsOf<3>(t, v, mv, n, out);
    else
        MomentSumsOf<2>(t, v, mv, n, out);
}

double SumOfScaledSquaresImpl(const double* r, double scale, int n)
{
    const D d;
    const V vs = hn::Set(d, scale);
    double out[1];
    SumsOver<1>(
        n,
        [&](int i, V* t) FITREX_LOOP_BODY {
            const V v = hn::LoadU(d, r + i) * vs;
            t[0] = v * v;
        },
        out);
    return out[0];
}

// Σ c[j] t^j by Horner's rule.
template <int kDegree>
HWY_INLINE V Polynomial(const V* c, V t)
{
    if constexpr (kDegree == 1)
        return c[1] * t + c[0];
    else if constexpr (kDegree == 2)
        return (c[2] * t + c[1]) * t + c[0];
    else
        return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

// The transforms and back-transforms of the formula table (FormulaCatalogue.h: LinearisedX,
// LinearisedY, BackTransform) on vectors of observations: the same expressions, ln through the
// C library lane by lane (the linearised data are formed as every other reader of the table
// forms them), exp by Highway's Exp. The table's templates cannot be instantiated with Highway's
// vectors (code outside this file is compiled for no particular processor); the test
// PointLoops.ColumnsAndFittedValuesAreTheTables holds these to them.
HWY_INLINE V LogOfLanes(V v)
{
    HWY_ALIGN double lanes[kLanes];
    hn::Store(v, D(), lanes);
    for (double& x : lanes)
        x = std::log(x);
    return hn::Load(D(), lanes);
}

HWY_INLINE V LgFromLnOf(V ln) { return ln * hn::Set(D(), kInvLn10); }

template <XKind kKind>
HWY_INLINE V TransformedX(V x, V lnX)
{
    const D d;
    if constexpr (kKind == kLnX)
        return LogOfLanes(x);
    else if constexpr (kKind == kLgX)
        return LgFromLnOf(lnX);
    else if constexpr (kKind == kInvX)
        return hn::Set(d, 1.0) / x;
    else if constexpr (kKind == kExpNegX)
        return hn::Exp(d, hn::Neg(x));
    else
        return x;
}

template <YKind kKind>
HWY_INLINE V TransformedY(V x, V y, V lnY)
{
    const D d;
    if constexpr (kKind == kInvY)
        return hn::Set(d, 1.0) / y;
    else if constexpr (kKind == kLnY)
        return LogOfLanes(y);
    else if constexpr (kKind == kLgY)
        return LgFromLnOf(lnY);
    else if constexpr (kKind == kXOverY)
        return x / y;
    else if constexpr (kKind == kYOverX)
        return y / x;
    else if constexpr (kKind == kYSquared)
        return y * y;
    else if constexpr (kKind == kXTimesY)
        return x * y;
    else
        return y;
}

template <YKind kKind>
HWY_INLINE V BackTransformed(V q, V x)
{
    const D d;
    if constexpr (kKind == kInvY)
        return hn::Set(d, 1.0) / q;
    else if constexpr (kKind == kLnY)
        return hn::Exp(d, q);
    else if constexpr (kKind == kLgY)
        return hn::Exp(d, q * hn::Set(d, static_cast<double>(kLn10)));
    else if constexpr (kKind == kXOverY)
        return x / q;
    else if constexpr (kKind == kYOverX)
        return x * q;
    else if constexpr (kKind == kYSquared)
        return hn::Sqrt(q);
    else if constexpr (kKind == kXTimesY)
        return q / x;
    else
        return q;
}

template <XKind kKind>
void FillX(const double* x, const double* lnX, int n, double* out)
{
    const D d;
    for (int i = 0; i < PaddedCount(n); i += kLanes) {
        const V ln = kKind == kLgX ? hn::LoadU(d, lnX + i) : hn::Zero(d);
        hn::StoreU(TransformedX<kKind>(hn::LoadU(d, x + i), ln), d, out + i);
    }
}

void LinearisedXColumnImpl(XKind kind, const double* x, const double* lnX, int n, double* out)
{
    switch (kind) {
    case kLnX: return FillX<kLnX>(x, lnX, n, out);
    case kLgX: return FillX<kLgX>(x, lnX, n, out);
    case kInvX: return FillX<kInvX>(x, lnX, n, out);
    case kExpNegX: return FillX<kExpNegX>(x, lnX, n, out);
    case kX:
    case kXKinds: return FillX<kX>(x, lnX, n, out);
    }
}

template <YKind kKind>
void FillY(const double* x, const double* y, const double* lnY, int n, double* out)
{
    const D d;
    for (int i = 0; i < PaddedCount(n); i += kLanes) {
        const V ln = kKind == kLgY ? hn::LoadU(d, lnY + i) : hn::Zero(d);
        hn::StoreU(TransformedY<kKind>(hn::LoadU(d, x + i), hn::LoadU(d, y + i), ln), d, out + i);
    }
}

void LinearisedYColumnImpl(YKind kind, const double* x, const double* y, const double* lnY, int n, double* out)
{
    switch (kind) {
    case kInvY: return FillY<kInvY>(x, y, lnY, n, out);
    case kLnY: return FillY<kLnY>(x, y, lnY, n, out);
    case kLgY: return FillY<kLgY>(x, y, lnY, n, out);
    case kXOverY: return FillY<kXOverY>(x, y, lnY, n, out);
    case kYOverX: return FillY<kYOverX>(x, y, lnY, n, out);
    case kYSquared: return FillY<kYSquared>(x, y, lnY, n, out);
    case kXTimesY: return FillY<kXTimesY>(x, y, lnY, n, out);
    case kY:
    case kYKinds: return FillY<kY>(x, y, lnY, n, out);
    }
}

void ScaledDeviationsImpl(const double* v, double origin, double inverseScale, int n, double* out)
{
    const D d;
    const V o = hn::Set(d, origin), s = hn::Set(d, inverseScale);
    for (int i = 0; i < PaddedCount(n); i += kLanes)
        hn::StoreU((hn::LoadU(d, v + i) - o) * s, d, out + i);
}

// The smallest and largest of v[0..n-1] (exact whatever the order; the column's padding repeats
// a value of its own).
void RangeOfImpl(const double* v, int n, double* low, double* high)
{
    const D d;
    V lo = hn::Set(d, v[0]), hi = lo;
    for (int i = 0; i < PaddedCount(n); i += kLanes) {
        const V x = hn::LoadU(d, v + i);
        lo = hn::Min(lo, x);
        hi = hn::Max(hi, x);
    }
    *low = hn::GetLane(hn::MinOfLanes(d, lo));
    *high = hn::GetLane(hn::MaxOfLanes(d, hi));
}

// The residuals of one formula with Y' of kind kKind: ŷ from q = origin + Σ c[j] t^j by the
// table's back-transform (FittedFromLinearised), the guards of its fitted values (the lanes
// where one fails: FormulaCatalogue.h), and Σ (r·scale)². For Y' = y the residual is formed
// about the origin, (y - origin) - Σ c[j] t^j: y and ŷ share it, no digit cancels.
template <int kDegree, YKind kKind>
ResidualSums ResidualsOf(const ResidualJob& job)
{
    const D d;
    V c[4];
    for (int j = 0; j < 4; ++j)
        c[j] = hn::Set(d, job.c[j]);
    const V origin = hn::Set(d, job.origin), scale = hn::Set(d, job.scale);
    const V limit = hn::Set(d, kExpLimit), b = hn::Set(d, job.b), guard = hn::Set(d, job.expGuard);
    const bool substituteZero = job.zeroDenominatorTakesSubstitute;
    ResidualSums result;
    double out[1];
    SumsOver<1>(
        job.n,
        [&](int i, V* t) FITREX_LOOP_BODY {
            const V y = hn::LoadU(d, job.yObserved + i);
            const V sum = Polynomial<kDegree>(c, hn::LoadU(d, job.t + i));
            auto violation = hn::FirstN(d, 0);
            V r;
            if constexpr (kKind == kY) {
                r = (y - origin) - sum;
            } else {
                V q = origin + sum;
                if constexpr (kKind == kLnY) {
                    const V exponent = b * hn::LoadU(d, job.xPrime + i); // b x, b ln x, b / x
                    violation = hn::Not(hn::And(exponent <= limit, exponent <= guard));
                } else if constexpr (kKind == kLgY) {
                    violation = hn::Not(q * hn::Set(d, static_cast<double>(kLn10)) <= limit);
                } else if constexpr (kKind == kYSquared) {
                    violation = hn::Not(q > hn::Zero(d));
                }
                if (substituteZero)
                    q = hn::IfThenElse(q == hn::Zero(d), hn::Set(d, kZeroSubstitute), q);
                r = y - BackTransformed<kKind>(q, hn::LoadU(d, job.x + i));
            }
            hn::StoreU(r, d, job.r + i);
            if (result.firstViolation < 0) {
                const intptr_t first = hn::FindFirstTrue(d, violation);
                if (first >= 0 && i + first < job.n)
                    result.firstViolation = i + static_cast<int>(first);
            }
            const V scaled = r * scale;
            t[0] = scaled * scaled;
        },
        out);
    result.sumOfSquares = out[0];
    return result;
}

template <int kDegree>
ResidualSums ResidualsOfDegree(const ResidualJob& job)
{
    switch (job.y) {
    case kY: return ResidualsOf<kDegree, kY>(job);
    case kInvY: return ResidualsOf<kDegree, kInvY>(job);
    case kLnY: return ResidualsOf<kDegree, kLnY>(job);
    case kLgY: return ResidualsOf<kDegree, kLgY>(job);
    case kXOverY: return ResidualsOf<kDegree, kXOverY>(job);
    case kYOverX: return ResidualsOf<kDegree, kYOverX>(job);
    case kYSquared: return ResidualsOf<kDegree, kYSquared>(job);
    case kXTimesY: return ResidualsOf<kDegree, kXTimesY>(job);
    case kYKinds: break;
    }
    return {};
}

ResidualSums ResidualsImpl(const ResidualJob& job)
{
    switch (job.degree) {
    case 1: return ResidualsOfDegree<1>(job);
    case 2: return ResidualsOfDegree<2>(job);
    default: return ResidualsOfDegree<3>(job);
    }
}

// Lanes are lags here: vector g of the block holds the lags first + g·kLanes + l. A lane takes
// the terms j < m of its own lag; where the lags of the block differ in m (the last m of the
// first lag), and in the last block, which may hold fewer lags, the lanes beyond are given 0
// before any arithmetic, so that they add nothing and raise nothing.
void LagBlockSumsImpl(const double* v, int n, int first, int count, LagSums* out)
{
    const D d;
    constexpr int kVectors = kLagBlock / kLanes;
    const int m0 = n - first;                                    // m of the first lag of the block
    const int common = count == kLagBlock ? m0 - (kLagBlock - 1) : 0; // j < common: every lane takes j
    const auto lanesBelow = [&](int g, int bound) FITREX_LOOP_BODY {             // the lanes l < bound of vector g
        return hn::FirstN(d, static_cast<size_t>(std::clamp(bound - g * kLanes, 0, kLanes)));
    };
    V sa[kVectors], sb[kVectors];
    for (int g = 0; g < kVectors; ++g)
        sa[g] = sb[g] = hn::Zero(d);
    for (int j = 0; j < common; ++j) {
        const V a = hn::Set(d, v[j]);
        for (int g = 0; g < kVectors; ++g) {
            sa[g] = sa[g] + a;
            sb[g] = sb[g] + hn::LoadU(d, v + first + g * kLanes + j);
        }
    }
    for (int j = std::max(common, 0); j < m0; ++j) {
        const V a = hn::Set(d, v[j]);
        for (int g = 0; g < kVectors; ++g) {
            const auto taking = lanesBelow(g, std::min(count, m0 - j));
            sa[g] = sa[g] + hn::IfThenElseZero(taking, a);
            sb[g] = sb[g] + hn::IfThenElseZero(taking, hn::LoadU(d, v + first + g * kLanes + j));
        }
    }
    HWY_ALIGN double sums[2][kLagBlock];
    for (int g = 0; g < kVectors; ++g) {
        hn::Store(sa[g], d, sums[0] + g * kLanes);
        hn::Store(sb[g], d, sums[1] + g * kLanes);
    }
    // The means of the parts, as a loop over one lag divides them.
    HWY_ALIGN double means[2][kLagBlock] = {};
    for (int l = 0; l < count; ++l) {
        const int m = m0 - l;
        means[0][l] = sums[0][l] / m;
        means[1][l] = sums[1][l] / m;
    }
    V saa[kVectors], sbb[kVectors], sab[kVectors], ma[kVectors], mb[kVectors];
    for (int g = 0; g < kVectors; ++g) {
        saa[g] = sbb[g] = sab[g] = hn::Zero(d);
        ma[g] = hn::Load(d, means[0] + g * kLanes);
        mb[g] = hn::Load(d, means[1] + g * kLanes);
    }
    const auto deviations = [&](int g, int j, V a) FITREX_LOOP_BODY {
        const V da = a - ma[g];
        const V db = hn::LoadU(d, v + first + g * kLanes + j) - mb[g];
        saa[g] = saa[g] + da * da;
        sbb[g] = sbb[g] + db * db;
        sab[g] = sab[g] + da * db;
    };
    for (int j = 0; j < common; ++j) {
        const V a = hn::Set(d, v[j]);
        for (int g = 0; g < kVectors; ++g)
            deviations(g, j, a);
    }
    for (int j = std::max(common, 0); j < m0; ++j) {
        for (int g = 0; g < kVectors; ++g) {
            const auto taking = lanesBelow(g, std::min(count, m0 - j));
            const V da = hn::IfThenElseZero(taking, hn::Set(d, v[j]) - ma[g]);
            const V db = hn::IfThenElseZero(taking, hn::LoadU(d, v + first + g * kLanes + j) - mb[g]);
            saa[g] = saa[g] + da * da;
            sbb[g] = sbb[g] + db * db;
            sab[g] = sab[g] + da * db;
        }
    }
    HWY_ALIGN double squares[3][kLagBlock];
    for (int g = 0; g < kVectors; ++g) {
        hn::Store(saa[g], d, squares[0] + g * kLanes);
        hn::Store(sbb[g], d, squares[1] + g * kLanes);
        hn::Store(sab[g], d, squares[2] + g * kLanes);
    }
    for (int l = 0; l < count; ++l)
        out[l] = {sums[0][l], sums[1][l], squares[0][l], squares[1][l], squares[2][l]};
}

void ExpOfEachImpl(const double* v, int n, double* out)
{
    const D d;
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        hn::StoreU(hn::Exp(d, hn::LoadU(d, v + i)), d, out + i);
    if (i < n) {
        HWY_ALIGN double rest[kLanes] = {};
        std::copy(v + i, v + n, rest);
        hn::Store(hn::Exp(d, hn::Load(d, rest)), d, rest);
        std::copy(rest, rest + (n - i), out + i);
    }
}

const char* ChosenInstructionSetImpl() { return hwy::TargetName(HWY_TARGET); }

} // namespace
} // namespace HWY_NAMESPACE
} // namespace fitrex::engine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace fitrex::engine {

HWY_EXPORT(SumOfImpl);
HWY_EXPORT(CentredSumsOfImpl);
HWY_EXPORT(PowerSumsImpl);
HWY_EXPORT(MomentSumsImpl);
HWY_EXPORT(SumOfScaledSquaresImpl);
HWY_EXPORT(LinearisedXColumnImpl);
HWY_EXPORT(LinearisedYColumnImpl);
HWY_EXPORT(ScaledDeviationsImpl);
HWY_EXPORT(RangeOfImpl);
HWY_EXPORT(ResidualsImpl);
HWY_EXPORT(LagBlockSumsImpl);
HWY_EXPORT(ExpOfEachImpl);
HWY_EXPORT(ChosenInstructionSetImpl);

void PadColumn(Column& c, int n)
{
    std::fill(c.v + n, c.v + PaddedCount(n), c.v[n - 1]);
}

double SumOf(const double* a, int n) { return HWY_DYNAMIC_DISPATCH(SumOfImpl)(a, n); }

CentredSums CentredSumsOf(const double* a, double ma, double sa, const double* b, double mb, double sb, int n)
{
    return HWY_DYNAMIC_DISPATCH(CentredSumsOfImpl)(a, ma, sa, b, mb, sb, n);
}

void PowerSums(const double* t, int n, int maxPower, double* out)
{
    HWY_DYNAMIC_DISPATCH(PowerSumsImpl)(t, n, maxPower, out);
}

void MomentSums(const double* t, const double* v, double mv, int n, int count, double* out)
{
    HWY_DYNAMIC_DISPATCH(MomentSumsImpl)(t, v, mv, n, count, out);
}

double SumOfScaledSquares(const double* r, double scale, int n)
{
    return HWY_DYNAMIC_DISPATCH(SumOfScaledSquaresImpl)(r, scale, n);
}

void LinearisedXColumn(catalogue::XKind kind, const double* x, const double* lnX, int n, double* out)
{
    HWY_DYNAMIC_DISPATCH(LinearisedXColumnImpl)(kind, x, lnX, n, out);
}

void LinearisedYColumn(catalogue::YKind kind, const double* x, const double* y, const double* lnY, int n, double* out)
{
    HWY_DYNAMIC_DISPATCH(LinearisedYColumnImpl)(kind, x, y, lnY, n, out);
}

void ScaledDeviations(const double* v, double origin, double inverseScale, int n, double* out)
{
    HWY_DYNAMIC_DISPATCH(ScaledDeviationsImpl)(v, origin, inverseScale, n, out);
}

void RangeOf(const double* v, int n, double* low, double* high) { HWY_DYNAMIC_DISPATCH(RangeOfImpl)(v, n, low, high); }

ResidualSums Residuals(const ResidualJob& job) { return HWY_DYNAMIC_DISPATCH(ResidualsImpl)(job); }

void LagBlockSums(const double* v, int n, int first, int count, LagSums* out)
{
    HWY_DYNAMIC_DISPATCH(LagBlockSumsImpl)(v, n, first, count, out);
}

void ExpOfEach(const double* v, int n, double* out) { HWY_DYNAMIC_DISPATCH(ExpOfEachImpl)(v, n, out); }

const char* ChosenInstructionSet() { return HWY_DYNAMIC_DISPATCH(ChosenInstructionSetImpl)(); }

} // namespace fitrex::engine
#endif
