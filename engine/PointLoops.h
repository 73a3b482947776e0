#pragma once
// The engine's loops over the observations, vectorised with Highway (hwy/highway.h) and chosen
// at run time for the processor the program runs on: AVX-512, AVX2, SSE4 or SSSE3, else plain
// 128-bit emulation. The build targets no particular processor (no -march): the choice is
// Highway's dynamic dispatch, made once per process.
//
// Sums. Every sum over the observations is formed as kSumLanes partial sums, observation i going
// into partial i mod kSumLanes in index order: plainly within blocks of 16 observations per
// partial, and compensated from block to block (the rounding error of each addition kept beside
// the running sum, Knuth's TwoSum); the partials and their errors are then added, compensated,
// in one fixed order. The same data give the same bits on every processor whatever its vector
// width, and a sum of n terms is off by at most about 16 roundings of the sum of their
// magnitudes (a plain loop: n roundings).
// The engine is compiled without contraction of a·b + c into one rounding (-ffp-contract=off),
// so a lane computes exactly what the same expression computes in plain C++. Only Highway's Exp
// (the exponentials of the fitted values, and exp(-x) of formula 9; within 1 ulp, its MulAdd
// fused where the processor has FMA) may differ in the last bit between processors.
//
// Columns. The loops read and write columns of kColumnCapacity Doubles aligned to 64 bytes.
// Entries n .. PaddedCount(n) - 1 of a column repeat entry n - 1: a vector that reaches past the
// last observation computes only what the last observation computes (no floating-point fault
// of its own), and the sums leave those entries out.
//
// Plain C++ interface: no Highway type appears here.
#include "engine/FormulaCatalogue.h"

namespace fitrex::engine {

inline constexpr int kSumLanes = 8;
inline constexpr int kColumnCapacity = 1008; // 1000 observations, padded to a multiple of kSumLanes
constexpr int PaddedCount(int n) { return (n + kSumLanes - 1) / kSumLanes * kSumLanes; }

struct alignas(64) Column {
    double v[kColumnCapacity];
    double* data() { return v; }
    const double* data() const { return v; }
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};

// Sets entries n .. PaddedCount(n) - 1 to entry n - 1 (n >= 1).
void PadColumn(Column& c, int n);

// The columns of the transforms: X' of kind `kind` at x (lg x from the column lnX of ln x, which
// is what LinearisedX forms it from), Y' likewise, each value as the formula table's
// LinearisedX/LinearisedY forms it (ln through the C library; exp(-x) Highway's, within an ulp
// of the library's), for i < PaddedCount(n).
void LinearisedXColumn(catalogue::XKind kind, const double* x, const double* lnX, int n, double* out);
void LinearisedYColumn(catalogue::YKind kind, const double* x, const double* y, const double* lnY, int n, double* out);

// out[i] = (v[i] - origin)·inverseScale, i < PaddedCount(n).
void ScaledDeviations(const double* v, double origin, double inverseScale, int n, double* out);

// The smallest and the largest of v[0..n-1].
void RangeOf(const double* v, int n, double* low, double* high);

// Σ a[i], i < n.
double SumOf(const double* a, int n);

// Σ (da·da), Σ (db·db) and Σ (da·db) for da = (a[i] - ma)·sa, db = (b[i] - mb)·sb: the centred
// sums of a line (sa = sb = 1), or of deviations brought near 1 by powers of 2 before they are
// squared (data whose squares would leave the range of a Double).
struct CentredSums {
    double aa, bb, ab;
};
CentredSums CentredSumsOf(const double* a, double ma, double sa, const double* b, double mb, double sb, int n);

// out[j - 1] = Σ t[i]^j for j = 1 .. maxPower (maxPower 4 or 6).
void PowerSums(const double* t, int n, int maxPower, double* out);

// out[j] = Σ t[i]^j (v[i] - mv) for j = 0 .. count - 1 (count 2, 3 or 4).
void MomentSums(const double* t, const double* v, double mv, int n, int count, double* out);

// Σ (r[i]·scale)².
double SumOfScaledSquares(const double* r, double scale, int n);

// The residuals r[i] = y[i] - ŷ(i) of one fitted formula in Doubles, from its form: the
// linearised value q = origin + Σ c[j] t^j (j <= degree), for Y' = y the residual formed about
// the origin ((y - origin) - Σ c[j] t^j, where no digit cancels), else ŷ by the formula's
// back-transform with its guards (FormulaCatalogue.h). Their Σ (r·scale)² comes with them.
struct ResidualJob {
    catalogue::YKind y = catalogue::kY; // the formula's Y'
    int degree = 1;
    bool zeroDenominatorTakesSubstitute = false;
    double c[4] = {};
    double origin = 0;
    const double* t = nullptr;      // t of the formula's X' (a column)
    const double* x = nullptr;      // the zero-guarded x (a column)
    const double* xPrime = nullptr; // X' (a column; read for Y' = ln y)
    const double* yObserved = nullptr;
    double b = 0, expGuard = 0; // Y' = ln y: LineExponentInRange(b X', expGuard) at every point
    double scale = 1;
    int n = 0;
    double* r = nullptr; // a column
};
struct ResidualSums {
    int firstViolation = -1; // the first observation where a guard fails; -1 where none does
    double sumOfSquares = 0; // Σ (r·scale)², when no guard fails
};
ResidualSums Residuals(const ResidualJob& job);

// The autocorrelation's sums for the lags first .. first + count - 1 (count <= kLagBlock) of the
// series v[0..n-1], which is followed by at least kLagBlock zeros: for lag k the two parts
// a = v[0..m-1] and b = v[k..n-1], m = n - k, their plain sums sa, sb, then with ma = sa/m,
// mb = sb/m the sums of their deviations saa, sbb, sab. Each sum runs in index order, exactly
// as a loop over j < m computes it alone; the lags of a block only share the passes.
inline constexpr int kLagBlock = 16;
struct LagSums {
    double sa, sb, saa, sbb, sab;
};
void LagBlockSums(const double* v, int n, int first, int count, LagSums* out);

// exp(v[i]) for i < n into out, by the same vectorised exp as the fitted values: for the tests
// of its accuracy.
void ExpOfEach(const double* v, int n, double* out);

// The name of the instruction set chosen for this processor ("AVX2", "AVX3", ...).
const char* ChosenInstructionSet();

} // namespace fitrex::engine
