// Highway against xsimd on the three loops that dominate the engine's time, on 1000 doubles:
//   exp      exp(v) of each v in [-20, 20] (the fitted values of the exponential formulas);
//   sums     Σ a·b and Σ a·a as 8 partials in a fixed order, plain within blocks of 16 per
//            partial and compensated from block to block (the engine's sums, PointLoops.h);
//   column   1/x and exp(-x) of each x in [0.01, 20] (a transform column).
// Each library is called through its own run-time dispatch: Highway's HWY_EXPORT /
// HWY_DYNAMIC_DISPATCH over foreach_target.h as the engine uses it, xsimd's xsimd::dispatch over
// kernels compiled once per instruction set. A plain C++ loop (the C library's exp) is the
// baseline. Before the timings the program prints the largest error in ulp of every exp and
// 1/x against long double, and whether the sums agree to the bit.
//
// One source, compiled three times by tools/simd-choice.sh:
//   -DSIMD_CHOICE_XSIMD_TU=512 with the AVX-512 flags: the xsimd kernels for avx512bw and
//                              avx512f (the xsimd part only);
//   -DSIMD_CHOICE_XSIMD_TU=2   with -mavx2 -mfma: the xsimd kernels for fma3<avx2>;
//   neither, no -m flag:       Highway (this file includes itself once per target), the
//                              dispatchers, the checks and the benchmarks.
// The per-instruction-set objects hold only xsimd's templates instantiated for their own
// architecture and helpers of internal linkage, so no function compiled with AVX-512 can be
// chosen by the linker for code that runs before the dispatch.

// ---------------------------------------------------------------------------------------------
// Shared by every object (and by every Highway target: guarded against the re-inclusion).
#ifndef SIMD_CHOICE_SHARED
#define SIMD_CHOICE_SHARED

#include <algorithm>
#include <cmath>

namespace simd_choice {

constexpr int kCount = 1000;     // observations
constexpr int kSumLanes = 8;     // partials of a sum
constexpr int kBlockIterations = 16; // observations per partial summed plainly before compensating

namespace {

// a + b as s + e exactly (Knuth's TwoSum): s = a + b rounded, its rounding error added to e.
template <class T>
inline void AddCompensated(T& s, T& e, T b)
{
    const T sum = s + b;
    const T bPart = sum - s;
    e = e + ((s - (sum - bPart)) + (b - bPart));
    s = sum;
}

// The partials p[0..7] and their errors e[0..7], added in one fixed order.
inline double CombinePartials(const double* p, const double* e)
{
    double sum = 0, error = 0;
    for (int l = 0; l < kSumLanes; ++l)
        AddCompensated(sum, error, p[l]);
    for (int l = 0; l < kSumLanes; ++l)
        error += e[l];
    return std::isfinite(sum) ? sum + error : sum;
}

} // namespace

// The xsimd kernels: operator() is declared here and defined, for each architecture, in the
// object compiled for it (n a multiple of kSumLanes).
struct XsimdExp {
    template <class Arch>
    void operator()(Arch, const double* v, int n, double* out) const;
};
struct XsimdSums { // out[0] = Σ a·b, out[1] = Σ a·a
    template <class Arch>
    void operator()(Arch, const double* a, const double* b, int n, double* out) const;
};
struct XsimdColumn { // inverse[i] = 1/x[i], expNeg[i] = exp(-x[i])
    template <class Arch>
    void operator()(Arch, const double* x, int n, double* inverse, double* expNeg) const;
};

} // namespace simd_choice

#endif // SIMD_CHOICE_SHARED

// ---------------------------------------------------------------------------------------------
#if defined(SIMD_CHOICE_XSIMD_TU)
// The xsimd kernels, compiled for this object's instruction set.
#include <xsimd/xsimd.hpp>

