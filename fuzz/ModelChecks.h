#pragma once
// What the fuzz targets above core check of the model: the messages shown are the specified
// ones (text, kind and button), the workspace holds no NaN or infinity, and every number the
// results table or a file shows reads back as a finite number.
#include <memory>
#include <string>
#include <vector>

#include "core/MessageSink.h"
#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/ResultsTable.h"
#include "model/Workspace.h"

namespace fitrex::fuzz {

// Whether (kind, text, button) is a message box the program is specified to show: the
// calculation run's, the engine's, the refusals of a text a file cannot hold, the plot
// request's, a refinement in y that did not converge.
bool IsSpecifiedMessage(MessageKind kind, const std::string& text, MessageButton button);
// The refinement's own texts ("Уточнение в Y ... не сошлось ...", "Формула №k не подобрана ...").
bool IsRefinementMessage(const std::string& text);

// A sink that accepts only the specified messages and keeps their texts.
class CheckedSink : public MessageSink {
public:
    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override;
    std::vector<std::string> texts;
};

// No element of the workspace is NaN or infinite; correlations lie within [-1, 1] (an ulp
// or so beyond, from rounding) and errors are not negative, in the slots of `modelKind`.
void RequireSoundWorkspace(const TWorkspace& ws, Model modelKind);

// Every number of the table's data rows reads back (with the table's separator) as a finite
// number; the labels of the regression rows are the catalogue's.
void RequireNumericTable(const ResultsTable& table);

// No line shows the form of a value that is not finite, once the texts that came from the
// file (the array name, say) are taken out of it.
void RequireFiniteLines(const std::vector<std::string>& lines, const std::vector<std::string>& filesTexts);

// A data file's bytes read and applied as the data entry window's "Прочитать" does (the model
// in force: pair regression, as at the window's opening), then "Выполнить расчет". Every
// error that ends the reading or the run is checked for its specified text.
struct RunOfFile {
    std::unique_ptr<TWorkspace> ws = std::make_unique<TWorkspace>();
    CellStore cells;
    DataEntryControls controls;
    std::string zText; // the Z line of the file, as the Z edit box shows it
    CheckedSink messages;
    bool read = false;        // the reading ended without an error
    bool resultsOpen = false; // the run passed the table check: the results window opens
    RunOutcome outcome = RunOutcome::Stopped;
};
std::unique_ptr<RunOfFile> ReadAndRun(const std::string& path, char separator);

} // namespace fitrex::fuzz
