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

CalculationRun::CalculationRun(TWorkspace& workspace, const CellStore& cells, RunControls controls,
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
    // Every matching text runs its model; the texts differ, so at most one does.
    const std::string& text = controls_.ModelText;
    if (text == ModelTexts[0])
        RunPairRegression();
    if (text == ModelTexts[1])
        RunMultiple2();
    if (text == ModelTexts[2])
        RunMultiple3();
    if (text == ModelTexts[3])
        RunAutocorrelation();
    return true;
}

bool CalculationRun::CheckTable(int modelKind)
{
    emptyCell_.reset();
    ws_.Count = controls_.RowCount;
    if (controls_.ArrayName.empty()) {
        messages_.ShowMessage(MessageKind::Warning, "Задайте имя массива !", MessageButton::Ok);
        return false;
    }
    struct Column {
        int col;
        int fromModel;
        int toModel;
        const char* message;
    };
    static constexpr Column columns[] = {
        {1, 1, 4, "Имеются не заполненные ячейки Y !"},
        {2, 1, 3, "Имеются не заполненные ячейки X1 !"},
        {3, 2, 3, "Имеются не заполненные ячейки X2 !"},
        {4, 3, 3, "Имеются не заполненные ячейки X3 !"},
    };
    for (int row = 1; row <= ws_.Count; ++row) {
        for (const Column& c : columns) {
            // The Y column is checked for every model kind; the X columns only for theirs.
            const bool used = c.col == 1 || (modelKind >= c.fromModel && modelKind <= c.toModel);
            if (used && cells_.Cell(c.col, row).empty()) {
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
    ws_.ArrayName = controls_.ArrayName;
    const int kind = ws_.ModelKind;
    const char separator = DecimalSeparatorOf(ws_);
    for (int i = 1; i <= ws_.Count; ++i) {
        // Each element is written as soon as its cell converts: a bad cell leaves the
        // elements before it overwritten.
        ws_.Y[i] = CellNumber(cells_, {1, i}, separator);
        if (kind >= 1 && kind <= 3)
            ws_.X1[i] = CellNumber(cells_, {2, i}, separator);
        if (kind == 2 || kind == 3)
            ws_.X2[i] = CellNumber(cells_, {3, i}, separator);
        if (kind == 3)
            ws_.X3[i] = CellNumber(cells_, {4, i}, separator);
    }
}

bool CalculationRun::HasData(int modelKind)
{
    bool empty = FirstRowsSum(ws_.Y) == 0.0;
    if (modelKind == 2 || modelKind == 3)
        empty = empty || FirstRowsSum(ws_.X1) == 0.0 || FirstRowsSum(ws_.X2) == 0.0;
    if (modelKind == 3)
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

void CalculationRun::RunMultiple2() { RunMultiple(2); }
void CalculationRun::RunMultiple3() { RunMultiple(3); }

void CalculationRun::RunMultiple(int modelKind)
{
    outcome_ = RunOutcome::Stopped;
    if (!CheckTable(ws_.ModelKind))
        return;
    outcome_ = RunOutcome::NoData;
    if (!HasData(modelKind))
        return;
    ScopedMessageSink engineMessages(messages_);
    EngineSlot<TFitrexBin> engine(ws_.BinEngine);
    for (int i = 1; i <= ws_.Count; ++i)
        engine->PutPoint(i - 1, ws_.Y[i], ws_.X1[i], ws_.X2[i], modelKind == 3 ? ws_.X3[i] : 0.0);
    // A failed model leaves its fields as far as it got; they are copied all the same.
    const bool fitted = modelKind == 3 ? engine->CalcThree() : engine->CalcTwo();
    outcome_ = fitted ? RunOutcome::Completed : RunOutcome::EngineRefused;
    ws_.CorrR[1] = engine->MultiR;
    ws_.Form[1] = {}; // element 1 now holds the plane, which has no fitted form
    ws_.Failure[1] = {};
    ws_.CoefA[1] = engine->CoefA;
    ws_.CoefB[1] = engine->CoefB1;
    ws_.CoefC[1] = engine->CoefB2;
    if (modelKind == 3)
        ws_.CoefD[1] = engine->CoefB3;
    ws_.ErrG[1] = engine->ErrG;
}

void CalculationRun::RunAutocorrelation()
{
    outcome_ = RunOutcome::Stopped;
    if (!CheckTable(ws_.ModelKind))
        return;
    outcome_ = RunOutcome::NoData;
    if (!HasData(4))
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
