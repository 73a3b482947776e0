#include "batch/BatchRun.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "batch/Json.h"
#include "batch/ResultsJson.h"
#include "core/Errors.h"
#include "core/MessageText.h"
#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/ComparisonTable.h"
#include "model/CsvFile.h"
#include "model/CsvTable.h"
#include "model/CurvePlot.h"
#include "model/DataFile.h"
#include "model/FormulaComparison.h"
#include "model/PlotCanvas.h"
#include "model/PlotOpening.h"
#include "model/PlotPicture.h"
#include "model/Refinement.h"
#include "model/Report.h"
#include "model/ResultsTable.h"
#include "model/SystemLocale.h"
#include "model/Workspace.h"

namespace fitrex {
namespace {

constexpr const char* kProgramName = "fitrex-batch";

int ReportUsageError(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgramName, EscapeControlCharacters(text).c_str(),
                 kProgramName);
    return kBatchUsage;
}

// Qt's own notes (a missing XDG_RUNTIME_DIR, say) would mix with the tool's messages on
// standard error, which scripts read; only its critical and fatal ones are passed on.
void PassOnQtFaults(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qt: %s\n", EscapeControlCharacters(text.toStdString()).c_str());
}

// "Сохранить" of the results window, without its dialog.
bool WriteReportFile(const std::string& path, const TWorkspace& ws, const ResultsTable& table,
                     const std::string& date, BatchMessages& messages)
{
    if (!CheckReportTexts(ws, messages))
        return false;
    try {
        WriteReport(path, ws, table, date);
    } catch (const Error& e) {
        messages.ShowError(e.what());
        return false;
    }
    return true;
}

// "Сохранить таблицу в CSV…" of the results window's context menu, without its dialog.
bool WriteResultsCsv(const std::string& path, const ResultsTable& table, BatchMessages& messages)
{
    try {
        WriteCsvFile(path, ResultsBlock(table, 0, table.rowCount - 1));
    } catch (const Error& e) {
        messages.ShowError(e.what());
        return false;
    }
    return true;
}

// "График" of the results window, then the plot window: its opening on a fresh surface, the
// drawing of its first timer tick, and "Сохранить" without its dialog.
bool WritePicture(TWorkspace& ws, const ResultsTable& table, const BatchOptions& options, BatchMessages& messages)
{
    // The regression table's row k is formula k; the autocorrelation plot draws every lag
    // and asks only that the table's first row (lag 0) holds a result.
    const int row = ws.ModelKind == Model::PairRegression ? *options.plotFormula : 1;
    if (!RequestPlot(ws, table, row, options.showBounds)) {
        messages.ShowMessage(MessageKind::Information, kNoResultMessage, MessageButton::Cancel);
        return false;
    }
    PlotCanvas surface(options.imageWidth, options.imageHeight);
    PlotOpening().Apply(ws, surface);
    try {
        CurvePlot().Draw(ws, surface);
        // A drawing that failed part-way is not saved: the picture would pass for a whole one.
        SavePlotPicture(surface, options.imageFile, options.imageScale);
    } catch (const Error& e) {
        messages.ShowError(e.what());
        return false;
    }
    return true;
}

// The lines as standard output shows them, each ended by a line feed: a text of the file (the
// array name) reaches a terminal with its control characters escaped, so that none acts on it.
// The report file holds the lines as they are.
std::string TerminalLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += EscapeControlCharacters(line);
        text += '\n';
    }
    return text;
}

} // namespace