namespace simd_choice {

template <class Arch>
void XsimdExp::operator()(Arch, const double* v, int n, double* out) const
{
    using B = xsimd::batch<double, Arch>;
    for (int i = 0; i < n; i += static_cast<int>(B::size))
        xsimd::exp(B::load_unaligned(v + i)).store_unaligned(out + i);
}

template <class Arch>
void XsimdSums::operator()(Arch, const double* a, const double* b, int n, double* out) const
{
    using B = xsimd::batch<double, Arch>;
    constexpr int kLanes = static_cast<int>(B::size);
    constexpr int kVectors = kSumLanes / kLanes;
    B acc[2][kVectors], err[2][kVectors], block[2][kVectors];
#pragma GCC unroll 16
    for (int v = 0; v < kVectors; ++v)
        acc[0][v] = acc[1][v] = err[0][v] = err[1][v] = B(0.0);
    for (int start = 0; start < n; start += kBlockIterations * kSumLanes) {
        const int end = std::min(n, start + kBlockIterations * kSumLanes);
#pragma GCC unroll 16
        for (int v = 0; v < kVectors; ++v)
            block[0][v] = block[1][v] = B(0.0);
        for (int i = start; i < end; i += kSumLanes) {
#pragma GCC unroll 16
            for (int v = 0; v < kVectors; ++v) {
                const B va = B::load_unaligned(a + i + v * kLanes);
                const B vb = B::load_unaligned(b + i + v * kLanes);
                block[0][v] = block[0][v] + va * vb;
                block[1][v] = block[1][v] + va * va;
            }
        }
#pragma GCC unroll 16
        for (int v = 0; v < kVectors; ++v) {
            AddCompensated(acc[0][v], err[0][v], block[0][v]);
            AddCompensated(acc[1][v], err[1][v], block[1][v]);
        }
    }
    for (int s = 0; s < 2; ++s) {
        alignas(64) double p[kSumLanes], e[kSumLanes];
        for (int v = 0; v < kVectors; ++v) {
            acc[s][v].store_aligned(p + v * kLanes);
            err[s][v].store_aligned(e + v * kLanes);
        }
        out[s] = CombinePartials(p, e);
    }
}

template <class Arch>
void XsimdColumn::operator()(Arch, const double* x, int n, double* inverse, double* expNeg) const
{
    using B = xsimd::batch<double, Arch>;
    const B one(1.0);
    for (int i = 0; i < n; i += static_cast<int>(B::size)) {
        const B v = B::load_unaligned(x + i);
        (one / v).store_unaligned(inverse + i);
        xsimd::exp(-v).store_unaligned(expNeg + i);
    }
}

#define SIMD_CHOICE_INSTANTIATE(ARCH)                                                              \
    template void XsimdExp::operator()<ARCH>(ARCH, const double*, int, double*) const;             \
    template void XsimdSums::operator()<ARCH>(ARCH, const double*, const double*, int, double*) const; \
    template void XsimdColumn::operator()<ARCH>(ARCH, const double*, int, double*, double*) const;

#if SIMD_CHOICE_XSIMD_TU == 512
SIMD_CHOICE_INSTANTIATE(xsimd::avx512bw)
SIMD_CHOICE_INSTANTIATE(xsimd::avx512f)
#elif SIMD_CHOICE_XSIMD_TU == 2
SIMD_CHOICE_INSTANTIATE(xsimd::fma3<xsimd::avx2>)
#else
#error "SIMD_CHOICE_XSIMD_TU is 512 or 2"
#endif

} // namespace simd_choice

#else // !SIMD_CHOICE_XSIMD_TU
// ---------------------------------------------------------------------------------------------
// Highway's kernels, once per target, as the engine writes its loops.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simd_choice.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace simd_choice {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::CappedTag<double, kSumLanes>; // as the engine: 8 lanes (AVX-512), 4 (AVX2), 2
using V = hn::Vec<D>;
constexpr int kLanes = static_cast<int>(hn::MaxLanes(D()));
constexpr int kVectors = kSumLanes / kLanes;

// The shared AddCompensated, compiled for this target (as the engine's: always inlined).
template <class T>
HWY_INLINE void AddCompensated(T& s, T& e, T b)
{
    const T sum = s + b;
    const T bPart = sum - s;
    e = e + ((s - (sum - bPart)) + (b - bPart));
    s = sum;
}

void HwyExp(const double* v, int n, double* out)
{
    const D d;
    for (int i = 0; i < n; i += kLanes)
        hn::StoreU(hn::Exp(d, hn::LoadU(d, v + i)), d, out + i);
}

