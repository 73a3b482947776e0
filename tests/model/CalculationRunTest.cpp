// The calculation run over a cell store: table check messages, conversion, the "Нет данных !"
// test, the model choice by the selector text and exactly which workspace elements each model
// writes. Messages of the run and of the engine are recorded in one sequence.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/MessageSink.h"
#include "core/NumberText.h"
#include "engine/Mathlib1.h"
#include "model/CalculationRun.h"
#include "model/ModelKinds.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

constexpr double Old = 777.0; // what an "earlier run" left everywhere

FakeUiServices::Message Warning(const std::string& text) { return {MessageKind::Warning, text, MessageButton::Ok}; }
FakeUiServices::Message EngineWarning(const std::string& text)
{
    return {MessageKind::Warning, text, MessageButton::Cancel};
}
FakeUiServices::Message NoData() { return {MessageKind::Information, "Нет данных !", MessageButton::Cancel}; }

// The run is handed `ui`; no sink is installed around it, so the engine's messages reach `ui`
// only through the run's own installation.
class CalculationRunTest : public ::testing::TestWithParam<char> {
protected:
    CalculationRunTest() { ws->DecimalComma = GetParam() == ','; }

    // Every number, array element and plot field holds Old.
    void FillWorkspaceWithOldResults()
    {
        for (auto* a : {&ws->CorrR, &ws->ErrG})
            a->fill(Old);
        // Element 0 of the data columns is never written and stays 0.
        for (auto* a : {&ws->Y, &ws->YSaved, &ws->X1, &ws->X2, &ws->X3}) {
            a->fill(Old);
            (*a)[0] = 0.0;
        }
        for (auto* a : {&ws->CoefA, &ws->CoefB, &ws->CoefC, &ws->CoefD, &ws->MinX, &ws->MinY, &ws->MaxX, &ws->MaxY,
                        &ws->MeanY, &ws->MeanX, &ws->StdDevY, &ws->StdDevX})
            a->fill(Old);
        ws->PlotXmax = ws->PlotXmin = ws->PlotYmax = ws->PlotYmin = Old;
        ws->FormulaTextReady = true;
    }

    // Writes a column of numbers (rows 1..) in the separator under test.
    void SetColumn(int col, const std::vector<double>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            cells.SetCell(col, static_cast<int>(i) + 1, FloatToText(values[i], GetParam()));
    }

    bool Execute(int modelKind, int rows, std::string_view selector, std::string name = "Массив_01")
    {
        ws->ModelKind = fitrex::ModelOfNumber(modelKind);
        CalculationRun run(*ws, cells, {std::move(name), rows, std::string(selector)}, ui);
        return run.Execute();
    }

public:
    std::unique_ptr<TWorkspace> ws = std::make_unique<TWorkspace>();
    CellStore cells;
    FakeUiServices ui;
};

// ---------------------------------------------------------------- CheckTable

struct CheckCase {
    const char* what;
    int kind;
    int rows;
    std::vector<std::pair<int, int>> emptyCells; // (col, row) left empty; all others filled
    std::string name;
    std::string message; // empty: the check passes
};

