#include "model/CalculationRun.h"

#include <memory>
#include <utility>

#include "engine/Mathlib1.h"
#include "model/ModelKinds.h"
#include "core/NumberText.h"

namespace fitrex {
namespace {

// Points the workspace slot at the run's engine object for as long as the object lives.
template <class Engine>
class EngineSlot {
public:
    EngineSlot(Engine*& slot) : slot_(slot), engine_(std::make_unique<Engine>()) { slot_ = engine_.get(); }
    ~EngineSlot() { slot_ = nullptr; }
    EngineSlot(const EngineSlot&) = delete;
    EngineSlot& operator=(const EngineSlot&) = delete;
    Engine& operator*() const { return *engine_; }
    Engine* operator->() const { return engine_.get(); }

private:
    Engine*& slot_;
    std::unique_ptr<Engine> engine_;
};

// Sum of elements 0..5 in index order: element 0 is never written, so these are rows 1..5
// as the array holds them, also rows beyond Count left by an earlier table.
double FirstRowsSum(const WorkspaceDataArray& column)
{
    double sum = 0.0;
    for (int i = 0; i <= 5; ++i)
        sum += column[i];
    return sum;
}

} // namespace

CalculationRun::CalculationRun(TWorkspace& workspace, const CellStore& cells, DataEntryControls controls,
                               MessageSink& messages)
    : ws_(workspace), cells_(cells), controls_(std::move(controls)), messages_(messages)
{
}

bool CalculationRun::Execute()
{
    ws_.FormulaTextReady = false;
    outcome_ = RunOutcome::Stopped;
    if (!CheckTable(ws_.ModelKind))
        return false;
    TableToArrays();
    // Stays so unless a model's run below says otherwise.
    outcome_ = RunOutcome::NoModel;
    // The run follows the selector's text (the table check above followed ModelKind).
    switch (ModelOfText(controls_.modelText)) {
    case Model::PairRegression: RunPairRegression(); break;
    case Model::MultipleX1X2: RunMultiple2(); break;
    case Model::MultipleX1X2X3: RunMultiple3(); break;
    case Model::Autocorrelation: RunAutocorrelation(); break;
    case Model::None: break;
    }
    return true;
}

bool CalculationRun::CheckTable(Model model)
{
    emptyCell_.reset();
    ws_.Count = controls_.rowCount;
    if (controls_.arrayName.empty()) {
        messages_.ShowMessage(MessageKind::Warning, "Задайте имя массива !", MessageButton::Ok);
        return false;
    }
    struct Column {
        int col;
        bool used;
        const char* message;
    };
    // The Y column is checked for every model; the X columns only for theirs.
    const Column columns[] = {
        {1, true, "Имеются не заполненные ячейки Y !"},
        {2, UsesX1(model), "Имеются не заполненные ячейки X1 !"},
        {3, UsesX2(model), "Имеются не заполненные ячейки X2 !"},
        {4, UsesX3(model), "Имеются не заполненные ячейки X3 !"},
    };
    for (int row = 1; row <= ws_.Count; ++row) {
        for (const Column& c : columns) {
            if (c.used && cells_.Cell(c.col, row).empty()) {
                emptyCell_ = CellAddress{c.col, row};
                messages_.ShowMessage(MessageKind::Warning, c.message, MessageButton::Ok);
                return false;
            }
        }
    }
    return true;
}

void CalculationRun::TableToArrays()
{
    ws_.ArrayName = controls_.arrayName;
    const Model kind = ws_.ModelKind;
    const char separator = DecimalSeparatorOf(ws_);
    for (int i = 1; i <= ws_.Count; ++i) {
        // Each element is written as soon as its cell converts: a bad cell leaves the
        // elements before it overwritten.
        ws_.Y[i] = CellNumber(cells_, {1, i}, separator);
        if (UsesX1(kind))
            ws_.X1[i] = CellNumber(cells_, {2, i}, separator);
        if (UsesX2(kind))
            ws_.X2[i] = CellNumber(cells_, {3, i}, separator);
        if (UsesX3(kind))
            ws_.X3[i] = CellNumber(cells_, {4, i}, separator);
    }
}

bool CalculationRun::HasData(Model model)
{
    bool empty = FirstRowsSum(ws_.Y) == 0.0;
    if (UsesX2(model))
        empty = empty || FirstRowsSum(ws_.X1) == 0.0 || FirstRowsSum(ws_.X2) == 0.0;
    if (UsesX3(model))
        empty = empty || FirstRowsSum(ws_.X3) == 0.0;
    if (empty)
        messages_.ShowMessage(MessageKind::Information, "Нет данных !", MessageButton::Cancel);
    return !empty;
}

void CalculationRun::RunPairRegression()
{
    ScopedMessageSink engineMessages(messages_);
    EngineSlot<TFitrexOll> engine(ws_.OllEngine);
    for (int i = 1; i <= ws_.Count; ++i)
        engine->PutPoint(i - 1, ws_.Y[i], ws_.X1[i]);
    // Failures are the engine's to report; the results are copied as it left them.
    outcome_ = engine->Fit(0) ? RunOutcome::Completed : RunOutcome::EngineRefused;
    for (int j = 1; j <= 21; ++j) {
        ws_.CorrR[j] = engine->GetR(j);
        ws_.ErrG[j] = engine->GetG(j);
        ws_.CoefA[j] = engine->GetA(j);
        ws_.CoefB[j] = engine->GetB(j);
        ws_.CoefC[j] = engine->GetC(j);
        ws_.CoefD[j] = engine->GetD(j);
        ws_.Form[j] = engine->GetForm(j);
        ws_.Failure[j] = engine->GetFailure(j);
    }
    for (int j = 1; j <= 21; ++j) {
        ws_.MinX[j] = engine->MinX;
        ws_.MinY[j] = engine->MinY;
        ws_.MaxX[j] = engine->MaxX;
        ws_.MaxY[j] = engine->MaxY;
        ws_.MeanY[j] = engine->MeanY;
        ws_.MeanX[j] = engine->MeanX;
        ws_.StdDevY[j] = engine->StdDevY;
        ws_.StdDevX[j] = engine->StdDevX;
    }
}

void CalculationRun::RunMultiple2() { RunMultiple(Model::MultipleX1X2); }
void CalculationRun::RunMultiple3() { RunMultiple(Model::MultipleX1X2X3); }

void CalculationRun::RunMultiple(Model model)
{
    outcome_ = RunOutcome::Stopped;
    if (!CheckTable(ws_.ModelKind))
        return;
    outcome_ = RunOutcome::NoData;
    if (!HasData(model))
        return;
    ScopedMessageSink engineMessages(messages_);
    EngineSlot<TFitrexBin> engine(ws_.BinEngine);
    for (int i = 1; i <= ws_.Count; ++i)
        engine->PutPoint(i - 1, ws_.Y[i], ws_.X1[i], ws_.X2[i], UsesX3(model) ? ws_.X3[i] : 0.0);
    // A failed model leaves its fields as far as it got; they are copied all the same.
    const bool fitted = model == Model::MultipleX1X2X3 ? engine->CalcThree() : engine->CalcTwo();
    outcome_ = fitted ? RunOutcome::Completed : RunOutcome::EngineRefused;
    ws_.CorrR[1] = engine->MultiR;
    ws_.Form[1] = {}; // element 1 now holds the plane, which has no fitted form
    ws_.Failure[1] = {};
    ws_.CoefA[1] = engine->CoefA;
    ws_.CoefB[1] = engine->CoefB1;
    ws_.CoefC[1] = engine->CoefB2;
    if (UsesX3(model))
        ws_.CoefD[1] = engine->CoefB3;
    ws_.ErrG[1] = engine->ErrG;
}

void CalculationRun::RunAutocorrelation()
{
    outcome_ = RunOutcome::Stopped;
    if (!CheckTable(ws_.ModelKind))
        return;
    outcome_ = RunOutcome::NoData;
    if (!HasData(Model::Autocorrelation))
        return;
    ScopedMessageSink engineMessages(messages_);
    EngineSlot<TAvtoFitrex> engine(ws_.AvtoEngine);
    // The series starts at index 0 with row 1.
    WorkspaceDataArray series{};
    for (int i = 1; i <= ws_.Count; ++i)
        series[static_cast<std::size_t>(i - 1)] = ws_.Y[i];
    outcome_ = RunOutcome::EngineRefused;
    if (!engine->Calculate(series, ws_.Count))
        return;
    for (int k = 1; k <= ws_.Count - 4; ++k) {
        ws_.CorrR[k] = engine->GetR(k - 1);
        ws_.ErrG[k] = engine->GetErr(k - 1);
    }
    ws_.MeanY[1] = engine->Mean;
    ws_.StdDevY[1] = engine->StdDev;
    ws_.PlotXmax = ws_.Count - 4;
    ws_.PlotXmin = 1.0;
    ws_.PlotYmax = 1.0;
    ws_.PlotYmin = -1.0;
    outcome_ = RunOutcome::Completed;
}

} // namespace fitrex