void HwySums(const double* a, const double* b, int n, double* out)
{
    const D d;
    V acc[2][kVectors], err[2][kVectors], block[2][kVectors];
#pragma GCC unroll 16
    for (int v = 0; v < kVectors; ++v)
        acc[0][v] = acc[1][v] = err[0][v] = err[1][v] = hn::Zero(d);
    for (int start = 0; start < n; start += kBlockIterations * kSumLanes) {
        const int end = std::min(n, start + kBlockIterations * kSumLanes);
#pragma GCC unroll 16
        for (int v = 0; v < kVectors; ++v)
            block[0][v] = block[1][v] = hn::Zero(d);
        for (int i = start; i < end; i += kSumLanes) {
#pragma GCC unroll 16
            for (int v = 0; v < kVectors; ++v) {
                const V va = hn::LoadU(d, a + i + v * kLanes);
                const V vb = hn::LoadU(d, b + i + v * kLanes);
                block[0][v] = block[0][v] + va * vb;
                block[1][v] = block[1][v] + va * va;
            }
        }
#pragma GCC unroll 16
        for (int v = 0; v < kVectors; ++v) {
            AddCompensated(acc[0][v], err[0][v], block[0][v]);
            AddCompensated(acc[1][v], err[1][v], block[1][v]);
        }
    }
    for (int s = 0; s < 2; ++s) {
        HWY_ALIGN double p[kSumLanes], e[kSumLanes];
        for (int v = 0; v < kVectors; ++v) {
            hn::Store(acc[s][v], d, p + v * kLanes);
            hn::Store(err[s][v], d, e + v * kLanes);
        }
        out[s] = CombinePartials(p, e);
    }
}

void HwyColumn(const double* x, int n, double* inverse, double* expNeg)
{
    const D d;
    const V one = hn::Set(d, 1.0);
    for (int i = 0; i < n; i += kLanes) {
        const V v = hn::LoadU(d, x + i);
        hn::StoreU(one / v, d, inverse + i);
        hn::StoreU(hn::Exp(d, hn::Neg(v)), d, expNeg + i);
    }
}

const char* HwyTargetName() { return hwy::TargetName(HWY_TARGET); }

} // namespace
} // namespace HWY_NAMESPACE
} // namespace simd_choice
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
// ---------------------------------------------------------------------------------------------
// Dispatch, checks and benchmarks.
#include <benchmark/benchmark.h>
#include <xsimd/xsimd.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace simd_choice {

HWY_EXPORT(HwyExp);
HWY_EXPORT(HwySums);
HWY_EXPORT(HwyColumn);
HWY_EXPORT(HwyTargetName);