TEST_P(CalculationRunTest, CheckTableReportsTheFirstGapInRowOrder)
{
    const CheckCase cases[] = {
        {"X1 in row 2 before Y in row 3", 1, 3, {{2, 2}, {1, 3}}, "A", "Имеются не заполненные ячейки X1 !"},
        {"Y before X1 within a row", 1, 3, {{2, 2}, {1, 2}}, "A", "Имеются не заполненные ячейки Y !"},
        {"X2 of model 2", 2, 3, {{3, 3}}, "A", "Имеются не заполненные ячейки X2 !"},
        {"X3 of model 3 before X1 of a later row", 3, 4, {{4, 2}, {2, 3}}, "A", "Имеются не заполненные ячейки X3 !"},
        {"model 1 does not look at X2", 1, 3, {{3, 1}, {4, 1}}, "A", ""},
        {"model 2 does not look at X3", 2, 3, {{4, 2}}, "A", ""},
        {"model 4 looks at Y only", 4, 3, {{2, 1}, {3, 1}}, "A", ""},
        {"rows beyond the count are not looked at", 3, 3, {{1, 4}}, "A", ""},
        {"the count comes from the spin box", 3, 4, {{1, 4}}, "A", "Имеются не заполненные ячейки Y !"},
        {"the name comes first", 1, 3, {{1, 1}}, "", "Задайте имя массива !"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        CellStore t;
        for (int col = 1; col <= 4; ++col)
            for (int row = 1; row <= 5; ++row)
                t.SetCell(col, row, "1");
        for (auto [col, row] : c.emptyCells)
            t.SetCell(col, row, "");
        TWorkspace w{};
        CalculationRun run(w, t, {c.name, c.rows, std::string(ModelTexts[0])}, ui);
        const bool passed = run.CheckTable(fitrex::ModelOfNumber(c.kind));
        EXPECT_EQ(w.Count, c.rows);
        if (c.message.empty()) {
            EXPECT_TRUE(passed);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_FALSE(passed);
            EXPECT_EQ(ui.messages, (std::vector{Warning(c.message)}));
        }
    }
}

TEST_P(CalculationRunTest, BlankCellCountsAsFilledButIsNoNumber)
{
    SetColumn(1, {1, 2, 3});
    SetColumn(2, {1, 2, 3});
    cells.SetCell(1, 2, "  ");
    ws->ModelKind = Model::PairRegression;
    CalculationRun run(*ws, cells, {"A", 3, std::string(ModelTexts[0])}, ui);
    EXPECT_TRUE(run.CheckTable(fitrex::Model::PairRegression));
    EXPECT_THROW(run.TableToArrays(), ConversionError);
}

TEST_P(CalculationRunTest, FailedCheckRunsNothing)
{
    FillWorkspaceWithOldResults();
    SetColumn(1, {1, 2});
    SetColumn(2, {1, 2, 3});
    EXPECT_FALSE(Execute(1, 3, ModelTexts[0]));
    EXPECT_EQ(ui.messages, (std::vector{Warning("Имеются не заполненные ячейки Y !")}));
    EXPECT_EQ(ws->Y[1], Old);
    EXPECT_EQ(ws->CorrR[1], Old);
    EXPECT_FALSE(ws->FormulaTextReady);
    EXPECT_EQ(ws->ArrayName, "");
}

// ---------------------------------------------------------------- conversion

TEST_P(CalculationRunTest, NonNumberCellStopsWithTheConversionMessage)
{
    FillWorkspaceWithOldResults();
    const char wrong = GetParam() == ',' ? '.' : ',';
    const std::string bad = std::string("1") + wrong + "5";
    SetColumn(1, {1, 2, 3});
    SetColumn(2, {4, 5, 6});
    cells.SetCell(1, 2, bad);
    try {
        Execute(1, 3, ModelTexts[0], "Опыт");
        ADD_FAILURE() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + bad + "' is not a valid floating point value");
    }
    EXPECT_EQ(ws->ArrayName, "Опыт");
    EXPECT_EQ(ws->Y[1], 1.0);
    EXPECT_EQ(ws->X1[1], 4.0);
    EXPECT_EQ(ws->Y[2], Old);
    EXPECT_EQ(ws->X1[2], Old);
    EXPECT_EQ(ws->CorrR[1], Old);
    EXPECT_EQ(ws->OllEngine, nullptr);
}

