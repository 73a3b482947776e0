// "Сравнение формул" on fuzzed (y, x) pairs, as the results window opens it after a pair
// regression: the regression, the comparison of the 21 formulas in y with its table, the
// refinement in y of one formula, and both plots (residuals, curve on the data) of every
// formula. Everything ends (libFuzzer's time limit catches a loop), with results or with a
// specified error; the figures are finite and consistent; a plot ends on a range with a scale
// that holds the data strictly inside, or, only where no finite range can hold them, with
// "Floating point overflow".
//
// Input: the first byte gives the number of pairs (3..40) and the decimal separator, the
// second the formula refined; then each value is a tag byte and, for some tags, the eight
// bytes of a double: small whole numbers, eighths, values a few ulps from 1, any finite double
// (subnormal and huge ones among them).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/ModelChecks.h"
#include "model/ComparisonPlot.h"
#include "model/ComparisonTable.h"
#include "model/ComparisonTexts.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "model/Refinement.h"

namespace fitrex::fuzz {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 105;
// Values this far from the ends of the double range leave room for a range's margins.
constexpr double kRoomy = 1e307;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    double Double()
    {
        unsigned char raw[8] = {};
        for (unsigned char& b : raw)
            b = Byte();
        double value = 0;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

double NextValue(Bytes& in)
{
    const std::uint8_t tag = in.Byte();
    const int small = (tag >> 2) - 32;
    switch (tag & 3) {
    case 0: return small;
    case 1: return small / 8.0;
    case 2: return 1 + small * 2.220446049250313e-16;
    default: {
        const double any = in.Double();
        return std::isfinite(any) ? any : small;
    }
    }
}

double Span(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

bool SpanOverflows(const std::vector<double>& values) { return !std::isfinite(Span(values)); }

// The data of a drawing lie strictly inside its range, where there is room for margins: the
// values away from the ends of the double range, spanning less than a quarter of it.
void RequireHeld(const char* what, const std::vector<double>& values, double low, double high)
{
    if (!(Span(values) <= std::numeric_limits<double>::max() / 4))
        return;
    for (const double v : values)
        if (std::fabs(v) <= kRoomy)
            FUZZ_REQUIRE(low < v && v < high, std::string(what) + ": a value outside the plot's range");
}

double LargestMagnitude(const std::vector<double>& values)
{
    double largest = 0;
    for (const double v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

void RequireScale(const char* what, const PlotCanvas& canvas)
{
    FUZZ_REQUIRE(canvas.Xmin() < canvas.Xmax() && std::isfinite(canvas.Xmax() - canvas.Xmin()),
                 std::string(what) + ": an x range without a finite span");
    FUZZ_REQUIRE(canvas.Ymin() < canvas.Ymax() && std::isfinite(canvas.Ymax() - canvas.Ymin()),
                 std::string(what) + ": a y range without a finite span");
    FUZZ_REQUIRE(std::isfinite(canvas.Layout().FScaleX) && std::isfinite(canvas.Layout().FScaleY),
                 std::string(what) + ": a scale that is not finite");
}

// One plot of one formula: a readable range holding its points, or the overflow error where
// the points span more than the double range.
template <class Draw>
void CheckPlot(const char* what, Draw draw, const std::vector<double>& x, const std::vector<double>& y,
               bool yMayOverflow)
{
    PlotCanvas canvas(kWidth, kHeight);
    try {
        draw(canvas);
    } catch (const Error& e) {
        RequireSpecifiedErrorText(e);
        FUZZ_REQUIRE(std::string(e.what()) == "Floating point overflow" && (SpanOverflows(x) || yMayOverflow),
                     std::string(what) + " ended with an error although a range holds its points: " + e.what());
        return;
    }
    RequireScale(what, canvas);
    RequireHeld(what, x, canvas.Xmin(), canvas.Xmax());
    RequireHeld(what, y, canvas.Ymin(), canvas.Ymax());
}

void CheckFigures(const FormulaComparison& comparison)
{
    int ranked = 0;
    for (int k = 1; k <= 21; ++k) {
        const FormulaFigures& f = comparison.Of(k);
        FUZZ_REQUIRE(f.Measured() == f.excludedReason.empty(), "a formula with figures and a reason, or neither");
        FUZZ_REQUIRE(f.Measured() == f.rank.has_value(), "a measured formula without a rank, or the reverse");
        if (!f.Measured())
            continue;
        ++ranked;
        FUZZ_REQUIRE(f.inY->residuals.size() == comparison.x.size(), "residuals of another count than the data");
        for (const double r : f.inY->residuals)
            FUZZ_REQUIRE(std::isfinite(r), "a residual that is not finite");
        FUZZ_REQUIRE(std::isfinite(f.inY->sse) && f.inY->sse >= 0, "an SSE that is negative or not finite");
        for (const auto& figure : {f.inY->s, f.inY->r2, f.inY->adjR2, f.inY->aicc, f.deltaAicc})
            FUZZ_REQUIRE(!figure || std::isfinite(*figure), "a figure in y that is not finite");
    }
    FUZZ_REQUIRE((ranked > 0) == (comparison.best != 0), "a best formula without measured ones, or the reverse");
    if (comparison.best != 0)
        FUZZ_REQUIRE(comparison.Of(comparison.best).rank == 1, "the best formula is not ranked first");
}

} // namespace

int FuzzComparisonPlots(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    const std::uint8_t shape = in.Byte();
    const int n = 3 + shape % 38;
    const char separator = shape & 0x80 ? ',' : '.';
    const int refined = 1 + in.Byte() % 21;
    auto ws = std::make_unique<TWorkspace>();
    SetDecimalSeparator(*ws, separator);
    ws->ModelKind = Model::PairRegression;
    ws->Count = n;
    for (int i = 1; i <= n; ++i) {
        ws->Y[i] = NextValue(in);
        ws->X1[i] = NextValue(in);
    }

    // "Выполнить расчет": the comparison opens only from the results of a run that ended.
    CellStore cells;
    CheckedSink messages;
    CalculationRun run(*ws, cells, {"Массив_01", n, std::string(ModelTexts[0])}, messages);
    try {
        run.RunPairRegression();
    } catch (const Error& e) {
        RequireSpecifiedErrorText(e);
        return 0;
    }
    RequireSoundWorkspace(*ws, Model::PairRegression);

    const FormulaComparison comparison = CompareFormulas(*ws);
    CheckFigures(comparison);
    RequireFiniteLines(ComparisonTextLines(comparison, ws->ArrayName, separator), {ws->ArrayName});
    RequireFiniteLines({ComparisonSummary(comparison, ws->ArrayName)}, {ws->ArrayName});

    const RefinementResult refinement = RefineInY(comparison, refined, separator);
    if (refinement.converged) {
        FUZZ_REQUIRE(refinement.inY.residuals.size() == comparison.x.size(), "refined residuals of another count");
        for (const double c : {refinement.coefficients.A, refinement.coefficients.B, refinement.coefficients.C,
                               refinement.coefficients.D})
            FUZZ_REQUIRE(std::isfinite(c), "a refined coefficient that is not finite");
        for (const double r : refinement.inY.residuals)
            FUZZ_REQUIRE(std::isfinite(r), "a refined residual that is not finite");
        RequireFiniteLines(RefinementTextLines(comparison, refinement, separator), {});
        // The window's details of the refined formula: its cells and its note.
        std::vector<std::string> details{FormulaDetailsNote(comparison, refined, &refinement, nullptr, separator)};
        for (const FormulaDetailRow& row : FormulaDetailRows(comparison.Of(refined), &refinement, separator))
            details.insert(details.end(), row.cells.begin(), row.cells.end());
        RequireFiniteLines(details, {});
    } else {
        FUZZ_REQUIRE(IsRefinementMessage(refinement.message), "a refinement's message that is not specified: " +
                                                                  refinement.message);
    }

    for (int k = 1; k <= 21; ++k) {
        const FormulaFigures& f = comparison.Of(k);
        std::vector<double> residuals;
        if (f.Measured())
            residuals = f.inY->residuals;
        if (refinement.converged && refinement.formula == k)
            residuals.insert(residuals.end(), refinement.inY.residuals.begin(), refinement.inY.residuals.end());
        const bool residualsOverflow = !std::isfinite(2 * 1.1 * LargestMagnitude(residuals));
        CheckPlot(
            "the residual plot",
            [&](PlotCanvas& canvas) { DrawResidualPlot(canvas, comparison, k, &refinement, separator); },
            comparison.x, residuals, residualsOverflow);
        CheckPlot(
            "the curve plot", [&](PlotCanvas& canvas) { DrawCurvePlot(canvas, comparison, k, &refinement, separator); },
            comparison.x, comparison.y, SpanOverflows(comparison.y));
    }
    return 0;
}

} // namespace fitrex::fuzz