namespace {

// xsimd's dispatch: the best of the listed architectures that the processor has.
using XsimdBest = xsimd::arch_list<xsimd::avx512bw, xsimd::fma3<xsimd::avx2>>;
struct ArchName {
    template <class Arch>
    const char* operator()(Arch) const { return Arch::name(); }
};

// One way of computing the three kernels: a library held to an instruction set (or left to
// its dispatch), or the plain loop.
struct Way {
    std::string name;
    void (*select)();
    void (*exp)(const double*, int, double*);
    void (*sums)(const double*, const double*, int, double*);
    void (*column)(const double*, int, double*, double*);
};

template <class List>
Way XsimdWay(const char* label)
{
    static auto dispatchedExp = xsimd::dispatch<List>(XsimdExp{});
    static auto dispatchedSums = xsimd::dispatch<List>(XsimdSums{});
    static auto dispatchedColumn = xsimd::dispatch<List>(XsimdColumn{});
    return {std::string("xsimd ") + label + " (" + xsimd::dispatch<List>(ArchName{})() + ")",
            [] {},
            [](const double* v, int n, double* out) { dispatchedExp(v, n, out); },
            [](const double* a, const double* b, int n, double* out) { dispatchedSums(a, b, n, out); },
            [](const double* x, int n, double* inverse, double* expNeg) { dispatchedColumn(x, n, inverse, expNeg); }};
}

void PlainSums(const double* a, const double* b, int n, double* out)
{
    double acc[2][kSumLanes] = {}, err[2][kSumLanes] = {};
    for (int start = 0; start < n; start += kBlockIterations * kSumLanes) {
        const int end = std::min(n, start + kBlockIterations * kSumLanes);
        double block[2][kSumLanes] = {};
        for (int i = start; i < end; i += kSumLanes)
            for (int l = 0; l < kSumLanes; ++l) {
                block[0][l] = block[0][l] + a[i + l] * b[i + l];
                block[1][l] = block[1][l] + a[i + l] * a[i + l];
            }
        for (int l = 0; l < kSumLanes; ++l) {
            AddCompensated(acc[0][l], err[0][l], block[0][l]);
            AddCompensated(acc[1][l], err[1][l], block[1][l]);
        }
    }
    out[0] = CombinePartials(acc[0], err[0]);
    out[1] = CombinePartials(acc[1], err[1]);
}

// Highway with the dispatch left to choose among `targets` (0: every target the processor has).
template <int64_t kTargets>
Way HighwayWay(const char* label)
{
    const auto select = [] { hwy::SetSupportedTargetsForTest(kTargets); };
    select();
    Way w{std::string("Highway ") + label + " (" + HWY_DYNAMIC_DISPATCH(HwyTargetName)() + ")", select,
          [](const double* v, int n, double* out) { HWY_DYNAMIC_DISPATCH(HwyExp)(v, n, out); },
          [](const double* a, const double* b, int n, double* out) { HWY_DYNAMIC_DISPATCH(HwySums)(a, b, n, out); },
          [](const double* x, int n, double* inverse, double* expNeg) {
              HWY_DYNAMIC_DISPATCH(HwyColumn)(x, n, inverse, expNeg);
          }};
    hwy::SetSupportedTargetsForTest(0);
    return w;
}

std::vector<Way> Ways()
{
    std::vector<Way> ways;
    // Highway as the engine calls it, then held to AVX2 as engine_bench --instruction_set=AVX2 holds it.
    ways.push_back(HighwayWay<0>("dispatch"));
    ways.push_back(HighwayWay<HWY_AVX2>("held to"));
    ways.push_back(XsimdWay<XsimdBest>("dispatch"));
    ways.push_back(XsimdWay<xsimd::arch_list<xsimd::avx512f>>("held to"));
    ways.push_back(XsimdWay<xsimd::arch_list<xsimd::fma3<xsimd::avx2>>>("held to"));
    ways.push_back({"plain loop, C library exp", [] {},
                    [](const double* v, int n, double* out) {
                        for (int i = 0; i < n; ++i)
                            out[i] = std::exp(v[i]);
                    },
                    PlainSums,
                    [](const double* x, int n, double* inverse, double* expNeg) {
                        for (int i = 0; i < n; ++i) {
                            inverse[i] = 1 / x[i];
                            expNeg[i] = std::exp(-x[i]);
                        }
                    }});
    return ways;
}

// Deterministic data: splitmix64 to [0, 1).
struct Random {
    uint64_t state;
    double Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }
    double In(double low, double high) { return low + (high - low) * Next(); }
};

struct Data {
    alignas(64) double v[kCount];                        // exp: [-20, 20]
    alignas(64) double a[kCount], b[kCount];             // sums: [-1, 1]
    alignas(64) double x[kCount];                        // column: [0.01, 20]
    alignas(64) double out[kCount], inverse[kCount], expNeg[kCount];
    Data()
    {
        Random r{20240611};
        for (int i = 0; i < kCount; ++i) {
            v[i] = r.In(-20, 20);
            a[i] = r.In(-1, 1);
            b[i] = r.In(-1, 1);
            x[i] = r.In(0.01, 20);
        }
    }
};
Data data;

// |got - exact| in units of the last place of exact's double (exact from std::exp of a long
// double, the C library's expl).
long double UlpError(double got, long double exact)
{
    int exponent = 0;
    std::frexp(static_cast<double>(exact), &exponent);
    return std::fabs(static_cast<long double>(got) - exact) / std::ldexp(1.0L, exponent - 53);
}

struct ExpErrors {
    long double onData = 0, onMillion = 0;
    std::vector<double> millionResults; // the exp of the 10^6 values, in order
};

ExpErrors MaxExpError(const Way& w, double sign, double low, double high, const double* values)
{
    ExpErrors e;
    alignas(64) double in[kCount], out[kCount], unused[kCount];
    const auto run = [&](const double* v) {
        if (sign < 0)
            w.column(v, kCount, unused, out);
        else
            w.exp(v, kCount, out);
        long double worst = 0;
        for (int i = 0; i < kCount; ++i)
            worst = std::max(worst, UlpError(out[i], std::exp(sign * static_cast<long double>(v[i]))));
        return worst;
    };
    e.onData = run(values);
    Random r{7};
    for (int chunk = 0; chunk < 1000; ++chunk) {
        for (double& v : in)
            v = r.In(low, high);
        e.onMillion = std::max(e.onMillion, run(in));
        e.millionResults.insert(e.millionResults.end(), out, out + kCount);
    }
    return e;
}

