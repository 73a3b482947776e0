// Timings of the refinement in y on 1000 rows, without a window: "Уточнить все" (every formula
// the run fitted, refined from all its starts, and the refined ranking) and one formula's
// "Уточнить в Y". The data are the typical ones of user_waits_bench (y = 2 + 3 ln x + 0.3 x with
// noise, x from 1 to 10), on which every formula fits; tools/refine-vs-scipy.py times scipy's
// Levenberg-Marquardt on the same rows beside BM_RefineOne.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/MessageSink.h"
#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "model/Refinement.h"
#include "model/Workspace.h"

namespace fitrex {
namespace {

// The engine shows no message on these data; one would make the figures meaningless.
class NoMessages : public MessageSink {
public:
    void ShowMessage(MessageKind, const std::string& text, MessageButton) override
    {
        std::fprintf(stderr, "unexpected message during a benchmark: %s\n", text.c_str());
        std::abort();
    }
};

// A deterministic wobble in [-0.5, 0.5), as in the other benchmarks.
double Noise(int i)
{
    const double v = std::sin(12.9898 * i) * 43758.5453;
    return v - std::floor(v) - 0.5;
}

const FormulaComparison& TypicalComparison()
{
    static const FormulaComparison comparison = [] {
        static TWorkspace ws;
        ws.ModelKind = Model::PairRegression;
        ws.Count = 1000;
        for (int i = 1; i <= ws.Count; ++i) {
            const double x = 1 + 9.0 * i / ws.Count;
            ws.X1[static_cast<std::size_t>(i)] = x;
            ws.Y[static_cast<std::size_t>(i)] = 2 + 3 * std::log(x) + 0.3 * x + 0.2 * Noise(i);
        }
        CellStore cells;
        NoMessages sink;
        CalculationRun(ws, cells, {"Массив_01", ws.Count, std::string(ModelTexts[0])}, sink).RunPairRegression();
        return CompareFormulas(ws);
    }();
    return comparison;
}

void BM_RefineAll(benchmark::State& state)
{
    const FormulaComparison& comparison = TypicalComparison();
    int converged = 0;
    for (auto _ : state) {
        const RefinedComparison all = RefineAll(comparison);
        benchmark::DoNotOptimize(all.ranking.best);
        converged = 0;
        for (const RefinementResult& r : all.results)
            converged += r.converged;
    }
    state.counters["converged"] = converged;
}
BENCHMARK(BM_RefineAll)->Unit(benchmark::kMillisecond);

// One formula: 6 (y = A exp(Bx)), 9 (1/(A + B exp(-x))), 14 (1/(A + Bx + Cx²)), 18 (a quadratic
// in lg x under 10^).
void BM_RefineOne(benchmark::State& state)
{
    const FormulaComparison& comparison = TypicalComparison();
    const int formula = static_cast<int>(state.range(0));
    RefinementResult refined;
    for (auto _ : state) {
        refined = RefineInY(comparison, formula);
        // The const overload: 1.7's other one writes a register back into a double under GCC.
        benchmark::DoNotOptimize(std::as_const(refined.inY.sse));
    }
    state.counters["converged"] = refined.converged;
    state.counters["starts"] = refined.startsTried;
    state.counters["evaluations"] = refined.evaluations;
    state.counters["sse"] = refined.inY.sse;
    state.SetLabel("formula " + std::to_string(formula));
}
BENCHMARK(BM_RefineOne)->Arg(6)->Arg(9)->Arg(14)->Arg(18)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fitrex

BENCHMARK_MAIN();