int RunBatch(const BatchOptions& options, const LocaleSettings& locale, std::ostream& out, BatchMessages& messages)
{
    RefuseOutputsThatAreTheInput(options);
    // The engine's messages come here as well, also outside the run's own installation.
    const ScopedMessageSink installed(messages);
    const auto ws = std::make_unique<TWorkspace>();
    SetDecimalSeparator(*ws, options.decimalSeparator.value_or(locale.decimalSeparator));
    CellStore cells;

    DataEntryControls controls;
    try {
        if (options.tableModel) {
            controls = ApplyCsvTable(ReadCsvTable(options.dataFile, *options.tableModel), *ws, cells);
        } else {
            const DataFileRecord record = ReadDataFile(options.dataFile);
            controls = ApplyDataFile(record, *ws, cells);
            // The window's row count stops at 1000 where the user sees it; here nobody would.
            if (record.count > MaxDataRows)
                messages.ShowMessage(MessageKind::Warning, RowsCutMessage(record.count), MessageButton::Ok);
        }
    } catch (const Error& e) {
        messages.ShowError(e.what());
        return kBatchStopped;
    }
    if (options.plotFormula && ws->ModelKind != Model::PairRegression && ws->ModelKind != Model::Autocorrelation)
        throw UsageError("--plot: the model \"" + std::string(ModelName(ws->ModelKind)) + "\" has no plot");
    for (const auto& [asked, option] : {std::pair{options.compare, "--compare"}, std::pair{options.Refines(), "--refine"}})
        if (asked && ws->ModelKind != Model::PairRegression)
            throw UsageError(std::string(option) + ": the model \"" + std::string(ModelName(ws->ModelKind))
                             + "\" has no formulas to compare");

    CalculationRun run(*ws, cells, controls, messages);
    try {
        if (!run.Execute())
            return kBatchStopped; // the table check has said why
    } catch (const Error& e) {
        messages.ShowError(e.what());
        return kBatchStopped;
    }
    const bool made = run.Outcome() == RunOutcome::Completed;
    int status = made ? kBatchDone : kBatchStopped;

    // The results as the results window shows them when it opens. The report and the JSON
    // are taken before the plot, whose drawing may change the workspace (formula 5's guard).
    const ResultsTable table = BuildResultsTable(*ws);
    const std::string date = CurrentDateText(locale);
    // The comparison of the formulas, as the comparison window opened from the results window
    // measures it, and "Уточнить в Y" of one formula (from the user's start as well, when given)
    // or "Уточнить все"; a refinement of one formula that does not converge shows its message
    // as the window does, "Уточнить все" says why in its table.
    const char sep = DecimalSeparatorOf(*ws);
    std::optional<FormulaComparison> comparison;
    std::optional<RefinementResult> refined;
    std::optional<RefinedComparison> all;
    Refinements refinements{};
    if (ws->ModelKind == Model::PairRegression && (options.json || options.compare)) {
        comparison = CompareFormulas(*ws);
        if (options.refineFormula) {
            std::optional<FormulaCoefficients> given;
            if (options.start) {
                const std::vector<double>& v = *options.start;
                given = FormulaCoefficients{v[0], v[1], v.size() > 2 ? v[2] : 0, v.size() > 3 ? v[3] : 0};
            }
            refined = RefineInY(*comparison, *options.refineFormula, sep, given);
            if (!refined->converged)
                messages.ShowMessage(MessageKind::Warning, refined->message, MessageButton::Ok);
            refinements[static_cast<std::size_t>(*options.refineFormula - 1)] = &*refined;
        }
        if (options.refineAll) {
            all = RefineAll(*comparison, sep);
            for (int k = 1; k <= 21; ++k)
                if (comparison->Of(k).Measured())
                    refinements[static_cast<std::size_t>(k - 1)] = &all->Of(k);
        }
    }
    JsonValue json = ResultsJson(*ws, {}, comparison ? &*comparison : nullptr, refinements);
    std::string report;
    if (made && options.PrintsReport())
        report = TerminalLines(ReportLines(*ws, table, date));
    if (made && options.compare && comparison) {
        std::vector<std::string> lines = all ? RefinedComparisonTextLines(*comparison, *all, ws->ArrayName, sep)
                                             : ComparisonTextLines(*comparison, ws->ArrayName, sep);
        if (refined) {
            lines.emplace_back();
            for (std::string& line : RefinementTextLines(*comparison, *refined, sep))
                lines.push_back(std::move(line));
        }
        report = TerminalLines(lines);
    }

    if (made && options.reportFile && !WriteReportFile(*options.reportFile, *ws, table, date, messages))
        status = kBatchStopped;
    if (made && options.csvFile && !WriteResultsCsv(*options.csvFile, table, messages))
        status = kBatchStopped;
    if (made && options.plotFormula && !WritePicture(*ws, table, options, messages))
        status = kBatchStopped;

    out << report;
    if (options.json) {
        json.Set("messages", JsonValue::StringArray(messages.Texts()));
        out << json.ToText() << '\n';
    }
    out.flush();
    if (!out) {
        messages.ShowError("Cannot write to standard output");
        return kBatchStopped;
    }
    return status;
}

int RunBatchProgram(int argc, char** argv)
{
    BatchOptions options;
    try {
        options = ParseBatchArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    } catch (const UsageError& e) {
        return ReportUsageError(e.what());
    }
    if (options.help) {
        std::cout << BatchUsage() << std::flush;
        return std::cout ? kBatchDone : kBatchStopped;
    }

    // Nothing is shown on a screen: the picture is drawn in memory, so a machine without a
    // display serves as well as one with. A platform the user named is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes options of its own (-platform, -display, ...) out of the arguments it is
    // handed; it gets the program's name alone, so that every argument stays ours.
    qInstallMessageHandler(PassOnQtFaults);
    static char name[] = "fitrex-batch";
    int qtArgc = 1;
    char* qtArgv[] = {name, nullptr};
    const QGuiApplication application(qtArgc, qtArgv);
    RestoreCNumericLocale();
    const LocaleSettings locale = ReadSystemLocale();

    BatchMessages messages;
    try {
        return RunBatch(options, locale, std::cout, messages);
    } catch (const UsageError& e) {
        return ReportUsageError(e.what());
    } catch (const std::exception& e) {
        messages.ShowError(e.what());
        return kBatchStopped;
    }
}

} // namespace fitrex
