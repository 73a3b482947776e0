#pragma once
// The text report of "Сохранить" in the results window: a common head (program, date, array
// name, row count), the input data, and per model the fitted equations with their coefficients
// and statistics. Plain Windows-1251 text with CR LF line ends, whatever the file's extension.
//
// The regression tables are built from the results table's own texts, so the report shows
// what the window shows: r and G are the displayed texts joined as they are, and A..D are read
// back from their ten-decimal texts and formatted again. Everything else comes from the
// workspace. The results window and a command-line program write the report through the same
// functions:
//
//   const ResultsTable table = BuildResultsTable(ws);
//   if (CheckReportTexts(ws, messages))
//       WriteReport(path, ws, table, CurrentDateText(locale));
//
// Widths count characters, not bytes (core/FixedWidthText.h). Texts are UTF-8.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/MessageSink.h"
#include "model/ResultsTable.h"
#include "model/Workspace.h"

namespace fitrex {

// The report's formula labels: entry k - 1 is the equation of FormulaLabels entry k without
// its first five characters ("№", the number and the blanks after it), filled up with blanks to
// exactly 27 characters.
const std::array<std::string, 21>& ReportFormulaLabels();

// The lines of the report for ws.ModelKind, without line ends; `table` is the results table as
// the window shows it for the same workspace (BuildResultsTable). Model::None gets the head
// alone. Numbers carry the workspace's decimal separator.
std::vector<std::string> ReportLines(const TWorkspace& ws, const ResultsTable& table, std::string_view dateText);

// False, after a warning box, when the array name cannot be written as one line of the report:
// a character that Windows-1251 cannot hold, or a line break. Nothing has been written then.
bool CheckReportTexts(const TWorkspace& ws, MessageSink& messages);

// Writes ReportLines to path as every file is saved (core/SaveFile.h): a failure throws
// FileError and leaves an old file of that name as it was.
void WriteReport(const std::string& path, const TWorkspace& ws, const ResultsTable& table, std::string_view dateText);

} // namespace fitrex
