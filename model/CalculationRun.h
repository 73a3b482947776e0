#pragma once
// The calculation run behind "Выполнить расчет", without a window: it checks the data table,
// copies its texts into the workspace's arrays, runs the model named by the selector's text on
// one engine object, and copies the engine's results back into the workspace. The data entry
// window calls it with its control texts; tests and batch tools call it the same way.
//
// The run's own messages go to `messages`; while the engine works, the same sink is installed
// for the engine's messages (core/MessageSink.h), so both reach it in the order they were
// shown. Cell texts are read with the workspace's decimal separator. A cell text that is not a
// number throws fitrex::CellConversionError (a ConversionError that names the cell) out of
// TableToArrays (and so out of Execute); a floating-point fault in the engine throws
// fitrex::FloatingPointError. Either way the engine object is released and the caller's event
// guard shows the error.
#include <optional>
#include <string>

#include "core/MessageSink.h"
#include "model/CellStore.h"
#include "model/DataEntryControls.h"
#include "model/Workspace.h"

namespace fitrex {


// How far the last Execute (or the last run of a model) got. The windows open the results in
// every case past the table check; a caller without a results window tells from this whether
// there are results to hand on.
enum class RunOutcome {
    Stopped,       // not past the table check (also before any run and after a bad cell)
    NoModel,       // the selector's text names no model: nothing was calculated
    NoData,        // "Нет данных !": no engine object was made
    EngineRefused, // the engine reported a failure (its message has been shown)
    Completed,     // the model ran to its end
};

class CalculationRun {
public:
    // The run reads the array name, the row count and the model text of `controls`.
    CalculationRun(TWorkspace& workspace, const CellStore& cells, DataEntryControls controls, MessageSink& messages);

    // The whole sequence. True when the results window is to be opened: the table check passed
    // and every cell converted, whatever the model did afterwards (also after "Нет данных !",
    // an engine failure or a selector text that names no model).
    bool Execute();

    // Completeness check for a model kind: sets Count from the spin box, then the array name,
    // then row by row the cells Y, X1, X2, X3 the model uses. The first gap gets its warning.
    bool CheckTable(Model model);
    // The empty cell at which the last table check stopped; nothing when it passed or stopped
    // at the array name.
    std::optional<CellAddress> EmptyCell() const { return emptyCell_; }
    // ArrayName and, for rows 1..Count, the columns of the current ModelKind.
    void TableToArrays();
    // False (after the "Нет данных !" box) when a used column's elements 0..5 sum to 0.0.
    bool HasData(Model model);

    void RunPairRegression();
    void RunMultiple2();
    void RunMultiple3();
    void RunAutocorrelation();

    RunOutcome Outcome() const { return outcome_; }

private:
    void RunMultiple(Model model);

    TWorkspace& ws_;
    const CellStore& cells_;
    DataEntryControls controls_;
    MessageSink& messages_;
    RunOutcome outcome_ = RunOutcome::Stopped;
    std::optional<CellAddress> emptyCell_;
};

} // namespace fitrex
