// Timings of the engine's runs on typical data: every formula fits (x and y positive, a curved
// trend with noise), so every solver and every fitted-value loop does its full work.
#include <benchmark/benchmark.h>
#include <hwy/targets.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/Mathlib1.h"
#include "engine/PointLoops.h"
#include "tests/engine/ReferencePairFit.h"

// Every allocation of the program, counted: a fit allocates its working arrays once per
// object, by its first run, and nothing in later runs.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A deterministic wobble in [-0.5, 0.5).
double Noise(int i)
{
    const double v = std::sin(12.9898 * i) * 43758.5453;
    return v - std::floor(v) - 0.5;
}

void FillPairs(TFitrexOll& f, int n)
{
    for (int i = 0; i < n; ++i) {
        const double x = 1 + 9.0 * i / n;
        f.PutPoint(i, 2 + 3 * std::log(x) + 0.3 * x + 0.2 * Noise(i), x);
    }
}

void BM_FitAllFormulas(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto f = std::make_unique<TFitrexOll>();
    FillPairs(*f, n);
    f->Fit(0); // the first run allocates the working arrays
    const long allocatedBefore = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->Fit(0));
        benchmark::DoNotOptimize(f->ErrG.data());
    }
    state.counters["allocations_per_run"] =
        static_cast<double>(allocations.load() - allocatedBefore) / static_cast<double>(state.iterations());
    int valid = 0;
    for (int k = 1; k <= 21; ++k)
        valid += f->Valid[k];
    state.counters["formulas_fitted"] = valid;
}
BENCHMARK(BM_FitAllFormulas)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same data through the plain evaluation (every formula on its own, extended precision
// throughout) that the tests use as the yardstick: what the shared sums save.
void BM_PlainExtendedFit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto f = std::make_unique<ReferencePairFit>();
    for (int i = 0; i < n; ++i) {
        const double x = 1 + 9.0 * i / n;
        f->X[i] = x;
        f->Y[i] = 2 + 3 * std::log(x) + 0.3 * x + 0.2 * Noise(i);
    }
    f->Count = n;
    for (auto _ : state)
        benchmark::DoNotOptimize(f->Fit());
}
BENCHMARK(BM_PlainExtendedFit)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CalcThree(benchmark::State& state)
{
    auto b = std::make_unique<TFitrexBin>();
    for (int i = 0; i < 1000; ++i) {
        const double x1 = i % 17, x2 = std::sqrt(i + 1.0), x3 = (i * 7919) % 101;
        b->PutPoint(i, 1 + 2 * x1 - x2 + 0.5 * x3 + Noise(i), x1, x2, x3);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(b->CalcThree());
}
BENCHMARK(BM_CalcThree)->Unit(benchmark::kMicrosecond);

void BM_Autocorrelation(benchmark::State& state)
{
    static double values[kMaxPoints];
    for (int i = 0; i < 1000; ++i)
        values[i] = 5 + std::sin(0.1 * i) + Noise(i);
    auto a = std::make_unique<TAvtoFitrex>();
    for (auto _ : state)
        benchmark::DoNotOptimize(a->Calculate(values, 1000));
}
BENCHMARK(BM_Autocorrelation)->Unit(benchmark::kMicrosecond);

// --instruction_set=NAME (AVX3, AVX2, SSE4, SSSE3, EMU128) holds the engine's loops to that
// instruction set instead of the best one this processor has: the figures of another processor.
bool HoldInstructionSet(const std::string& name)
{
    for (int64_t target : hwy::SupportedAndGeneratedTargets())
        if (name == hwy::TargetName(target)) {
            hwy::SetSupportedTargetsForTest(target);
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string option = "--instruction_set=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(option, 0) != 0)
            continue;
        if (!HoldInstructionSet(arg.substr(option.size()))) {
            std::fprintf(stderr, "no instruction set %s on this processor\n", arg.c_str() + option.size());
            return 2;
        }
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    benchmark::AddCustomContext("instruction_set", fitrex::engine::ChosenInstructionSet());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