TEST_P(CalculationRunTest, TableToArraysTouchesOnlyTheModelsColumns)
{
    FillWorkspaceWithOldResults();
    for (int col = 1; col <= 4; ++col)
        SetColumn(col, {col * 1.5, col * 2.5, col * 3.5, col * 4.5});
    const int expectedColumns[] = {0, 2, 3, 4, 1}; // columns converted per model kind 1..4
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        FillWorkspaceWithOldResults();
        ws->ModelKind = fitrex::ModelOfNumber(kind);
        CalculationRun run(*ws, cells, {"A", 3, ""}, ui);
        run.CheckTable(fitrex::ModelOfNumber(kind));
        run.TableToArrays();
        const WorkspaceDataArray* columns[] = {&ws->Y, &ws->X1, &ws->X2, &ws->X3};
        for (int c = 0; c < 4; ++c) {
            const WorkspaceDataArray& a = *columns[c];
            const bool used = c < expectedColumns[kind];
            EXPECT_EQ(a[0], 0.0);
            EXPECT_EQ(a[1], used ? (c + 1) * 1.5 : Old) << "column " << c + 1;
            EXPECT_EQ(a[3], used ? (c + 1) * 3.5 : Old) << "column " << c + 1;
            EXPECT_EQ(a[4], Old) << "row 4 is beyond Count";
        }
    }
}

// ---------------------------------------------------------------- "Нет данных !"