void PrintChecks(const std::vector<Way>& ways)
{
    std::printf("Largest error in ulp against long double (expl, 1.0L/x): on the %d values timed / on 10^6 "
                "values of the same range\n",
                kCount);
    std::printf("  %-34s %-18s %-18s %-10s\n", "", "exp, [-20, 20]", "exp(-x), [0.01,20]", "1/x");
    long double exactAb = 0, exactAa = 0;
    for (int i = 0; i < kCount; ++i) {
        exactAb += static_cast<long double>(data.a[i]) * data.b[i];
        exactAa += static_cast<long double>(data.a[i]) * data.a[i];
    }
    double reference[2];
    PlainSums(data.a, data.b, kCount, reference);
    bool sumsAgree = true;
    std::vector<std::string> bitsNotes;
    std::vector<std::pair<std::string, std::vector<double>>> firstOfLibrary; // exp of the 10^6 values
    for (const Way& w : ways) {
        w.select();
        ExpErrors ex = MaxExpError(w, 1, -20, 20, data.v);
        const std::string library = w.name.substr(0, w.name.find(' '));
        const auto first = std::find_if(firstOfLibrary.begin(), firstOfLibrary.end(),
                                        [&](const auto& f) { return f.first.rfind(library, 0) == 0; });
        if (first == firstOfLibrary.end()) {
            firstOfLibrary.emplace_back(w.name, std::move(ex.millionResults));
        } else {
            int differ = 0;
            for (size_t i = 0; i < ex.millionResults.size(); ++i)
                differ += std::memcmp(&ex.millionResults[i], &first->second[i], sizeof(double)) != 0;
            bitsNotes.push_back("  " + w.name + ": exp differs from " + first->first + " in " +
                                std::to_string(differ) + " of the 10^6 values");
        }
        const ExpErrors en = MaxExpError(w, -1, 0.01, 20, data.x);
        w.column(data.x, kCount, data.inverse, data.expNeg);
        long double inverseError = 0;
        for (int i = 0; i < kCount; ++i)
            inverseError = std::max(inverseError, UlpError(data.inverse[i], 1.0L / data.x[i]));
        double sums[2];
        w.sums(data.a, data.b, kCount, sums);
        const bool same = std::memcmp(sums, reference, sizeof sums) == 0;
        sumsAgree = sumsAgree && same;
        std::printf("  %-34s %6.3Lf / %-9.3Lf %6.3Lf / %-9.3Lf %-6.3Lf sums %s\n", w.name.c_str(), ex.onData,
                    ex.onMillion, en.onData, en.onMillion, inverseError,
                    same ? "equal to the plain loop's bits" : "DIFFER from the plain loop");
    }
    ways.front().select();
    for (const std::string& note : bitsNotes)
        std::printf("%s\n", note.c_str());
    std::printf("Sums: Σab = %.17g (long double %.17Lg), Σaa = %.17g (long double %.17Lg); %s\n\n", reference[0],
                exactAb, reference[1], exactAa, sumsAgree ? "every way gives the same bits" : "NOT every way agrees");
}

void RegisterBenchmarks(const std::vector<Way>& ways)
{
    for (const Way& way : ways) {
        const Way w = way;
        benchmark::RegisterBenchmark(("exp/" + w.name).c_str(), [w](benchmark::State& state) {
            w.select();
            for (auto _ : state) {
                w.exp(data.v, kCount, data.out);
                benchmark::DoNotOptimize(data.out);
                benchmark::ClobberMemory();
            }
        });
        benchmark::RegisterBenchmark(("sums/" + w.name).c_str(), [w](benchmark::State& state) {
            w.select();
            double out[2];
            for (auto _ : state) {
                w.sums(data.a, data.b, kCount, out);
                benchmark::DoNotOptimize(out);
                benchmark::ClobberMemory();
            }
        });
        benchmark::RegisterBenchmark(("column/" + w.name).c_str(), [w](benchmark::State& state) {
            w.select();
            for (auto _ : state) {
                w.column(data.x, kCount, data.inverse, data.expNeg);
                benchmark::DoNotOptimize(data.inverse);
                benchmark::DoNotOptimize(data.expNeg);
                benchmark::ClobberMemory();
            }
        });
    }
}

} // namespace
} // namespace simd_choice

int main(int argc, char** argv)
{
    using namespace simd_choice;
    const std::vector<Way> ways = Ways();
    PrintChecks(ways);
    RegisterBenchmarks(ways);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#endif // HWY_ONCE
#endif // !SIMD_CHOICE_XSIMD_TU
