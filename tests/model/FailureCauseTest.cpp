// The engine's cause of each excluded formula (TFitrexOll::Failure, copied into the workspace by
// the run) against the reason the comparison shows for it: over data sets that exclude formulas
// for every cause, every excluded formula shows the text of its cause, and every fitted one has
// no cause. The texts below are the ones users have always seen, one per cause, the row filled in
// where the cause has one (they were checked against the comparison's former replay of the
// engine's checks, which found the same reason on every data set here).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/FormulaCatalogue.h"
#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "tests/model/RegressionRun.h"
#include "tests/support/FakeUiServices.h"

namespace fitrex {
namespace {

std::string ComparisonText(const FitFailure& f)
{
    const auto inRow = [&](const char* what) { return std::string(what) + " в строке " + std::to_string(f.row); };
    switch (f.cause) {
    case FitCause::None: return "";
    case FitCause::TooFewData: return "мало данных";
    case FitCause::XNotPositive: return inRow("x ≤ 0");
    case FitCause::XAboveExpLimit: return inRow("x > 709");
    case FitCause::YNotPositive: return inRow("y ≤ 0");
    case FitCause::XConstant: return "X' постоянен";
    case FitCause::YConstant: return "Y' постоянен";
    case FitCause::Singular: return "система вырождена";
    case FitCause::FittedSquareNotPositive: return inRow("расчетное y² ≤ 0");
    case FitCause::DivisionByZero: return "деление на ноль";
    case FitCause::Overflow: return "переполнение";
    case FitCause::ConstantY: return "y постоянен";
    case FitCause::WorseThanMean: return "G ≥ стандарта Y";
    case FitCause::ZeroX: return inRow("x = 0");
    case FitCause::ZeroY: return inRow("y = 0");
    }
    return "?";
}

using test::Regression;

struct DataSet {
    const char* what;
    std::vector<double> x, y;
};

std::vector<double> Range(int n, double from = 1)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + i);
    return v;
}

std::vector<DataSet> DataSets()
{
    std::vector<double> example, growth{3000, 5080, 6149, 6247, 9964, 13659, 17684, 25119, 35514, 49156, 64350, 88933, 119235};
    for (int i = 1; i <= 9; ++i)
        example.push_back(std::round(1.5 * std::exp(0.5 * i) * 1000) / 1000);
    std::vector<double> growthX, huge, zeroToNine;
    for (int i = 0; i <= 12; ++i)
        growthX.push_back(5 * i);
    for (int i = 1; i <= 9; ++i)
        huge.push_back(1e10 * std::exp(i));
    for (int i = 0; i <= 9; ++i)
        zeroToNine.push_back(i);
    const std::vector<double> negativeX{1, 2, 3, -4, 5, 6}, someY{2, 3, 5, 4, 6, 8}, negativeY{2, -3, 5, 4, 6, 8};
    return {
        {"a negative x", negativeX, someY},
        {"a negative y", Range(6), negativeY},
        {"a negative x and an earlier negative y", negativeX, negativeY},
        {"an x beyond 709", {1, 2, 800, 4, 5}, {3, 1, 2, 5, 4}},
        {"one x", {3, 3, 3, 3}, {1, 2, 4, 3}},
        {"one y", Range(5), {2, 2, 2, 2, 2}},
        {"two distinct x", {1, 1, 1, 2, 2, 2}, {1, 2, 3, 5, 4, 6}},
        {"three distinct x", {1, 1, 2, 2, 3, 3}, {1, 2, 3, 5, 4, 6}},
        {"exponential growth", Range(9), example},
        {"growth beyond the range of exp", Range(9), huge},
        {"zeros in x and y", {1, 2, -3, 4, 5, 6}, {2, 0, 5, 7, -1, 9}},
        {"growth from x = 0", growthX, growth},
        {"x from 0", zeroToNine, {1.2, 2.1, 2.5, 3.6, 4.1, 5.2, 5.7, 6.9, 7.3, 8.4}},
        {"y = 0 at a negative x", {-2, -1, 1, 2, 3}, {0, 1, 2, 3, 5}},
        {"two observations", {1, 2}, {3, 5}},
        {"y = 2x, whose 1/y = 0.5/x gives formula 5 an A of exactly 0", Range(5), {2, 4, 6, 8, 10}},
    };
}

TEST(FailureCause, TheEnginesCauseIsTheReasonTheComparisonFinds)
{
    int compared = 0;
    bool seen[static_cast<int>(FitCause::ZeroY) + 1] = {};
    for (const DataSet& d : DataSets()) {
        const TWorkspace ws = Regression(d.x, d.y);
        const FormulaComparison comparison = CompareFormulas(ws);
        for (int k = 1; k <= catalogue::kFormulaCount; ++k) {
            const FitFailure& failure = ws.Failure[static_cast<std::size_t>(k)];
            const FormulaFigures& f = comparison.Of(k);
            if (f.fitted) {
                EXPECT_EQ(failure.cause, FitCause::None) << d.what << ", formula " << k << " was fitted";
                continue;
            }
            EXPECT_NE(failure.cause, FitCause::None) << d.what << ", formula " << k << " has no cause";
            EXPECT_EQ(ComparisonText(failure), f.excludedReason) << d.what << ", formula " << k;
            seen[static_cast<int>(failure.cause)] = true;
            ++compared;
        }
    }
    EXPECT_GT(compared, 60);
    for (int c = static_cast<int>(FitCause::TooFewData); c <= static_cast<int>(FitCause::ZeroY); ++c)
        EXPECT_TRUE(seen[c]) << "no data set shows cause " << c;
}

// y = 2x makes 1/y = 0.5/x exactly, so formula 5's A is exactly 0 and its equation divides by
// it. The engine's fit finds A = 0, and the comparison says so (a fit of its own, a rounding away
// from 0, would find no failing check).
TEST(FailureCause, AZeroAOfFormula5IsADivisionByZero)
{
    const TWorkspace ws = Regression(Range(5), {2, 4, 6, 8, 10});
    EXPECT_EQ(ws.Failure[5].cause, FitCause::DivisionByZero);
    EXPECT_EQ(ws.Failure[5].row, 0);
    EXPECT_EQ(CompareFormulas(ws).Of(5).excludedReason, "деление на ноль");
}

// A workspace whose excluded formula carries no cause (filled by other means than a run) keeps
// the general reason.
TEST(FailureCause, AnExclusionWithoutACauseSaysSo)
{
    TWorkspace ws = Regression(Range(5), {2, 4, 6, 8, 10});
    ws.Failure[5] = {};
    EXPECT_EQ(CompareFormulas(ws).Of(5).excludedReason, "исключена при расчете");
}

} // namespace
} // namespace fitrex