TEST_P(CalculationRunTest, NoDataStopsBeforeTheEngineAndTheResultsStillOpen)
{
    struct Case {
        const char* what;
        int kind;
        std::vector<double> y, x1, x2, x3;
    };
    const Case cases[] = {
        {"model 2, X2 all zero", 2, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}, {}},
        {"model 2, Y sums to zero", 2, {1, -1, 0}, {1, 2, 3}, {3, 1, 2}, {}},
        {"model 3, X3 sums to zero", 3, {1, 2, 3}, {1, 2, 3}, {3, 1, 2}, {2, -2, 0}},
        {"model 4, Y sums to zero", 4, {1, -1, 2, -2, 0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        cells.Clear();
        FillWorkspaceWithOldResults();
        // Rows 4 and 5 as an earlier table left them in the arrays.
        for (auto* a : {&ws->Y, &ws->X1, &ws->X2, &ws->X3})
            (*a)[4] = (*a)[5] = 0.0;
        SetColumn(1, c.y);
        SetColumn(2, c.x1);
        SetColumn(3, c.x2);
        SetColumn(4, c.x3);
        const int rows = static_cast<int>(c.y.size());
        EXPECT_TRUE(Execute(c.kind, rows, ModelTexts[static_cast<std::size_t>(c.kind - 1)]));
        EXPECT_EQ(ui.messages, (std::vector{NoData()}));
        EXPECT_EQ(ws->CorrR[1], Old);
        EXPECT_EQ(ws->ErrG[1], Old);
        EXPECT_EQ(ws->CoefA[1], Old);
        EXPECT_EQ(ws->MeanY[1], Old);
        EXPECT_EQ(ws->PlotXmax, Old);
        EXPECT_EQ(ws->BinEngine, nullptr);
        EXPECT_EQ(ws->AvtoEngine, nullptr);
    }
}

TEST_P(CalculationRunTest, NoDataTestSeesStaleRowsBeyondCount)
{
    // A 9-row table ran first; now 3 rows whose Y sums to 0, but Y[4] and Y[5] still hold the
    // older values, so the test of rows 1..5 finds data and the engine runs.
    SetColumn(1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    SetColumn(2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    SetColumn(3, {9, 1, 8, 2, 7, 3, 6, 4, 5});
    ASSERT_TRUE(Execute(2, 9, ModelTexts[1]));
    ui.Clear();
    cells.Clear();
    SetColumn(1, {1, -1, 0});
    SetColumn(2, {1, 2, 3});
    SetColumn(3, {2, 3, 1});
    ws->CorrR[1] = Old;
    EXPECT_TRUE(Execute(2, 3, ModelTexts[1]));
    EXPECT_EQ(ws->Y[4], 4.0);
    EXPECT_TRUE(ui.messages.empty() || ui.messages.front() != NoData());
    EXPECT_NE(ws->CorrR[1], Old); // the engine ran and its result was copied

    // With the stale rows zero as well, the same table stops at "Нет данных !".
    ui.Clear();
    ws->Y[4] = ws->Y[5] = 0.0;
    ws->CorrR[1] = Old;
    EXPECT_TRUE(Execute(2, 3, ModelTexts[1]));
    EXPECT_EQ(ui.messages, (std::vector{NoData()}));
    EXPECT_EQ(ws->CorrR[1], Old);
}

// The test adds exactly the elements 0 to 5 of each column the model uses: a value left in
// element 5 (row 5, beyond a table of 3 rows) still counts as data, one in element 6 does not.
TEST_P(CalculationRunTest, NoDataTestSumsElementsZeroToFiveOfEachUsedColumn)
{
    struct Case {
        const char* what;
        int kind;
        int column; // 1 Y, 2 X1, 3 X2, 4 X3: its rows 1..3 sum to 0
        int staleElement;
        bool noData;
    };
    const Case cases[] = {
        {"model 2, X1[5]", 2, 2, 5, false}, {"model 2, X1[6]", 2, 2, 6, true},
        {"model 2, X2[5]", 2, 3, 5, false}, {"model 2, X2[6]", 2, 3, 6, true},
        {"model 3, X3[5]", 3, 4, 5, false}, {"model 3, X3[6]", 3, 4, 6, true},
        {"model 4, Y[5]", 4, 1, 5, false},  {"model 4, Y[6]", 4, 1, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        cells.Clear();
        FillWorkspaceWithOldResults();
        WorkspaceDataArray* columns[] = {&ws->Y, &ws->X1, &ws->X2, &ws->X3};
        for (int col = 1; col <= 4; ++col) {
            for (int i = 4; i <= 7; ++i)
                (*columns[col - 1])[static_cast<std::size_t>(i)] = 0.0;
            SetColumn(col, col == c.column ? std::vector<double>{1, -1, 0} : std::vector<double>{col + 1.0, 2, 5});
        }
        (*columns[c.column - 1])[static_cast<std::size_t>(c.staleElement)] = 2.5;
        EXPECT_TRUE(Execute(c.kind, 3, ModelTexts[static_cast<std::size_t>(c.kind - 1)]));
        if (c.noData) {
            EXPECT_EQ(ui.messages, (std::vector{NoData()}));
            EXPECT_EQ(ws->CorrR[1], Old);
        } else {
            for (const auto& m : ui.messages)
                EXPECT_NE(m, NoData());
        }
    }
}

TEST_P(CalculationRunTest, PairRegressionHasNoNoDataTest)
{
    FillWorkspaceWithOldResults();
    for (int i = 0; i <= 5; ++i)
        ws->Y[i] = 0.0;
    SetColumn(1, {1, -1, 0});
    SetColumn(2, {1, 2, 3});
    EXPECT_TRUE(Execute(1, 3, ModelTexts[0]));
    for (const auto& m : ui.messages)
        EXPECT_NE(m, NoData());
    EXPECT_NE(ws->MeanX[1], Old);
}

// ---------------------------------------------------------------- each model's copies

TEST_P(CalculationRunTest, PairRegressionCopiesFormulas1To21AndTheStatistics)
{
    FillWorkspaceWithOldResults();
    const std::vector<double> y = {2.473, 4.077, 6.723, 11.084, 18.274, 30.128, 49.673, 81.897, 135.026};
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SetColumn(1, y);
    SetColumn(2, x);
    ASSERT_TRUE(Execute(1, 9, ModelTexts[0]));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ws->OllEngine, nullptr);

    TFitrexOll reference;
    for (int i = 0; i < 9; ++i)
        reference.PutPoint(i, y[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)]);
    reference.Fit(0);
    for (int j = 1; j <= 21; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(ws->CorrR[j], reference.GetR(j));
        EXPECT_EQ(ws->ErrG[j], reference.GetG(j));
        EXPECT_EQ(ws->CoefA[j], reference.GetA(j));
        EXPECT_EQ(ws->CoefB[j], reference.GetB(j));
        EXPECT_EQ(ws->CoefC[j], reference.GetC(j));
        EXPECT_EQ(ws->CoefD[j], reference.GetD(j));
        EXPECT_EQ(ws->MinX[j], 1.0);
        EXPECT_EQ(ws->MaxX[j], 9.0);
        EXPECT_EQ(ws->MinY[j], 2.473);
        EXPECT_EQ(ws->MaxY[j], 135.026);
        EXPECT_DOUBLE_EQ(ws->MeanX[j], 5.0);
        EXPECT_DOUBLE_EQ(ws->StdDevX[j], std::sqrt(7.5));
        EXPECT_EQ(ws->MeanY[j], reference.MeanY);
        EXPECT_EQ(ws->StdDevY[j], reference.StdDevY);
    }
    // Formula 6 is y = A*exp(B*x): the data are 1.5*exp(0.5*x) to three decimals.
    EXPECT_NEAR(ws->CoefA[6], 1.5, 1e-3);
    EXPECT_NEAR(ws->CoefB[6], 0.5, 1e-4);
    EXPECT_NEAR(ws->CorrR[6], 1.0, 1e-6);
    // Nothing beyond the 21 formulas, nothing of the other models.
    for (auto* a : {&ws->CorrR, &ws->ErrG}) {
        EXPECT_EQ((*a)[0], Old);
        EXPECT_EQ((*a)[22], Old);
    }
    for (auto* a : {&ws->CoefA, &ws->CoefD, &ws->MinX, &ws->StdDevY}) {
        EXPECT_EQ((*a)[0], Old);
        EXPECT_EQ((*a)[22], Old);
        EXPECT_EQ((*a)[30], Old);
    }
    EXPECT_EQ(ws->X2[1], Old);
    EXPECT_EQ(ws->X3[1], Old);
    EXPECT_EQ(ws->PlotXmax, Old);
    EXPECT_EQ(ws->PlotYmin, Old);
    EXPECT_EQ(ws->ArrayName, "Массив_01");
}

TEST_P(CalculationRunTest, MultipleCorrelationCopiesSlotOneOnly)
{
    // Y = 1 + 2*X1 + 3*X2: an exact plane on two arguments. On three arguments the plane gets a
    // little noise: Y lying exactly on it would make the correlation matrix singular.
    const std::vector<double> x1 = {1, 2, 3, 4, 5, 6}, x2 = {2, 1, 4, 3, 6, 5}, x3 = {1, 3, 2, 5, 4, 7};
    const std::vector<double> noise = {1e-4, -2e-4, 0, 1e-4, -1e-4, 1e-4};
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        ui.Clear();
        FillWorkspaceWithOldResults();
        std::vector<double> y;
        for (std::size_t i = 0; i < x1.size(); ++i)
            y.push_back(1 + 2 * x1[i] + 3 * x2[i] + (kind == 3 ? 0.5 * x3[i] + noise[i] : 0.0));
        cells.Clear();
        SetColumn(1, y);
        SetColumn(2, x1);
        SetColumn(3, x2);
        SetColumn(4, x3);
        ASSERT_TRUE(Execute(kind, 6, ModelTexts[static_cast<std::size_t>(kind - 1)]));
        EXPECT_TRUE(ui.messages.empty());
        const double tolerance = kind == 3 ? 1e-3 : 1e-9;
        EXPECT_NEAR(ws->CorrR[1], 1.0, tolerance * 1e-3);
        EXPECT_NEAR(ws->CoefA[1], 1.0, tolerance);
        EXPECT_NEAR(ws->CoefB[1], 2.0, tolerance);
        EXPECT_NEAR(ws->CoefC[1], 3.0, tolerance);
        if (kind == 3) {
            EXPECT_NEAR(ws->CoefD[1], 0.5, tolerance);
            EXPECT_EQ(ws->X3[1], 1.0);
        } else {
            EXPECT_EQ(ws->CoefD[1], Old);
            EXPECT_EQ(ws->X3[1], Old);
        }
        EXPECT_NEAR(ws->ErrG[1], 0.0, tolerance);
        EXPECT_EQ(ws->CorrR[2], Old);
        EXPECT_EQ(ws->ErrG[2], Old);
        EXPECT_EQ(ws->CoefA[2], Old);
        EXPECT_EQ(ws->MeanX[1], Old);
        EXPECT_EQ(ws->MeanY[1], Old);
        EXPECT_EQ(ws->MinX[1], Old);
        EXPECT_EQ(ws->PlotXmax, Old);
        EXPECT_EQ(ws->BinEngine, nullptr);
    }
}

TEST_P(CalculationRunTest, FailedMultipleCorrelationIsCopiedAsTheEngineLeftIt)
{
    FillWorkspaceWithOldResults();
    SetColumn(1, {1, 2, 4});
    SetColumn(2, {1, 2, 3});
    SetColumn(3, {1, 2, 3});
    for (auto* a : {&ws->Y, &ws->X1, &ws->X2})
        (*a)[4] = (*a)[5] = 0.0;
    EXPECT_TRUE(Execute(2, 3, ModelTexts[1]));
    EXPECT_EQ(ui.messages, (std::vector{EngineWarning("Возможна ложная корреляция !")}));
    EXPECT_EQ(ws->CorrR[1], 0.0);
    EXPECT_EQ(ws->CoefA[1], 0.0);
    EXPECT_EQ(ws->CoefB[1], 0.0);
    EXPECT_EQ(ws->CoefC[1], 0.0);
    EXPECT_EQ(ws->ErrG[1], 0.0);
    EXPECT_EQ(ws->CoefD[1], Old);
}

TEST_P(CalculationRunTest, AutocorrelationWithTenValues)
{
    FillWorkspaceWithOldResults();
    const std::vector<double> y = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    SetColumn(1, y);
    ASSERT_TRUE(Execute(4, 10, ModelTexts[3]));
    EXPECT_TRUE(ui.messages.empty());
    WorkspaceDataArray series{};
    std::copy(y.begin(), y.end(), series.begin());
    TAvtoFitrex reference;
    ASSERT_TRUE(reference.Calculate(series, 10));
    EXPECT_EQ(ws->CorrR[1], 1.0); // lag 0
    EXPECT_EQ(ws->ErrG[1], 0.0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(ws->CorrR[k], reference.GetR(k - 1)) << k;
        EXPECT_EQ(ws->ErrG[k], reference.GetErr(k - 1)) << k;
    }
    EXPECT_EQ(ws->CorrR[7], Old);
    EXPECT_EQ(ws->ErrG[7], Old);
    EXPECT_EQ(ws->CorrR[0], Old);
    EXPECT_DOUBLE_EQ(ws->MeanY[1], 3.9);
    EXPECT_EQ(ws->StdDevY[1], reference.StdDev);
    EXPECT_EQ(ws->MeanY[2], Old);
    EXPECT_EQ(ws->CoefA[1], Old);
    EXPECT_EQ(ws->X1[1], Old);
    EXPECT_EQ(ws->PlotXmax, 6.0);
    EXPECT_EQ(ws->PlotXmin, 1.0);
    EXPECT_EQ(ws->PlotYmax, 1.0);
    EXPECT_EQ(ws->PlotYmin, -1.0);
    EXPECT_EQ(ws->AvtoEngine, nullptr);
}

TEST_P(CalculationRunTest, AutocorrelationWithFourValuesCopiesNothing)
{
    FillWorkspaceWithOldResults();
    SetColumn(1, {3, 1, 4, 1});
    EXPECT_TRUE(Execute(4, 4, ModelTexts[3]));
    EXPECT_EQ(ui.messages, (std::vector{EngineWarning("Слишком мало данных !")}));
    EXPECT_EQ(ws->Y[4], 1.0);
    EXPECT_EQ(ws->CorrR[1], Old);
    EXPECT_EQ(ws->ErrG[1], Old);
    EXPECT_EQ(ws->MeanY[1], Old);
    EXPECT_EQ(ws->StdDevY[1], Old);
    EXPECT_EQ(ws->PlotXmax, Old);
    EXPECT_EQ(ws->AvtoEngine, nullptr);
}

// ---------------------------------------------------------------- model choice

TEST_P(CalculationRunTest, SelectorTextThatNamesNoModelRunsNothing)
{
    const std::string texts[] = {"", "регрессионные модели", "Регрессионные модели ", "Автокорреляция"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ui.Clear();
        FillWorkspaceWithOldResults();
        SetColumn(1, {1, 2, 4, 8, 16});
        SetColumn(2, {1, 2, 3, 4, 5});
        EXPECT_TRUE(Execute(1, 5, text));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(ws->Y[5], 16.0); // the table was copied
        EXPECT_EQ(ws->CorrR[1], Old);
        EXPECT_EQ(ws->MeanX[1], Old);
        EXPECT_FALSE(ws->FormulaTextReady);
    }
}

TEST_P(CalculationRunTest, ModelFollowsTheSelectorTextValidationFollowsModelKind)
{
    // ModelKind says autocorrelation (only Y is checked and copied) while the selector names
    // pair regression, which then runs on the X1 values an earlier table left.
    FillWorkspaceWithOldResults();
    for (int i = 1; i <= 5; ++i)
        ws->X1[i] = i;
    SetColumn(1, {2, 4, 6, 8, 10});
    EXPECT_TRUE(Execute(4, 5, ModelTexts[0]));
    EXPECT_EQ(ws->X1[1], 1.0);
    EXPECT_NEAR(ws->CoefB[1], 2.0, 1e-12);
    EXPECT_EQ(ws->PlotXmax, Old);
}

// ---------------------------------------------------------------- outcome

// What a caller without a results window learns of the run: Execute is true in every case but
// the first, the outcome tells them apart.
TEST_P(CalculationRunTest, OutcomeTellsHowFarTheRunGot)
{
    struct OutcomeCase {
        const char* what;
        int kind;
        std::string_view selector;
        std::vector<std::vector<double>> columns; // Y, X1, ...; fewer rows than 3 leave a gap
        RunOutcome outcome;
    };
    const OutcomeCase cases[] = {
        {"a gap in the table", 1, ModelTexts[0], {{1, 2}, {1, 2, 3}}, RunOutcome::Stopped},
        {"a text that names no model", 1, "Квадратичная модель", {{1, 2, 4}, {1, 2, 3}}, RunOutcome::NoModel},
        {"no data", 2, ModelTexts[1], {{1, 2, 4}, {1, 2, 3}, {0, 0, 0}}, RunOutcome::NoData},
        {"collinear arguments", 2, ModelTexts[1], {{1, 3, 2, 5}, {1, 2, 3, 4}, {3, 5, 7, 9}}, RunOutcome::EngineRefused},
        {"a series of four", 4, ModelTexts[3], {{3, 1, 4, 1}}, RunOutcome::EngineRefused},
        {"pair regression", 1, ModelTexts[0], {{1, 2, 4}, {1, 2, 3}}, RunOutcome::Completed},
        {"a plane of two arguments", 2, ModelTexts[1], {{1, 3, 2, 5}, {1, 2, 3, 4}, {0, 1, 0, 1}}, RunOutcome::Completed},
        {"a plane of three", 3, ModelTexts[2], {{3, 5, 7, 9, 12}, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}, {1, 0, 0, 1, 1}},
         RunOutcome::Completed},
        {"a series of five", 4, ModelTexts[3], {{3, 1, 4, 1, 5}}, RunOutcome::Completed},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = std::make_unique<TWorkspace>();
        w->DecimalComma = GetParam() == ',';
        w->ModelKind = fitrex::ModelOfNumber(c.kind);
        CellStore t;
        const int rows = static_cast<int>(c.columns.back().size());
        for (std::size_t col = 0; col < c.columns.size(); ++col)
            for (std::size_t i = 0; i < c.columns[col].size(); ++i)
                t.SetCell(static_cast<int>(col) + 1, static_cast<int>(i) + 1, FloatToText(c.columns[col][i], GetParam()));
        CalculationRun run(*w, t, {"A", rows, std::string(c.selector)}, ui);
        EXPECT_EQ(run.Outcome(), RunOutcome::Stopped); // before anything ran
        EXPECT_EQ(run.Execute(), c.outcome != RunOutcome::Stopped);
        EXPECT_EQ(run.Outcome(), c.outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, CalculationRunTest, ::testing::Values(',', '.'), test::SeparatorName);

} // namespace
} // namespace fitrex
