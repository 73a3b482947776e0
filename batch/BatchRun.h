#pragma once
// fitrex-batch: a data file (or, with --model N, a spreadsheet's table) read as "Прочитать"
// reads it, its model run as "Выполнить расчет" runs it, and the results written as the
// results window, the plot window and the comparison window would write them: the same model
// code, without a window. Where a window shows a message box, the text goes to standard error
// (BatchMessages) and the tool goes on or stops as the window would.
//
// Exit status: kBatchDone when the run was made and everything asked for was written;
// kBatchStopped when it stopped: the file could not be read, a number did not convert, the
// table was incomplete, "Нет данных !", the engine refused, the model line named no model, a
// spreadsheet's table was refused, a report or picture could not be written, the chosen
// formula has no result. kBatchUsage for a command line that cannot be followed.
//
// When the run stopped after the table check (the results window would still open, on what
// the workspace holds), --json still prints the document with its messages; the report and
// the picture are written only for a run that was made.
#include <ostream>

#include "batch/BatchMessages.h"
#include "batch/BatchOptions.h"
#include "core/LocaleSettings.h"

namespace fitrex {

inline constexpr int kBatchDone = 0;
inline constexpr int kBatchStopped = 1;
inline constexpr int kBatchUsage = 2;

// The tool for parsed options (not --help): standard output goes to `out`, messages to
// `messages`. `locale` gives the date of the report and, unless an option chose one, the
// decimal separator. The plot needs a QGuiApplication (fonts). Throws UsageError for an output
// that is the data file itself (before anything is read), for --plot with a model that has no
// plot, and for --compare or --refine with a model other than the regression (found once the
// file is read, before anything is run).
int RunBatch(const BatchOptions& options, const LocaleSettings& locale, std::ostream& out, BatchMessages& messages);

// main(): parses the arguments, makes the QGuiApplication (offscreen unless QT_QPA_PLATFORM
// names a platform), reads the locale and runs. Usage errors are written to standard error
// with a hint at --help.
int RunBatchProgram(int argc, char** argv);

} // namespace fitrex
