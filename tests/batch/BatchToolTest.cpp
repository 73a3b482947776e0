// fitrex-batch started as a user starts it, on the hand-written data files in data/, with no
// display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed from its environment, so
// it has to pick the offscreen platform itself. Its report is compared with the report the
// results window saves after "Прочитать" and "Выполнить расчет" in the data entry window
// (driven here through the real windows), its JSON with the workspace those windows leave, its
// pictures with what the plot window draws on a surface of that size; numbers are checked
// against sums written here. Then every way it stops, its command line and its link closure.
#include <QImage>
#include <QLabel>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/BatchOptions.h"
#include "core/LocaleSettings.h"
#include "core/TextFile.h"
#include "model/ComparisonTable.h"
#include "model/ComparisonTexts.h"
#include "model/CurvePlot.h"
#include "model/FormulaComparison.h"
#include "model/ModelKinds.h"
#include "model/PlotCanvas.h"
#include "model/PlotOpening.h"
#include "model/PlotPicture.h"
#include "model/Refinement.h"
#include "model/ResultsTable.h"
#include "model/SystemLocale.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/InstantClock.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/Unit2.h"
#include "windows/Vvod1.h"

namespace fitrex {
namespace {

using test::GoldenBytes;
using test::kGoldenDate;
using test::ReadBytes;
using test::TempFolder;

// The folder comes from the build as a macro and is joined with one slash. The file's presence
// isn't checked here: the missing-file case asks for missing.rtf this way on purpose.
std::string DataPath(const std::string& name) { return std::string(FITREX_BATCH_DATA) + "/" + name; }
// The hand-written spreadsheet tables of the model tests.
std::string CsvPath(const std::string& name) { return std::string(FITREX_CSV_DATA) + "/" + name; }

// Changes to the tool's environment: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::vector<std::pair<QString, std::optional<QString>>>;
// LC_ALL takes precedence over LANG and the other LC_ variables, so this one entry settles the
// locale the tool starts in, whatever the machine that runs the tests is set to.
const EnvironmentChanges kRussianLocale = {{"LC_ALL", "ru_RU.UTF-8"}};

// The defaults describe a run that failed to happen: not finished, status -1 and both streams
// empty. RunTool returns them after a failed start or a time-out, and -1 is none of the statuses
// the tests expect (0, 1 or 2).
struct ToolRun {
    bool finished = false; // ended by itself, not by a signal or a time-out
    // Has a meaning when `finished` is true; after a process dies by a signal QProcess gives no
    // usable exit code.
    int exitCode = -1;
    // The bytes of standard output exactly as the tool wrote them. They stay empty when the output
    // was appended to a file, because then nothing arrives through the pipe.
    std::string out;
    std::string err;
};

// Standard output is read from a pipe, or appended to `appendOutputTo` when one is given.
ToolRun RunTool(const std::vector<std::string>& arguments, const EnvironmentChanges& changes = {},
                const std::string& appendOutputTo = "")
{
    // The tool inherits the test's own environment, so library paths and the locale carry over.
    // The three display variables go first and the caller's changes are applied after them; that
    // order lets a test put one back, as the platform test does with QT_QPA_PLATFORM.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    // An empty string and nullopt are different requests: the first sets the variable to nothing,
    // the second removes it from the environment altogether.
    for (const auto& [name, value] : changes) {
        if (value)
            environment.insert(name, *value);
        else
            environment.remove(name);
    }
    // The arguments go to the process as a list, with no shell between. Blanks, semicolons and ESC
    // characters therefore reach the tool as written: "1;2" is one argument and not two commands.
    QStringList args;
    for (const std::string& argument : arguments)
        args << QString::fromStdString(argument);
    QProcess process;
    process.setProcessEnvironment(environment);
    // Append mode keeps what the file already holds; without it QProcess would truncate the file
    // before the tool started.
    if (!appendOutputTo.empty())
        process.setStandardOutputFile(QString::fromStdString(appendOutputTo), QIODevice::Append);
    process.start(QStringLiteral(FITREX_BATCH_PROGRAM), args);
    ToolRun run;
    // The tool gets 60 seconds to start and 300 to end; the second wait is skipped when the first
    // fails. ADD_FAILURE is used because the ASSERT macros can't leave a function that returns a
    // value. The process is killed and waited for, so that no child outlives its QProcess, and the
    // caller receives the default ToolRun.
    if (!process.waitForStarted(60000) || !process.waitForFinished(300000)) {
        ADD_FAILURE() << "fitrex-batch did not run: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    // NormalExit says that the process returned by itself, with any status. A crash leaves
    // `finished` false, and that is why the tests assert it before they look at the exit code.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // Both streams are read after the end. QProcess collects them while waitForFinished runs, so a
    // long report or a picture on standard output doesn't fill the pipe and block the tool.
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// `first` is a copy, which lets a literal list be passed and extended. The order is kept:
// Join({"--json"}, {"a.rtf"}) gives --json and then a.rtf, so the options stand in front of the
// file names.
std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains `from`
    // isn't replaced again and the loop ends. `from` must not be empty: an empty string is found
    // at every position and the text would grow without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What the windows make of a data file: "Прочитать" and "Выполнить расчет" in the data entry
// window, and "Сохранить" in the results window that opens (into `reportPath`, or into a folder
// of the run's own when none is given: a test never saves outside the folders it made). With a
// model (1..4), that model is selected first, as a spreadsheet's table is read for it.
class WindowRun {
public:
    // The whole session takes place in the constructor: the windows are made and wired, the file
    // is read, the calculation runs and the report is saved from inside the modal handler. When it
    // returns, `ws` holds the results and the report file is written, provided the results window
    // opened.
    WindowRun(const std::string& dataFile, char separator, std::string reportPath, std::string date, int model = 0)
    {
        // reportFolder is a member and already exists when the constructor's body runs, so its
        // path can be used here. The folder lives as long as the run does.
        if (reportPath.empty())
            reportPath = reportFolder.File("report.rtf");
        // Both windows get the same `ui` and the same `ws`, a workspace of this run's own. What
        // the data entry window calculates is therefore what the results window shows, and two
        // runs in one test don't disturb each other.
        form = std::make_unique<TForm1>(ui, ws, LocaleSettings{separator, "dd.MM.yyyy"}, test::InstantClock());
        results = std::make_unique<TForm2>(ui, ws);
        form->ResultsWindow = results.get();
        // A given date replaces the clock, so the report can be compared byte for byte. The
        // results window takes its function from the form on the next line, so the form's must be
        // set first.
        form->Today = [date] { return date; };
        results->Today = form->Today;
        // This function and the modal handler hold `this`, so a WindowRun must stay at its
        // address. RunWindows therefore makes it on the heap and hands out the pointer, not the
        // object.
        results->ArrayNameText = [this] { return form->Edit1->text().toStdString(); };
        // Plays the user while a window is modal. For the results window it notes that it opened,
        // queues the file name and then presses the save button; the name must be in the queue
        // before the click, because the click asks for it at once. reportPath is captured by value
        // since the handler remains set after the constructor's parameter is gone. Other dialogs
        // are left alone.
        ui.onModal = [this, reportPath](QDialog& dialog) {
            if (&dialog == results.get()) {
                resultsShown = true;
                ui.saveAnswers.push_back(reportPath);
                QTest::mouseClick(results->SpeedButton3, Qt::LeftButton);
            }
            return 0;
        };
        form->show();
        // The box counts from 0 and the models from 1, so model 2 is entry 1. With 0 the selection
        // is left as the window has it, for a data file names its own model.
        if (model != 0)
            form->ComboBox1->setCurrentIndex(model - 1);
        // The answer is queued before the click that asks for it. The two clicks then run to their
        // end one after the other: SpeedButton9 reads the table, SpeedButton1 calculates and opens
        // the results window, whose save happens in the handler above.
        ui.openAnswers.push_back(dataFile);
        QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    }
    // The results window goes first and then the form that points to it through ResultsWindow.
    // Both go before `ws` and `ui`, over which they were made. If members are moved about, `ui`
    // and `ws` must stay declared above the windows, since members are destroyed in the reverse
    // order.
    ~WindowRun()
    {
        results.reset();
        form.reset();
    }

    TempFolder reportFolder;
    FakeUiServices ui;
    TWorkspace ws;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> results;
    // Set by the modal handler. A run that ended in a message without opening the results window
    // leaves it false, and this is how such a run is told from a successful one.
    bool resultsShown = false;
};

// For data the windows accept: it expects the results window to open and neither message nor error
// to appear. The checks don't stop the test, so the pointer returned is never null. Tests on
// refused data make a WindowRun directly, since there a message is part of the result.
std::unique_ptr<WindowRun> RunWindows(const std::string& dataFile, char separator,
                                      const std::string& reportPath = "", std::string date = kGoldenDate,
                                      int model = 0)
{
    auto run = std::make_unique<WindowRun>(dataFile, separator, reportPath, std::move(date), model);
    EXPECT_TRUE(run->resultsShown) << "the results window did not open";
    EXPECT_TRUE(run->ui.messages.empty());
    EXPECT_TRUE(run->ui.errors.empty());
    return run;
}

// Expects the text to be one JSON object and nothing more; a stray line before or after the
// document on standard output is a parse error. After an error an empty object comes back, so the
// caller's checks fail on missing values and nothing crashes.
QJsonObject ParseJson(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " at " << error.offset;
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// With Sorted() on the expected side, this compares whole sets of keys: a missing key fails a
// test, and so does a surplus one.
std::vector<std::string> Keys(const QJsonObject& object)
{
    std::vector<std::string> keys;
    for (const QString& key : object.keys())
        keys.push_back(key.toStdString());
    // Sorted again as std::string, so that both sides follow the same byte order, in which
    // capitals come before small letters: "A" stands before "aicc".
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> Sorted(std::vector<std::string> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A missing "messages" reads as an empty array here and can't be told from an empty list.
// ExpectJsonHoldsWorkspace therefore checks separately that the key holds an array.
std::vector<std::string> Messages(const QJsonObject& json)
{
    std::vector<std::string> texts;
    for (const QJsonValue& value : json["messages"].toArray())
        texts.push_back(value.toString().toStdString());
    return texts;
}

// A figure of the document: null exactly where the comparison has none, else its value to the
// last bit.
void ExpectFigure(const QJsonValue& value, const std::optional<double>& expected, const char* what)
{
    // A missing key isn't taken for null: QJsonValue reports it as undefined, for which isNull()
    // is false. The tool has to write the key with an explicit null.
    if (!expected) {
        EXPECT_TRUE(value.isNull()) << what;
        return;
    }
    // The comparison has no tolerance, so the tool must print enough digits for the text to parse
    // back to the very same double.
    ASSERT_TRUE(value.isDouble()) << what;
    EXPECT_EQ(value.toDouble(), *expected) << what;
}

// "comparison" of a formula holds what the comparison window measures on the same workspace.
void ExpectComparisonJson(const QJsonObject& c, const FormulaFigures& f)
{
    // The full set of keys is expected for an excluded formula too; there the figures are null but
    // still present.
    EXPECT_EQ(Keys(c), Sorted({"sse", "s", "r2", "adjR2", "aicc", "rank", "excludedReason", "stdErr"}));
    // Null when the formula has no figures in y, and then all five figures are expected null.
    // Where figures exist, sse is a plain number while the other four are optional by themselves,
    // so one of them can be null beside a measured sse.
    const YFigures* m = f.inY ? &*f.inY : nullptr;
    ExpectFigure(c["sse"], m ? std::optional<double>(m->sse) : std::nullopt, "sse");
    ExpectFigure(c["s"], m ? m->s : std::nullopt, "s");
    ExpectFigure(c["r2"], m ? m->r2 : std::nullopt, "r2");
    ExpectFigure(c["adjR2"], m ? m->adjR2 : std::nullopt, "adjR2");
    ExpectFigure(c["aicc"], m ? m->aicc : std::nullopt, "aicc");
    // Either a rank or a reason for exclusion, not both and not neither. The default of -1 is no
    // rank, so a missing or fractional value fails.
    if (f.rank) {
        EXPECT_EQ(c["rank"].toInt(-1), *f.rank);
        EXPECT_TRUE(c["excludedReason"].isNull());
    } else {
        EXPECT_TRUE(c["rank"].isNull());
        EXPECT_EQ(c["excludedReason"].toString().toStdString(), f.excludedReason);
        EXPECT_FALSE(f.excludedReason.empty());
    }
    // The four letters are present for every formula. Letters past the formula's own coefficients
    // must be null: with two coefficients, C and D are.
    const QJsonObject errors = c["stdErr"].toObject();
    EXPECT_EQ(Keys(errors), Sorted({"A", "B", "C", "D"}));
    for (int j = 0; j < 4; ++j)
        ExpectFigure(errors[QString(QChar("ABCD"[j]))], j < f.coefficientCount ? f.estimates[j].stdErr : std::nullopt,
                     "stdErr");
}

// Every number of the document is the workspace's, to the last bit; a regression's formulas
// carry the comparison the comparison window measures, and those in `refined` their refinement.
void ExpectJsonHoldsWorkspace(const QJsonObject& json, const TWorkspace& ws, const std::vector<int>& refined = {})
{
    // The defaults of -1 make a missing number fail; toInt() alone would give 0, which is the
    // count of an empty table.
    EXPECT_EQ(json["model"].toInt(-1), ModelNumber(ws.ModelKind));
    EXPECT_EQ(json["modelName"].toString().toStdString(), std::string(ModelName(ws.ModelKind)));
    EXPECT_EQ(json["arrayName"].toString().toStdString(), ws.ArrayName);
    EXPECT_EQ(json["count"].toInt(-1), ws.Count);
    EXPECT_TRUE(json["messages"].isArray());
    const std::vector<std::string> head = {"model", "modelName", "arrayName", "count", "messages"};
    // Each branch first fixes the exact set of keys for its model and then the values, so a figure
    // that belongs to another model is caught as a surplus key.
    switch (ws.ModelKind) {
    case Model::PairRegression: {
        EXPECT_EQ(Keys(json), Sorted(Join(head, {"formulas", "stats"})));
        const QJsonArray formulas = json["formulas"].toArray();
        // The size is asserted because the loop below indexes the array up to 20.
        ASSERT_EQ(formulas.size(), 21);
        // Calculated anew from the windows' workspace, so the figures in the JSON are checked
        // against a second calculation in the test process, not against themselves.
        const FormulaComparison comparison = CompareFormulas(ws);
        for (int k = 1; k <= 21; ++k) {
            SCOPED_TRACE("formula " + std::to_string(k));
            const QJsonObject f = formulas[k - 1].toObject();
            // "refined" must appear on the formulas listed in `refined` and on no others. A tool
            // that refined one formula too many fails here on the keys.
            std::vector<std::string> keys{"number", "label", "valid", "A", "B", "C", "D", "r", "G", "comparison"};
            if (std::find(refined.begin(), refined.end(), k) != refined.end())
                keys.push_back("refined");
            EXPECT_EQ(Keys(f), Sorted(keys));
            ExpectComparisonJson(f["comparison"].toObject(), comparison.Of(k));
            EXPECT_EQ(f["number"].toInt(), k);
            EXPECT_EQ(f["label"].toString().toStdString(), std::string(FormulaLabels[static_cast<std::size_t>(k - 1)]));
            // The workspace counts formulas from 1 and the JSON array from 0, so formulas[5] goes
            // with CoefA[6]. A formula counts as excluded when its four coefficients, its r and
            // its G are all exactly zero.
            const bool excluded = ws.CoefA[k] == 0 && ws.CoefB[k] == 0 && ws.CoefC[k] == 0 && ws.CoefD[k] == 0 &&
                                  ws.CorrR[k] == 0 && ws.ErrG[k] == 0;
            // The default passed to toBool is the wrong answer on purpose: if "valid" is missing
            // or no boolean, `excluded` comes back and differs from `!excluded`.
            EXPECT_EQ(f["valid"].toBool(excluded), !excluded);
            EXPECT_EQ(f["A"].toDouble(), ws.CoefA[k]);
            EXPECT_EQ(f["B"].toDouble(), ws.CoefB[k]);
            EXPECT_EQ(f["C"].toDouble(), ws.CoefC[k]);
            EXPECT_EQ(f["D"].toDouble(), ws.CoefD[k]);
            EXPECT_EQ(f["r"].toDouble(), ws.CorrR[k]);
            EXPECT_EQ(f["G"].toDouble(), ws.ErrG[k]);
        }
        const QJsonObject stats = json["stats"].toObject();
        EXPECT_EQ(Keys(stats),
                  Sorted({"meanX", "stdDevX", "minX", "maxX", "meanY", "stdDevY", "minY", "maxY"}));
        // The statistics of the columns are read from element 1 of their arrays, as are the
        // results of the planes below; element 0 isn't looked at.
        EXPECT_EQ(stats["meanX"].toDouble(), ws.MeanX[1]);
        EXPECT_EQ(stats["stdDevX"].toDouble(), ws.StdDevX[1]);
        EXPECT_EQ(stats["minX"].toDouble(), ws.MinX[1]);
        EXPECT_EQ(stats["maxX"].toDouble(), ws.MaxX[1]);
        EXPECT_EQ(stats["meanY"].toDouble(), ws.MeanY[1]);
        EXPECT_EQ(stats["stdDevY"].toDouble(), ws.StdDevY[1]);
        EXPECT_EQ(stats["minY"].toDouble(), ws.MinY[1]);
        EXPECT_EQ(stats["maxY"].toDouble(), ws.MaxY[1]);
        break;
    }
    case Model::MultipleX1X2:
    case Model::MultipleX1X2X3:
        // The two planes differ by D alone. With two arguments the key must be absent and not
        // merely zero, which the exact set of keys ensures.
        EXPECT_EQ(Keys(json), Sorted(Join(head, ws.ModelKind == Model::MultipleX1X2X3 ? std::vector<std::string>{"r", "A", "B", "C", "D", "G"}
                                                                   : std::vector<std::string>{"r", "A", "B", "C", "G"})));
        EXPECT_EQ(json["r"].toDouble(), ws.CorrR[1]);
        EXPECT_EQ(json["A"].toDouble(), ws.CoefA[1]);
        EXPECT_EQ(json["B"].toDouble(), ws.CoefB[1]);
        EXPECT_EQ(json["C"].toDouble(), ws.CoefC[1]);
        if (ws.ModelKind == Model::MultipleX1X2X3) {
            EXPECT_EQ(json["D"].toDouble(), ws.CoefD[1]);
        }
        EXPECT_EQ(json["G"].toDouble(), ws.ErrG[1]);
        break;
    case Model::Autocorrelation: {
        EXPECT_EQ(Keys(json), Sorted(Join(head, {"lags", "mean", "stdDev"})));
        const QJsonArray lags = json["lags"].toArray();
        // A series of Count values has Count - 4 lags: 12 values give 8, numbered 0 to 7. For
        // fewer than five values the difference is zero or negative, and std::max turns it into an
        // empty list.
        ASSERT_EQ(lags.size(), std::max(ws.Count - 4, 0));
        // The workspace keeps lag 0 in element 1, so k in the workspace is lag k - 1 in the
        // document and element k - 1 of the array.
        for (int k = 1; k <= ws.Count - 4; ++k) {
            SCOPED_TRACE("lag " + std::to_string(k - 1));
            const QJsonObject lag = lags[k - 1].toObject();
            EXPECT_EQ(Keys(lag), Sorted({"lag", "r", "error"}));
            EXPECT_EQ(lag["lag"].toInt(-1), k - 1);
            EXPECT_EQ(lag["r"].toDouble(), ws.CorrR[k]);
            EXPECT_EQ(lag["error"].toDouble(), ws.ErrG[k]);
        }
        EXPECT_EQ(json["mean"].toDouble(), ws.MeanY[1]);
        EXPECT_EQ(json["stdDev"].toDouble(), ws.StdDevY[1]);
        break;
    }
    // A model without a branch of its own fails instead of passing with its numbers unchecked.
    default: ADD_FAILURE() << "model " << ModelNumber(ws.ModelKind);
    }
}

// ------------------------------------------------------------- the same results as the windows

struct SameCase {
    // Becomes part of the test's name, in which googletest takes letters, digits and underscores;
    // blanks or hyphens would not do.
    const char* name;
    const char* file;
    // Given to the windows directly, while the tool works its separator out from `options` and
    // `environment`. A new case must keep the three in agreement: --decimal-point in a comma
    // locale goes with '.', because the option wins over the locale.
    char separator; // the windows' locale separator
    std::vector<std::string> options;
    EnvironmentChanges environment;
    // A spreadsheet's table (a file of tests/model/data/csv) read for this model with --model;
    // 0 for a data file.
    int model = 0;
};

// The model number also decides the folder: 0 means a data file in data/, 1 to 4 a table from the
// spreadsheet folder.
std::string InputPath(const SameCase& c) { return c.model == 0 ? DataPath(c.file) : CsvPath(c.file); }
// Adds --model for a spreadsheet's table and leaves the options of a data file as they are, since
// the tool refuses --model beside a file that names its own model.
std::vector<std::string> InputOptions(const SameCase& c)
{
    return c.model == 0 ? c.options : Join(c.options, {"--model", std::to_string(c.model)});
}

// The separator comes about in different ways here: by default, by an option, by the locale, and
// by an option against the locale. The two regression files are also read under the separator they
// weren't saved with. Each entry runs through both tests below, the report and the JSON.
const SameCase kSameCases[] = {
    {"RegressionOverYears", "regression_years_point.rtf", '.', {}, {}},
    {"RegressionWithTheCommaOption", "regression_years_comma.rtf", ',', {"--decimal-comma"}, {}},
    {"RegressionWithTheCommaOfTheLocale", "regression_years_comma.rtf", ',', {}, kRussianLocale},
    {"RegressionWithThePointOptionInACommaLocale", "regression_years_point.rtf", '.', {"--decimal-point"}, kRussianLocale},
    // A file saved under the other locale reads as the windows read it: its numbers take the
    // separator in force.
    {"CommaFileInAPointLocale", "regression_years_comma.rtf", '.', {}, {}},
    {"PointFileInACommaLocale", "regression_years_point.rtf", ',', {}, kRussianLocale},
    {"PointFileReadWithTheCommaOption", "regression_years_point.rtf", ',', {"--decimal-comma"}, {}},
    {"PlaneOfTwoArguments", "plane2_point.rtf", '.', {}, {}},
    {"PlaneOfThreeArguments", "plane3_point.rtf", '.', {}, {}},
    {"Autocorrelation", "autocorrelation_point.rtf", '.', {}, {}},
    // Tables from spreadsheets, read for the model given, as the data entry window reads them
    // with that model selected.
    {"RussianSpreadsheetTable", "russian_excel_model1.csv", ',', {}, kRussianLocale, 1},
    {"RussianSpreadsheetTableInAPointLocale", "russian_excel_model1.csv", '.', {}, {}, 1},
    {"EnglishSpreadsheetTableOfAPlane", "english_bom_model2.csv", '.', {}, {}, 2},
    {"TabSeparatedTextOfAPlane", "tabs_model3.txt", ',', {"--decimal-comma"}, {}, 3},
    {"OneColumnForAutocorrelation", "one_column_model4.csv", ',', {"--decimal-comma"}, {}, 4},
};

class SameAsTheWindows : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameAsTheWindows, ReportPrintedAndWrittenAsTheResultsWindowSavesIt)
{
    const SameCase& c = GetParam();
    TempFolder folder;
    const std::string toolReport = folder.File("tool.rtf");
    // The tool runs twice on the same input. With --report the text goes to the file and standard
    // output stays empty; without it the same report is printed.
    const ToolRun written = RunTool(Join(InputOptions(c), {"--report", toolReport, InputPath(c)}), c.environment);
    ASSERT_TRUE(written.finished);
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    const ToolRun printed = RunTool(Join(InputOptions(c), {InputPath(c)}), c.environment);
    ASSERT_TRUE(printed.finished);
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.err, "");

    // The windows write the same date (checked against the clock in PlaneReportMatchesTheGoldenFile).
    const std::vector<std::string> lines = TextFileReader(toolReport).Lines();
    ASSERT_GE(lines.size(), 2u);
    // The date stands in the second line behind 19 blanks. Checking the blanks first also makes
    // sure that the line is long enough for substr(19), which throws on a shorter one.
    ASSERT_EQ(lines[1].substr(0, 19), std::string(19, ' '));
    const std::string date = lines[1].substr(19);
    ASSERT_FALSE(date.empty());
    const std::string windowReport = folder.File("window.rtf");
    // The windows are given the date found in the tool's report. The two files thus agree on it
    // even if midnight falls between the tool's run and this one.
    const auto windows = RunWindows(InputPath(c), c.separator, windowReport, date, c.model);
    const std::string windowBytes = ReadBytes(windowReport);
    ASSERT_FALSE(windowBytes.empty());

    // Compared as bytes, so the encoding and the line ends have to agree as well as the text.
    EXPECT_EQ(ReadBytes(toolReport), windowBytes);
    // Standard output: the same text in UTF-8, with the line ends of this system.
    EXPECT_EQ(printed.out, ReplaceAll(DecodeWindows1251(windowBytes), "\r\n", "\n"));
}

TEST_P(SameAsTheWindows, JsonHoldsTheNumbersOfTheWorkspace)
{
    const SameCase& c = GetParam();
    const ToolRun run = RunTool(Join(InputOptions(c), {"--json", InputPath(c)}), c.environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const QJsonObject json = ParseJson(run.out);
    EXPECT_EQ(Messages(json), std::vector<std::string>{});
    // The windows run after the tool and save their report into a folder of their own; what counts
    // here is the workspace they leave behind.
    const auto windows = RunWindows(InputPath(c), c.separator, "", kGoldenDate, c.model);
    ExpectJsonHoldsWorkspace(json, windows->ws);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, SameAsTheWindows, ::testing::ValuesIn(kSameCases),
                         [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

// The plot window's opening and first drawing on a surface of the picture's size, from the
// workspace the windows left, for "График" on `row` of the results table.
std::unique_ptr<PlotCanvas> WindowSurface(const TWorkspace& windowWorkspace, int row, bool showBounds, int width,
                                           int height)
{
    // A copy, because asking for a plot and opening it may change the workspace; the caller's own
    // stays as the calculation left it and can serve for the next picture.
    auto ws = std::make_unique<TWorkspace>(windowWorkspace);
    // The row counts from 1, and in the table of a regression it is the formula's number. The
    // request must be accepted, otherwise the steps below would have no plot to show.
    EXPECT_TRUE(RequestPlot(*ws, BuildResultsTable(*ws), row, showBounds));
    auto surface = std::make_unique<PlotCanvas>(width, height);
    // The opening comes before the drawing, in the order of the plot window: it prepares workspace
    // and surface, and Draw then works on what it left in them.
    PlotOpening().Apply(*ws, *surface);
    CurvePlot().Draw(*ws, *surface);
    return surface;
}

// Its picture at `scale` times the pixels, as "×2" of the plot window's save dialog writes it.
QImage WindowPicture(const TWorkspace& windowWorkspace, int row, bool showBounds, int width, int height, int scale)
{
    // The surface keeps its size in plot units and ImageAt multiplies the pixels: a surface of 640
    // x 480 at scale 2 gives 1280 x 960. With the device pixel ratio put back to 1, the picture is
    // measured in its real pixels, as one read from a file.
    QImage picture = WindowSurface(windowWorkspace, row, showBounds, width, height)->ImageAt(scale);
    picture.setDevicePixelRatio(1);
    return picture;
}

struct PictureCase {
    const char* what;
    const char* file;
    char separator;
    std::vector<std::string> options;
    const char* image;
    // In lower case whatever the file's name looks like: "sales-12.PNG" must still read as "png".
    const char* format; // as QImageReader names it
    // The size of the file in pixels, with `scale` already in it. It differs from --size when the
    // scale is 2: --size 640x480 gives 1280 here.
    int width;
    int height;
    // The row of the results table whose plot the window draws. For autocorrelation it is 1
    // whatever --plot says: the case with --plot 17 expects the same row as the one with --plot 1.
    int row;
    bool showBounds;
    int scale = 1;
};

TEST(BatchTool, PicturesAreWhatThePlotWindowDraws)
{
    const PictureCase cases[] = {
        {"formula 1 at the default size, with its band", "regression_years_point.rtf", '.', {"--plot", "1"},
         "sales.png", "png", 1000, 600, 1, true},
        {"formula 6 as a bitmap of a given size", "regression_years_point.rtf", '.',
         {"--plot", "6", "--size", "640x480"}, "sales-6.bmp", "bmp", 640, 480, 6, true},
        {"formula 12 without its band, comma labels", "regression_years_comma.rtf", ',',
         {"--decimal-comma", "--plot", "12", "--no-bounds", "--size", "800X500"}, "sales-12.PNG", "png", 800, 500, 12,
         false},
        {"autocorrelation with its band, N ignored", "autocorrelation_point.rtf", '.',
         {"--plot", "17", "--size", "300x200"}, "series.bmp", "bmp", 300, 200, 1, true},
        {"autocorrelation without its band", "autocorrelation_point.rtf", '.', {"--plot", "1", "--no-bounds"},
         "series.png", "png", 1000, 600, 1, false},
        {"formula 6 at twice the pixels", "regression_years_point.rtf", '.',
         {"--plot", "6", "--size", "640x480", "--scale", "2"}, "sales-6x2.png", "png", 1280, 960, 6, true, 2},
        {"autocorrelation at twice the pixels, as a bitmap", "autocorrelation_point.rtf", '.',
         {"--plot", "1", "--scale=2", "--size", "300x200"}, "series-x2.bmp", "bmp", 600, 400, 1, true, 2},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File(c.image);
        const ToolRun run = RunTool(Join(c.options, {"--image", path, DataPath(c.file)}));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        // The folder holds the picture and nothing else, so a temporary file left from the saving
        // would show here.
        EXPECT_EQ(folder.Contents(), std::vector<std::string>{c.image});

        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format().toStdString(), c.format);
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(picture.size(), QSize(c.width, c.height));
        // The windows run on the same file to supply the workspace. The surface below gets the
        // size before scaling: 1280 / 2 = 640 by 960 / 2 = 480 for the sixth case.
        const auto windows = RunWindows(DataPath(c.file), c.separator);
        const QImage expected =
            WindowPicture(windows->ws, c.row, c.showBounds, c.width / c.scale, c.height / c.scale, c.scale);
        // Both are brought to one pixel format first. QImage counts pictures of different formats
        // as unequal even when they look the same, and a file is read back in the format its type
        // brings.
        EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == expected.convertToFormat(QImage::Format_RGB32));
        // Not a blank page: the frame, the points and the captions are there.
        int black = 0;
        // The comparison above would also pass if both pictures were empty, hence this count. More
        // black pixels than the picture is wide, over 1000 in a picture of 1000 x 600, is more
        // than one straight line across it could give.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                black += picture.pixel(x, y) == kPlotBlack;
        EXPECT_GT(black, c.width);
    }
}

// A drawing for a name ending in .svg or .pdf: the SVG exactly what the plot window's surface
// saves, the PDF one page of the size's aspect, both with the captions the plot window sets.
TEST(BatchTool, DrawingsAreWhatThePlotWindowSaves)
{
    TempFolder folder;
    const std::string svg = folder.File("sales.svg");
    const std::string pdf = folder.File("sales.PDF");
    const std::string data = DataPath("regression_years_comma.rtf");
    // One run for each name; the ending alone chooses the kind of drawing. The PDF's name ends in
    // capitals to show that the case of the ending doesn't matter.
    for (const std::string& path : {svg, pdf}) {
        const ToolRun run = RunTool({"--decimal-comma", "--plot", "6", "--size", "800x480", "--image", path, data});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"sales.PDF", "sales.svg"}));
    const auto windows = RunWindows(data, ',');
    // The band is asked for because the tool draws it unless --no-bounds is given. Size and
    // formula repeat those of the command line above.
    const auto surface = WindowSurface(windows->ws, 6, true, 800, 480);
    // The SVG is compared whole. Of the PDF, the lines below check the opening mark and the size
    // of the page.
    EXPECT_EQ(ReadBytes(svg), EncodePlotPicture(*surface, PictureFormat::Svg, 1, svg));
    const std::string drawing = ReadBytes(pdf);
    // rfind with start position 0 can match at the beginning alone, so this asks whether the file
    // starts with the mark. The tests use the same form elsewhere.
    EXPECT_EQ(drawing.rfind("%PDF-", 0), 0u);
    // 800 x 480 pixels at 96 DPI are 600 x 360 points.
    EXPECT_TRUE(QString::fromLatin1(drawing.data(), static_cast<qsizetype>(drawing.size()))
                    .contains(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 600(\\.0+)? 360(\\.0+)?\\]"))));
}

// --csv writes the results table as the results window's context menu saves it.
TEST(BatchTool, CsvIsWhatTheResultsWindowSaves)
{
    for (const char* file : {"regression_years_comma.rtf", "autocorrelation_point.rtf", "plane2_point.rtf"}) {
        SCOPED_TRACE(file);
        // The file's name tells which separator it was saved with. The tool gets the matching
        // option in either case, so the locale of the machine has no part in the result.
        const char separator = std::string(file).find("comma") != std::string::npos ? ',' : '.';
        TempFolder folder;
        const std::string path = folder.File("results.csv");
        const ToolRun run = RunTool({separator == ',' ? "--decimal-comma" : "--decimal-point", "--csv", path,
                                     DataPath(file)});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, ""); // the CSV instead of the report
        EXPECT_EQ(run.err, "");
        const auto windows = RunWindows(DataPath(file), separator);
        const std::string saved = folder.File("window.csv");
        // The name has to be queued before SaveResultsCsv asks for it. The windows have by then
        // saved their report elsewhere, so this answer is the one the CSV takes.
        windows->ui.saveAnswers.push_back(saved);
        windows->results->SaveResultsCsv();
        EXPECT_TRUE(windows->ui.errors.empty());
        EXPECT_EQ(ReadBytes(path), ReadBytes(saved));
        // The file begins with the UTF-8 byte order mark, by which a spreadsheet recognises the
        // encoding. The comparison above would also hold if both files lacked it.
        EXPECT_EQ(ReadBytes(path).rfind("\xEF\xBB\xBF", 0), 0u);
    }
}

TEST(BatchTool, JsonAndPictureTogether)
{
    TempFolder folder;
    const std::string path = folder.File("sales.png");
    const ToolRun run = RunTool({"--json", "--plot", "5", "--image", path, DataPath("regression_years_point.rtf")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const auto windows = RunWindows(DataPath("regression_years_point.rtf"), '.');
    // The picture was asked for in the same run, yet standard output must still be one JSON
    // document with the numbers of the windows' workspace.
    ExpectJsonHoldsWorkspace(ParseJson(run.out), windows->ws);
    // No --size was given, so this is the default size.
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(1000, 600));
}

// ------------------------------------------------------------ the comparison and the refinement

// The keys of a "refined" entry.
const std::vector<std::string> kRefinedKeys =
    Sorted({"A", "B", "C", "D", "sse", "s", "r2", "aicc", "converged", "stdErr", "reason", "start"});

// A "refined" entry holds the refinement the comparison window makes, to the last bit.
void ExpectRefinedJson(const QJsonObject& refined, const RefinementResult& expected, const FormulaFigures& linearised)
{
    // The keys are the same whether the refinement converged or not; the figures that don't apply
    // are null.
    EXPECT_EQ(Keys(refined), kRefinedKeys);
    // The default is the opposite of what is expected, so a missing "converged" fails in both
    // cases.
    EXPECT_EQ(refined["converged"].toBool(!expected.converged), expected.converged);
    EXPECT_EQ(refined["A"].toDouble(), expected.coefficients.A);
    EXPECT_EQ(refined["B"].toDouble(), expected.coefficients.B);
    EXPECT_EQ(refined["C"].toDouble(), expected.coefficients.C);
    EXPECT_EQ(refined["D"].toDouble(), expected.coefficients.D);
    const QJsonObject errors = refined["stdErr"].toObject();
    EXPECT_EQ(Keys(errors), Sorted({"A", "B", "C", "D"}));
    // The standard errors are compared in both outcomes; where the refinement has none, null is
    // expected.
    for (int j = 0; j < 4; ++j)
        ExpectFigure(errors[QString(QChar("ABCD"[j]))], expected.stdErr[static_cast<std::size_t>(j)], "stdErr");
    if (expected.converged) {
        EXPECT_EQ(refined["sse"].toDouble(), expected.inY.sse);
        // Refining in y may not end with a larger sum of squares than the linearised fit had. The
        // factor leaves a relative 1e-12 for rounding, when the two fits are practically the same.
        EXPECT_LE(refined["sse"].toDouble(), linearised.inY->sse * (1 + 1e-12));
        ExpectFigure(refined["s"], expected.inY.s, "s");
        ExpectFigure(refined["r2"], expected.inY.r2, "r2");
        ExpectFigure(refined["aicc"], expected.inY.aicc, "aicc");
        EXPECT_TRUE(refined["reason"].isNull());
        // `winner` is read in this branch alone: it names the start that led to the minimum, and
        // without convergence "start" is null.
        EXPECT_EQ(refined["start"].toString().toStdString(), std::string(StartName(*expected.winner)));
        // A converged fit must give each of the formula's own coefficients a standard error above
        // zero. A null would read as 0 and fail.
        for (int j = 0; j < linearised.coefficientCount; ++j)
            EXPECT_GT(errors[QString(QChar("ABCD"[j]))].toDouble(), 0);
    } else {
        // Nothing changed: the coefficients are those of the results table.
        EXPECT_EQ(refined["A"].toDouble(), linearised.coefficients.A);
        EXPECT_EQ(refined["B"].toDouble(), linearised.coefficients.B);
        for (const char* figure : {"sse", "s", "r2", "aicc", "start"})
            EXPECT_TRUE(refined[figure].isNull()) << figure;
        EXPECT_EQ(refined["reason"].toString().toStdString(), expected.reason);
        EXPECT_FALSE(expected.reason.empty());
    }
}

TEST(BatchTool, RefinementInTheJson)
{
    // One formula in one file, with the outcome expected. `message` is the text without the
    // "warning: " that standard error puts before it, and stays empty where the refinement
    // converges.
    struct Case {
        const char* file;
        int formula;
        bool converged;
        std::string message; // the window's warning when it does not converge
    };
    // Formula 6 over the years and formula 2 of the example data converge; on data that change
    // sign the least squares of formula 2 in y put its pole among the points.
    const Case cases[] = {
        {"regression_years_point.rtf", 6, true, ""},
        {"regression_example_point.rtf", 2, true, ""},
        {"regression_pole_point.rtf", 2, false,
         "Уточнение в Y формулы №2 не сошлось: уточненная кривая уходит в бесконечность между x = 5 и x = 6. "
         "Прежние значения не изменены."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = RunTool({"--json", "--refine", std::to_string(c.formula), DataPath(c.file)});
        ASSERT_TRUE(run.finished);
        // A refinement that doesn't converge is no failure of the tool: the status stays 0, and
        // the text goes to standard error and into the JSON's messages.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, c.converged ? "" : "warning: " + c.message + "\n");
        const QJsonObject json = ParseJson(run.out);
        EXPECT_EQ(Messages(json), c.converged ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        const auto windows = RunWindows(DataPath(c.file), '.');
        ExpectJsonHoldsWorkspace(json, windows->ws, {c.formula});
        const FormulaComparison comparison = CompareFormulas(windows->ws);
        // The separator matters for the wording of the reason, where numbers such as x = 5 stand
        // in the text. It must be the one the tool ran with.
        const RefinementResult expected = RefineInY(comparison, c.formula, '.');
        // Asserted before the entries are compared: should the calculation stop showing the
        // outcome this case is about, the test says so directly.
        ASSERT_EQ(expected.converged, c.converged);
        ExpectRefinedJson(json["formulas"].toArray()[c.formula - 1].toObject()["refined"].toObject(), expected,
                          comparison.Of(c.formula));
    }
}

// --start A,B: the user's start is tried first and named where its end is the minimum; a start
// at a pole is refused with the window's message and nothing changes.
TEST(BatchTool, RefinementFromAGivenStart)
{
    const ToolRun run = RunTool({"--json", "--refine", "6", "--start", "8,0.06", DataPath("regression_years_point.rtf")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const auto windows = RunWindows(DataPath("regression_years_point.rtf"), '.');
    const FormulaComparison comparison = CompareFormulas(windows->ws);
    // Element 5 is formula 6, as the array counts from 0.
    const QJsonObject refined = ParseJson(run.out)["formulas"].toArray()[5].toObject()["refined"].toObject();
    // The numbers of --start as the model takes them: A = 8 and B = 0.06, with zeros for C and D,
    // which the two given values leave unset.
    const RefinementResult expected = RefineInY(comparison, 6, '.', FormulaCoefficients{8, 0.06, 0, 0});
    ASSERT_TRUE(expected.converged);
    ExpectRefinedJson(refined, expected, comparison.Of(6));

    // 1/(A + B x) with A + B x = 0 at x = 2005 (a data point).
    const std::string pole = "Уточнение в Y формулы №2 не сходится: при начальных коэффициентах кривая уходит в "
                             "бесконечность при x = 2005. Прежние значения не изменены.";
    // The value begins with a hyphen and must still be taken as the value of --start, not as
    // another option.
    const ToolRun atPole = RunTool({"--json", "--refine", "2", "--start", "-2005,1", DataPath("regression_years_point.rtf")});
    EXPECT_EQ(atPole.exitCode, 0);
    EXPECT_EQ(atPole.err, "warning: " + pole + "\n");
    const QJsonObject failed = ParseJson(atPole.out)["formulas"].toArray()[1].toObject()["refined"].toObject();
    EXPECT_FALSE(failed["converged"].toBool(true));
    // A of formula 2 remains what the calculation gave. The start that was refused must not show
    // up as a result.
    EXPECT_EQ(failed["A"].toDouble(), windows->ws.CoefA[2]);
    // The reason in the JSON is the middle part of the warning, without the formula's name in
    // front and the closing sentence behind.
    EXPECT_EQ(failed["reason"].toString().toStdString(),
              "при начальных коэффициентах кривая уходит в бесконечность при x = 2005");
}

// --refine all: every formula the run fitted carries its refinement, the excluded ones none;
// no warning for those that do not converge (their reasons are in the JSON). With --compare the
// ranking of the refined fits.
TEST(BatchTool, RefineAll)
{
    const std::string file = DataPath("regression_logistic_point.rtf");
    const ToolRun run = RunTool({"--json", "--refine", "all", file});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const QJsonObject json = ParseJson(run.out);
    const auto windows = RunWindows(file, '.');
    const FormulaComparison comparison = CompareFormulas(windows->ws);
    const RefinedComparison all = RefineAll(comparison, '.');
    // The formulas that the calculation could measure. They are the ones expected to carry
    // "refined", and the list is derived from the windows' workspace and not from the tool's
    // output.
    std::vector<int> refined;
    for (int k = 1; k <= 21; ++k)
        if (comparison.Of(k).Measured())
            refined.push_back(k);
    // Guards against an empty comparison: with few or no measured formulas the loop below would
    // pass having checked next to nothing.
    ASSERT_GE(refined.size(), 15u);
    ExpectJsonHoldsWorkspace(json, windows->ws, refined);
    // Each entry is held against RefineAll for the same formula, whether it converged or not;
    // ExpectRefinedJson tells the two apart.
    for (int k : refined) {
        SCOPED_TRACE("formula " + std::to_string(k));
        ExpectRefinedJson(json["formulas"].toArray()[k - 1].toObject()["refined"].toObject(), all.Of(k),
                          comparison.Of(k));
    }

    const ToolRun text = RunTool({"--decimal-point", "--compare", "--refine", "all", file});
    EXPECT_EQ(text.exitCode, 0);
    // The printed text is the model's lines with a line break after each, the last included.
    // "Рост" is the array name the file carries.
    std::string expected;
    for (const std::string& line : RefinedComparisonTextLines(comparison, all, "Рост", '.'))
        expected += line + "\n";
    EXPECT_EQ(text.out, expected);
    // The data are chosen so that the refinement changes the order: the best formula by
    // linearisation, №21, gives way to №15. A ranking that still used the linearised fits would
    // fail here.
    EXPECT_NE(text.out.find("Лучшая по AICc уточненных подгонок — №15; по линеаризации была лучшей №21"),
              std::string::npos);
}

TEST(BatchTool, ComparisonAsTextInsteadOfTheReport)
{
    for (const char* separator : {"--decimal-point", "--decimal-comma"}) {
        SCOPED_TRACE(separator);
        const bool comma = std::string(separator) == "--decimal-comma";
        const std::string file = DataPath(comma ? "regression_years_comma.rtf" : "regression_years_point.rtf");
        const ToolRun run = RunTool({separator, "--compare", "--refine", "6", file});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        std::vector<std::string> lines;
        // Splits the text into lines and insists that the last one ends with a line break too.
        // OutputLines further down is more lenient on that point.
        for (std::size_t from = 0; from < run.out.size();) {
            const std::size_t end = run.out.find('\n', from);
            ASSERT_NE(end, std::string::npos) << "the text ends with a line break";
            lines.push_back(run.out.substr(from, end - from));
            from = end + 1;
        }
        // The head, the heading, 21 rows by rank (19 measured, then the 2 excluded), a blank
        // line and the refinement of formula 6.
        ASSERT_GE(lines.size(), 26u);
        // 21 formulas less the 2 excluded leave the 19 ranks that the loop below expects.
        EXPECT_EQ(lines[0], "Сравнение формул: массив «Продажи», n = 10, исключено формул: 2");
        EXPECT_EQ(lines[3].rfind("Ранг  Уравнение связи ", 0), 0u) << lines[3];
        // With the ranks from 1, the rows stand in lines[4] to lines[24]; lines[25] is the blank
        // line and lines[26] opens the refinement.
        for (int rank = 1; rank <= 21; ++rank) {
            const std::string& row = lines[3 + rank];
            const std::string shown = rank <= 19 ? std::to_string(rank) : "—";
            // The rank is set to the right in four columns: three blanks before 7, two before 12.
            // An excluded formula shows a dash, which fills one column but takes three bytes in
            // UTF-8, so its width is given as 1 and not taken from size().
            EXPECT_EQ(row.substr(0, row.find("  №")), std::string(4 - (rank <= 19 ? shown.size() : 1), ' ') + shown)
                << row;
        }
        // The line (formula 1), by the sums: SSE = 0.7265454545..., shown to six digits.
        const auto lineRow = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.find("№1   y=A+B*x") != std::string::npos; });
        ASSERT_NE(lineRow, lines.end());
        EXPECT_NE(lineRow->find(comma ? "0,726545" : "0.726545"), std::string::npos) << *lineRow;
        // The mark for the best formula stands in the first row after the heading, the row of rank
        // 1.
        EXPECT_NE(lines[4].find("лучшая по AICc"), std::string::npos) << lines[4];
        EXPECT_EQ(lines[25], "");
        EXPECT_EQ(lines[26], "Уточнение в Y, формула №6   y=A*exp(B*x):");
        // All of it is the comparison window's table and refinement, as the model gives them.
        const auto windows = RunWindows(file, comma ? ',' : '.');
        const FormulaComparison c = CompareFormulas(windows->ws);
        // The expected text is put together from the model's functions: the table, a blank line,
        // then the refinement. The checks above name single lines and show where a difference
        // lies; this one leaves no line out.
        std::vector<std::string> expected = ComparisonTextLines(c, "Продажи", comma ? ',' : '.');
        expected.emplace_back();
        for (const std::string& l : RefinementTextLines(c, RefineInY(c, 6, comma ? ',' : '.'), comma ? ',' : '.'))
            expected.push_back(l);
        EXPECT_EQ(lines, expected);
    }
}

// The comparison window and --compare say the same thing from the same functions: the window's
// summary is the model's, each row of its table stands in the printed table with the same cell
// texts, after "Уточнить все" the printed head is the window's summary line by line, and the
// refined coefficients and figures of the window's details are those --compare --refine prints.
struct SameComparisonCase {
    const char* file;
    // This and `separator` say the same thing to the two sides: the option goes to the tool, the
    // character to the windows and the model's texts. They must agree in each case.
    const char* separatorOption;
    char separator;
    int refined; // the formula refined in y
};

const SameComparisonCase kSameComparisonCases[] = {
    {"regression_years_point.rtf", "--decimal-point", '.', 6},
    {"regression_years_comma.rtf", "--decimal-comma", ',', 6},
    {"regression_logistic_point.rtf", "--decimal-point", '.', 15},
    {"regression_example_point.rtf", "--decimal-point", '.', 7},
};

class SameComparisonTexts : public ::testing::TestWithParam<SameComparisonCase> {};

// Blank lines are kept, since they separate the parts of the printed text: "a\n\nb" gives "a", ""
// and "b". A line break at the very end adds no empty line, and a last line without one is still
// taken.
std::vector<std::string> OutputLines(const std::string& out)
{
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < out.size();) {
        std::size_t end = out.find('\n', from);
        if (end == std::string::npos)
            end = out.size();
        lines.push_back(out.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// The printed line of `label`'s row holds `cells` in their order, two blanks or more apart.
void ExpectRowPrinted(const std::vector<std::string>& lines, const std::vector<std::string>& cells,
                      const std::string& label)
{
    // The label is looked for with two blanks on either side. A label that is merely the beginning
    // of a longer one therefore doesn't match the longer one's row.
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return l.find("  " + label + "  ") != std::string::npos; });
    ASSERT_NE(row, lines.end()) << label;
    // The search for each cell begins where the last one ended. Two columns with the same value
    // thus need two places in the row, and cells in the wrong order aren't found. Empty cells
    // leave no trace in print and are passed over.
    std::size_t at = 0;
    for (const std::string& cell : cells) {
        if (cell.empty())
            continue;
        const std::size_t found = row->find(cell, at);
        ASSERT_NE(found, std::string::npos) << "«" << cell << "» after column " << at << " in " << *row;
        at = found + cell.size();
    }
}

TEST_P(SameComparisonTexts, WindowAndBatchShowTheSameTexts)
{
    const SameComparisonCase& c = GetParam();
    const std::string file = DataPath(c.file);
    const auto windows = RunWindows(file, c.separator);
    // Opened over the workspace that the calculation has just filled, with the same `ui`.
    // `windows` must outlive it, and does, being declared before it.
    FormulaComparisonWindow window(windows->ui, windows->ws);
    window.show();
    // Lets the events waiting after show() run before texts are read from the window.
    QApplication::processEvents();
    const FormulaComparison& comparison = window.Comparison();
    const std::string name = windows->ws.ArrayName;
    // Read through the sorted model, so row 0 is the first row as the user sees it and not the
    // first formula.
    const auto shown = [&](int row, int column) {
        return window.SortedRows->index(row, column).data().toString().toStdString();
    };
    // A cell that was never filled has no item; it reads as an empty text.
    const auto detail = [&](int row, int column) {
        const QTableWidgetItem* item = window.Details->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };

    // The linearised comparison.
    EXPECT_EQ(window.Summary->text().toStdString(), ComparisonSummary(comparison, name));
    // One run of the tool serves two comparisons: its table against the window's rows, and the
    // block behind the table against the window's details after the refinement.
    const ToolRun compared = RunTool({c.separatorOption, "--compare", "--refine", std::to_string(c.refined), file});
    ASSERT_EQ(compared.exitCode, 0) << compared.err;
    const std::vector<std::string> printed = OutputLines(compared.out);
    ASSERT_GT(printed.size(), 25u);
    // Only the beginning of the head line is compared, since the number of excluded formulas may
    // follow it.
    EXPECT_EQ(printed[0].rfind("Сравнение формул: массив «" + name + "», n = " + std::to_string(comparison.n), 0), 0u)
        << printed[0];
    // Each row of the window, excluded ones too, must be found in the printed table by its formula
    // label. The position of the printed row isn't compared here.
    for (int row = 0; row < 21; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kComparisonColumnCount; ++column)
            cells.push_back(shown(row, column));
        SCOPED_TRACE("row " + std::to_string(row));
        ExpectRowPrinted(printed, cells, cells[kCompareFormula]);
    }

    // "Уточнить в Y": the window's refined cells are what --compare --refine prints.
    window.SelectFormula(c.refined);
    // Refines the formula selected just before. The details table then shows it, and `detail`
    // reads the new texts because it looks at the window at each call.
    window.RefineSelected();
    ASSERT_NE(window.RefinementOf(c.refined), nullptr);
    // The details table has one row for each coefficient and then four rows of figures, so the
    // figures begin at row p. Column 0 holds the names, column 1 the linearised values, column 4
    // the refined ones and column 5 their errors.
    const int p = comparison.Of(c.refined).coefficientCount;
    const auto refinement = std::find(printed.begin(), printed.end(),
                                      "Уточнение в Y, формула " + std::string(FormulaLabels[c.refined - 1]) + ":");
    ASSERT_NE(refinement, printed.end());
    // The printed block has p + 4 lines. For formula 6 with p = 2 these are the heading, two
    // coefficients, the refined figures, the linearised figures and the line on the minimum. The
    // length is checked before the lines are indexed.
    ASSERT_GE(printed.end() - refinement, p + 4);
    for (int j = 0; j < p; ++j)
        EXPECT_EQ(refinement[1 + j], "  " + detail(j, 0) + " = " + detail(j, 4) + " ± " + detail(j, 5));
    // Writes the four figures of one column in a single line, the way the tool prints them: with
    // column 4 for the refined fit and with column 1 for the linearised one.
    const auto figures = [&](int column) {
        return detail(p, 0) + " = " + detail(p, column) + ", " + detail(p + 1, 0) + " = " + detail(p + 1, column) + ", "
               + detail(p + 2, 0) + " = " + detail(p + 2, column) + ", " + detail(p + 3, 0) + " = "
               + detail(p + 3, column);
    };
    EXPECT_EQ(refinement[1 + p], "  " + figures(4));
    EXPECT_EQ(refinement[2 + p], "  линеаризация: " + figures(1));
    EXPECT_EQ(refinement[3 + p].rfind("  минимум", 0), 0u) << refinement[3 + p];
    // substr(2) takes off the two blanks of the printed indent; the window's note holds the
    // sentence without them.
    EXPECT_NE(window.DetailsNote->text().toStdString().find(refinement[3 + p].substr(2)), std::string::npos)
        << window.DetailsNote->text().toStdString();
    EXPECT_EQ(window.DetailsNote->text().toStdString(),
              FormulaDetailsNote(comparison, c.refined, window.RefinementOf(c.refined), nullptr, c.separator));

    // "Уточнить все": the printed head is the window's summary, line by line.
    window.RefineAll();
    // The window now ranks by the refined fits. Its table has other columns from here on, and for
    // that reason the loop at the end uses kRefinedColumnCount and kRefinedFormula.
    ASSERT_NE(window.AllRefined(), nullptr);
    const std::string summary = window.Summary->text().toStdString();
    EXPECT_EQ(summary, RefinedComparisonSummary(comparison, *window.AllRefined(), name));
    const ToolRun all = RunTool({c.separatorOption, "--compare", "--refine", "all", file});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> printedAll = OutputLines(all.out);
    std::string head;
    // Rebuilds the window's summary from the printed head: the lines up to the first blank one,
    // each with the full stop that the print leaves out, joined by line breaks.
    for (const std::string& line : printedAll) {
        if (line.empty())
            break;
        head += (head.empty() ? "" : "\n") + line + ".";
    }
    EXPECT_EQ(head, summary);
    for (int row = 0; row < 21; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kRefinedColumnCount; ++column)
            cells.push_back(shown(row, column));
        SCOPED_TRACE("refined row " + std::to_string(row));
        ExpectRowPrinted(printedAll, cells, cells[kRefinedFormula]);
    }
    window.close();
}

INSTANTIATE_TEST_SUITE_P(DataFiles, SameComparisonTexts, ::testing::ValuesIn(kSameComparisonCases),
                         [](const ::testing::TestParamInfo<SameComparisonCase>& info) {
                             // The file's name up to the dot serves as the test's name, as
                             // googletest takes no dots. Two cases on the same file would get the
                             // same name, which it refuses.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

// ------------------------------------------------------------ numbers computed independently

struct Summary {
    // long double gives the reference sums more digits than the tool's double on the platforms
    // where it is wider, so what rounding remains is mostly the tool's.
    long double mean;
    long double stdDev; // divisor n - 1
};

// Takes the mean first and the squares of the differences from it afterwards. For years near 2000
// this keeps the digits that would cancel in a difference of two large sums of squares. It needs
// at least two values, as it divides by n - 1.
Summary Summarise(const std::vector<long double>& v)
{
    long double sum = 0;
    for (long double x : v)
        sum += x;
    const long double mean = sum / v.size();
    long double squares = 0;
    for (long double x : v)
        squares += (x - mean) * (x - mean);
    return {mean, std::sqrt(squares / (v.size() - 1))};
}

// The sum of products of the deviations from the two means; both lists must have the same length.
// With the same list twice it is the sum of squares: 82.5 for the years 2001 to 2010.
long double Centred(const std::vector<long double>& a, const std::vector<long double>& b)
{
    const long double ma = Summarise(a).mean;
    const long double mb = Summarise(b).mean;
    long double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - ma) * (b[i] - mb);
    return sum;
}

void ExpectNear(double actual, long double expected, const char* what)
{
    // The tolerance is relative for large values and absolute for small ones: about 2e-8 for a
    // mean of 2005.5, and 1e-11 for a correlation below 1.
    EXPECT_NEAR(actual, static_cast<double>(expected), 1e-11 * std::max(1.0L, std::fabs(expected))) << what;
}

TEST(BatchTool, RegressionNumbersAgreeWithTwoPassSums)
{
    // x and y repeat the contents of regression_years_point.rtf; if the file changes, these lists
    // must change with it.
    const std::vector<long double> x = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
    const std::vector<long double> y = {12.3L, 13.1L, 14.8L, 15.2L, 16.9L, 17.4L, 19.0L, 19.8L, 21.5L, 22.1L};
    const ToolRun run = RunTool({"--json", DataPath("regression_years_point.rtf")});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject json = ParseJson(run.out);
    const QJsonObject line = json["formulas"].toArray()[0].toObject();
    const long double sxx = Centred(x, x);
    const long double sxy = Centred(x, y);
    const long double syy = Centred(y, y);
    // Least squares in closed form: 91.95 / 82.5 gives B = 1.11454..., and A is then 17.21 - B *
    // 2005.5, about -2218.01. Such a large A beside small y values shows up a loss of digits
    // quickly.
    const long double b = sxy / sxx;
    ExpectNear(line["B"].toDouble(), b, "B");
    ExpectNear(line["A"].toDouble(), Summarise(y).mean - b * Summarise(x).mean, "A");
    ExpectNear(line["r"].toDouble(), sxy / std::sqrt(sxx * syy), "r");
    // The line's comparison in y: its SSE, S, R², adjusted R², AICc (n = 10, p = 2, k = 3) and
    // the standard errors of A and B.
    const QJsonObject c = line["comparison"].toObject();
    // The residual sum follows from the sums above without going through the points: 103.209 -
    // 91.95 * 91.95 / 82.5 = 0.726545.... The variance divides it by n - 2 = 8, for the two
    // coefficients fitted.
    const long double sse = syy - sxy * sxy / sxx, n = 10, variance = sse / (n - 2);
    ExpectNear(c["sse"].toDouble(), sse, "sse");
    ExpectNear(c["s"].toDouble(), std::sqrt(variance), "s");
    ExpectNear(c["r2"].toDouble(), 1 - sse / syy, "r2");
    ExpectNear(c["adjR2"].toDouble(), 1 - variance / (syy / (n - 1)), "adjR2");
    // 6 is 2k and 24 / (n - 4) is 2k(k + 1) / (n - k - 1) with k = 3. For n = 10 the correction
    // comes to 4.
    ExpectNear(c["aicc"].toDouble(), n * std::log(sse / n) + 6 + 24 / (n - 4), "aicc");
    const QJsonObject errors = c["stdErr"].toObject();
    const long double meanX = Summarise(x).mean;
    // A is the value of the line at x = 0, some two thousand years away from the data, so the term
    // with meanX squared makes up nearly all of its error.
    ExpectNear(errors["A"].toDouble(), std::sqrt(variance * (1 / n + meanX * meanX / sxx)), "SE A");
    ExpectNear(errors["B"].toDouble(), std::sqrt(variance / sxx), "SE B");
    EXPECT_TRUE(errors["C"].isNull());
    const QJsonObject stats = json["stats"].toObject();
    ExpectNear(stats["meanX"].toDouble(), Summarise(x).mean, "meanX");
    ExpectNear(stats["stdDevX"].toDouble(), Summarise(x).stdDev, "stdDevX");
    ExpectNear(stats["meanY"].toDouble(), Summarise(y).mean, "meanY");
    ExpectNear(stats["stdDevY"].toDouble(), Summarise(y).stdDev, "stdDevY");
    // Compared exactly: the smallest and largest values are data values taken over, not calculated
    // ones.
    EXPECT_EQ(stats["minX"].toDouble(), 2001.0);
    EXPECT_EQ(stats["maxX"].toDouble(), 2010.0);
    EXPECT_EQ(stats["minY"].toDouble(), 12.3);
    EXPECT_EQ(stats["maxY"].toDouble(), 22.1);
}

TEST(BatchTool, PlaneNumbersAgreeWithTheNormalEquations)
{
    const std::vector<long double> y = {10.2L, 11.9L, 12.1L, 15.3L, 15.0L, 18.4L};
    const std::vector<long double> x1 = {1990, 1991, 1992, 1993, 1994, 1995};
    const std::vector<long double> x2 = {0.5L, 1.5L, 1.0L, 2.5L, 2.0L, 3.5L};
    const ToolRun run = RunTool({"--json", DataPath("plane2_point.rtf")});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject json = ParseJson(run.out);
    const long double s11 = Centred(x1, x1), s22 = Centred(x2, x2), s12 = Centred(x1, x2);
    const long double s1y = Centred(x1, y), s2y = Centred(x2, y), syy = Centred(y, y);
    // The two normal equations are solved by determinants. Here 17.5 * 5.8333... - 9 * 9 =
    // 21.0833..., well away from zero; for collinear arguments it would vanish and B and C would
    // be undefined.
    const long double det = s11 * s22 - s12 * s12;
    const long double b = (s1y * s22 - s2y * s12) / det;
    const long double c = (s2y * s11 - s1y * s12) / det;
    const long double a = Summarise(y).mean - b * Summarise(x1).mean - c * Summarise(x2).mean;
    long double sse = 0;
    // In this test the residuals are summed point by point, so r and G are checked against the
    // plane itself and don't rest on an identity between the sums.
    for (std::size_t i = 0; i < y.size(); ++i)
        sse += (y[i] - (a + b * x1[i] + c * x2[i])) * (y[i] - (a + b * x1[i] + c * x2[i]));
    ExpectNear(json["A"].toDouble(), a, "A");
    ExpectNear(json["B"].toDouble(), b, "B");
    ExpectNear(json["C"].toDouble(), c, "C");
    ExpectNear(json["r"].toDouble(), std::sqrt(1 - sse / syy), "r");
    // The error of the plane is taken over n - 2.
    ExpectNear(json["G"].toDouble(), std::sqrt(sse / (y.size() - 2)), "G");
}

TEST(BatchTool, AutocorrelationNumbersAgreeWithTwoPassSums)
{
    const std::vector<long double> y = {5.1L, 4.8L, 5.6L, 6.0L, 5.2L, 4.9L, 5.8L, 6.3L, 5.4L, 5.0L, 6.1L, 6.4L};
    const ToolRun run = RunTool({"--json", DataPath("autocorrelation_point.rtf")});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject json = ParseJson(run.out);
    ExpectNear(json["mean"].toDouble(), Summarise(y).mean, "mean");
    ExpectNear(json["stdDev"].toDouble(), Summarise(y).stdDev, "stdDev");
    const QJsonArray lags = json["lags"].toArray();
    // The series has 12 values and 12 - 4 = 8 lags; the size is checked before the array is
    // indexed.
    ASSERT_EQ(lags.size(), 8);
    // Lag 0 sets the series against itself, so r is exactly 1 and its error exactly 0; the loop
    // can therefore begin with lag 1.
    EXPECT_EQ(lags[0].toObject()["r"].toDouble(), 1.0);
    EXPECT_EQ(lags[0].toObject()["error"].toDouble(), 0.0);
    for (int k = 1; k < 8; ++k) {
        // Lag k correlates the series' first n - k values with its last n - k.
        const std::vector<long double> head(y.begin(), y.end() - k), tail(y.begin() + k, y.end());
        ExpectNear(lags[k].toObject()["r"].toDouble(),
                   Centred(head, tail) / std::sqrt(Centred(head, head) * Centred(tail, tail)), "r");
    }
}

TEST(BatchTool, PlaneReportMatchesTheGoldenFile)
{
    TempFolder folder;
    const std::string path = folder.File("Урожай_f.rtf");
    // The date is taken before and after the tool's run, because midnight may fall in between; the
    // report may carry either. The file's name has Cyrillic letters, so a path outside ASCII is
    // tried along with it.
    const std::string before = CurrentDateText(ReadSystemLocale());
    const ToolRun run = RunTool({"--report", path, DataPath("plane2_point.rtf")});
    const std::string after = CurrentDateText(ReadSystemLocale());
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = TextFileReader(path).Lines();
    ASSERT_GE(lines.size(), 2u);
    // Today's date in the locale's short form, as the results window writes it.
    const std::string dateLine = lines[1];
    EXPECT_TRUE(dateLine == std::string(19, ' ') + before || dateLine == std::string(19, ' ') + after) << dateLine;
    // The golden file holds a fixed date, which is replaced by the one found in the report. The
    // replacement is encoded first, since the bytes of the file are Windows-1251 while
    // TextFileReader hands out decoded text.
    EXPECT_EQ(ReadBytes(path),
              ReplaceAll(GoldenBytes("report_plane2_point.rtf"), kGoldenDate, EncodeWindows1251(dateLine.substr(19))));
}

// --------------------------------------------------------------------------------- stopping

struct StopCase {
    const char* what;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    EnvironmentChanges environment;
    // The complete text of standard error without its line break, so an additional line there
    // fails the test as well.
    std::string message; // what standard error shows, one line
    // The run got past the table check: --json still prints the document with the message.
    bool jsonToo;
};

// Puts the test's folder in place of a leading "@/" and leaves the mark alone anywhere else in an
// argument.
std::vector<std::string> InFolder(const std::vector<std::string>& arguments, const TempFolder& folder)
{
    std::vector<std::string> result;
    for (const std::string& argument : arguments)
        result.push_back(argument.rfind("@/", 0) == 0 ? folder.File(argument.substr(2)) : argument);
    return result;
}

TEST(BatchTool, EachStopWithItsStatusAndMessage)
{
    const std::string missing = DataPath("missing.rtf");
    // Some cases stop while the file is being read, others in the calculation, and others when the
    // picture or the report is made. `jsonToo` is true for those that had a table to describe when
    // they stopped.
    const StopCase cases[] = {
        {"missing file", {missing}, {}, "error: Cannot open file \"" + missing + "\". No such file or directory", false},
        {"count line not a number", {DataPath("count_not_integer.rtf")}, {},
         "error: 'десять' is not a valid integer value", false},
        {"empty cell", {DataPath("empty_cell.rtf")}, {}, "warning: Имеются не заполненные ячейки X1 !", false},
        {"a cell that is no number", {DataPath("cell_not_a_number.rtf")}, {},
         "error: 'abc ' is not a valid floating point value", false},
        {"no data", {DataPath("no_data_plane2.rtf")}, {}, "information: Нет данных !", true},
        {"engine refuses four values", {DataPath("too_few_autocorrelation.rtf")}, {},
         "warning: Слишком мало данных !", true},
        {"engine refuses collinear arguments", {DataPath("collinear_plane2.rtf")}, {},
         "warning: Возможна ложная корреляция !", true},
        {"engine names a constant column", {DataPath("constant_x1_plane2.rtf")}, {},
         "warning: Столбец X1 постоянен: расчет невозможен", true},
        {"engine names a constant Y", {DataPath("constant_y_plane3.rtf")}, {},
         "warning: Столбец Y постоянен: расчет невозможен", true},
        {"model line names no model", {DataPath("no_model.rtf")}, {},
         "error: В строке 4 файла «" + DataPath("no_model.rtf") +
             "» должно стоять название модели расчета, а стоит «Квадратичная модель». Ничего не прочитано.",
         false},
        {"spreadsheet table with a row too wide for the model", {"--model", "1", CsvPath("ragged_model1.csv")}, {},
         "error: В строке 4 файла «" + CsvPath("ragged_model1.csv") +
             "» ячеек — 3, а столбцов у модели «Регрессионные модели» — 2 (Y, X1). Ничего не прочитано.",
         false},
        {"spreadsheet table with a cell that is no number", {"--model", "1", CsvPath("bad_cell_model1.csv")}, {},
         "error: 'два' is not a valid floating point value", false},
        {"plot of a formula without a result", {"--plot", "21", "--image", "@/p.png", DataPath("regression_three_rows.rtf")},
         {}, "information: Нет данных. Расчет не выполнен!", true},
        {"report that cannot be written", {"--report", "@/missing/r.rtf", DataPath("plane2_point.rtf")}, {},
         "error: Cannot create file \"@/missing/r.rtf\". No such file or directory", true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string message = ReplaceAll(c.message, "@/", folder.File(""));
        const ToolRun run = RunTool(InFolder(c.arguments, folder), c.environment);
        ASSERT_TRUE(run.finished);
        // Status 1 is for a run that stops on its data or its files; a command line that is
        // refused gives 2.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message + "\n");
        EXPECT_EQ(run.out, "");

        // The same command line again with --json in front: the message and the status must not
        // change, only what standard output holds.
        const ToolRun json = RunTool(InFolder(Join({"--json"}, c.arguments), folder), c.environment);
        ASSERT_TRUE(json.finished);
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_EQ(json.err, message + "\n");
        if (c.jsonToo) {
            // The document gives the message without its kind: the text behind the first ": ", so
            // "warning: Слишком мало данных !" becomes "Слишком мало данных !".
            EXPECT_EQ(Messages(ParseJson(json.out)), std::vector<std::string>{message.substr(message.find(": ") + 2)});
        } else {
            EXPECT_EQ(json.out, "");
        }
        // Nothing was written: no picture, no temporary file.
        EXPECT_EQ(folder.Contents(), std::vector<std::string>{});
    }
}

// A file that counts more rows than the program takes: the tool says so on standard error and
// in the JSON's messages, and calculates the first 1000 rows exactly as a file of those rows
// alone (the rows after them, far off the line of the first, change nothing).
TEST(BatchTool, MoreThanAThousandRowsAreCutWithAWarning)
{
    TempFolder folder;
    // Writes a data file with the layout the program reads: the model in the fourth line, the
    // array name in the sixth, the count in the eighth, then the rows. Two files made with
    // different counts differ in the count line and the rows alone.
    const auto writeFile = [&folder](const std::string& name, int count) {
        std::vector<std::string> lines = {"      Исходные данные программы \"Fitrex\"", std::string(19, ' ') + "05.03.2024",
                                          "", "Регрессионные модели", "Имя массива:", "Длинный ряд",
                                          "Количество данных:", std::to_string(count), "", "Исходные данные:",
                                          "   Y      X1", std::string(31, '-')};
        for (int i = 1; i <= count; ++i) {
            // The first 1000 rows lie near a line, with a repeatable scatter of 0 to 10: row 1
            // gives 5000 + 3 + 4 = 5007. Row 1001 gives 992993. If even one row past the limit
            // were used, the coefficients would change visibly.
            const int y = i <= 1000 ? 5000 + 3 * i + (i * 37) % 11 : 1000000 - 7 * i;
            lines.push_back(std::to_string(y) + " " + std::to_string(1990 + i));
        }
        for (const char* line : {"-------------------------------", "", "Значение параметра Z", "100", ""})
            lines.emplace_back(line);
        const std::string path = folder.File(name);
        WriteTextFile(path, lines);
        return path;
    };
    const std::string cut = writeFile("rows2000.rtf", 2000);
    const std::string whole = writeFile("rows1000.rtf", 1000);
    const std::string warning =
        "the data file counts 2000 rows: only the first 1000 were used (the program takes at most 1000)";

    const ToolRun run = RunTool({"--json", cut});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "warning: " + warning + "\n");
    QJsonObject json = ParseJson(run.out);
    EXPECT_EQ(Messages(json), std::vector<std::string>{warning});
    // The document counts the rows used and not the rows the file announces.
    EXPECT_EQ(json["count"].toInt(), 1000);

    const ToolRun reference = RunTool({"--json", whole});
    ASSERT_TRUE(reference.finished);
    EXPECT_EQ(reference.exitCode, 0);
    EXPECT_EQ(reference.err, "");
    QJsonObject referenceJson = ParseJson(reference.out);
    // The warning is the one difference that is wanted. With the messages removed, the two
    // documents are compared whole, with each coefficient and figure in them.
    json.remove("messages");
    referenceJson.remove("messages");
    EXPECT_EQ(json, referenceJson);

    // The report says it too, and a count of 1000 or below says nothing.
    const ToolRun report = RunTool({cut});
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_EQ(report.err, "warning: " + warning + "\n");
    // A file of exactly 1000 rows is within the limit and must bring no warning.
    EXPECT_EQ(RunTool({whole}).err, "");
}

// Control characters from the data file (ESC sequences that would clear a terminal, recolour it
// or set its title) reach neither standard output nor standard error as they are: the tool
// prints them by name. The report file keeps them as the windows save them, and the JSON
// escapes them as JSON does.
TEST(BatchTool, ControlCharactersOfTheFileReachTheTerminalEscaped)
{
    const std::string red = "\x1B[31m", reset = "\x1B[0m", title = "\x1B]0;owned\x07";
    // Takes a file that reads correctly and replaces one line. The index counts from 0: 3 is the
    // model, 5 the array name, 7 the count.
    const auto withLine = [](std::size_t index, const std::string& text) {
        std::vector<std::string> lines = TextFileReader(DataPath("regression_years_point.rtf")).Lines();
        lines[index] = text;
        return lines;
    };
    // Lets the line break through and refuses the other control characters below 0x20 as well as
    // 0x7F. The cast matters: where char is signed, the bytes of Cyrillic letters in UTF-8 are
    // negative and would count as control characters.
    const auto noRawControl = [](const std::string& printed) -> ::testing::AssertionResult {
        for (const char c : printed)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F)
                return ::testing::AssertionFailure() << "a raw control character " << int(c) << " in " << printed;
        return ::testing::AssertionSuccess();
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;   // the data file
        std::vector<std::string> options;
        int status;
        // One line or a part of it, searched for in the output. `err`, by contrast, is compared as
        // a whole.
        std::string out; // a line standard output shows, or empty for none
        std::string err; // what standard error shows ("@" stands for the test's folder)
    };
    const Case cases[] = {
        {"an array name with colours, in the printed report", withLine(5, "Опыт" + red + "1" + reset), {}, 0,
         "   Имя массива:   Опыт\\x1B[31m1\\x1B[0m", ""},
        {"an array name setting the title, in the comparison", withLine(5, "Опыт" + title), {"--compare"}, 0,
         "Опыт\\x1B]0;owned\\x07", ""},
        {"a count line with ESC", withLine(7, "1" + red), {}, 1, "",
         "error: '1\\x1B[31m' is not a valid integer value\n"},
        {"a model line naming no model", withLine(3, "\x1B[2J" "Модель"), {}, 1, "",
         "error: В строке 4 файла «@data.rtf» должно стоять название модели расчета, а стоит «\\x1B[2JМодель». "
         "Ничего не прочитано.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string data = folder.File("data.rtf");
        WriteTextFile(data, c.lines);
        const ToolRun run = RunTool(Join(c.options, {data}));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_TRUE(noRawControl(run.out));
        EXPECT_TRUE(noRawControl(run.err));
        // The mark is "@" without a slash here, and File("") brings the folder with its separator,
        // so "@data.rtf" turns into the full path of the data file.
        EXPECT_EQ(run.err, ReplaceAll(c.err, "@", folder.File("")));
        if (!c.out.empty()) {
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        }
        // A case that stops has no results, so there is no report or JSON to look at.
        if (c.status != 0)
            continue;
        // The report file holds the name as the results window writes it; the JSON escapes it.
        const std::string report = folder.File("report.rtf");
        const ToolRun written = RunTool({"--report", report, data});
        EXPECT_EQ(written.exitCode, 0);
        // The report has the array name in its fifth line, the data file in its sixth; hence 4 on
        // one side and 5 on the other.
        EXPECT_EQ(TextFileReader(report).Lines().at(4), "   Имя массива:   " + c.lines[5]);
        const ToolRun json = RunTool({"--json", data});
        EXPECT_TRUE(noRawControl(json.out));
        // Parsing undoes the escapes, so the name must come back with its original control
        // characters although none of them was printed raw.
        EXPECT_EQ(ParseJson(json.out).value("arrayName").toString().toStdString(), c.lines[5]);
    }
    // An argument of the command line is quoted the same way in a usage error.
    const ToolRun usage = RunTool({"--" + red, DataPath("regression_years_point.rtf")});
    // A wrong option ends with status 2 before the data file matters, and its ESC is written out
    // by name just as in the messages about files.
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err, "fitrex-batch: unknown option --\\x1B[31m\nTry 'fitrex-batch --help'.\n");
}

TEST(BatchTool, TheEnginesRefusalStillPrintsWhatTheResultsWindowShows)
{
    const ToolRun run = RunTool({"--json", DataPath("too_few_autocorrelation.rtf")});
    EXPECT_EQ(run.exitCode, 1);
    // Made directly and not through RunWindows, which would count the refusal's message as a
    // failure. The results window opens all the same, and the document must match the workspace it
    // shows.
    const auto windows = std::make_unique<WindowRun>(DataPath("too_few_autocorrelation.rtf"), '.', "",
                                                     kGoldenDate);
    EXPECT_TRUE(windows->resultsShown);
    ExpectJsonHoldsWorkspace(ParseJson(run.out), windows->ws);
}

// ------------------------------------------------------------------------- the command line

TEST(BatchTool, UsageErrors)
{
    const std::string data = DataPath("regression_years_point.rtf");
    // Each entry is a command line and the message it must bring, without the program's name and
    // the hint that are added below. The numbers are tried at their edges: 0 and 22 for a formula,
    // 0 and 5 for a model, 10001 for a side, and 5001 for a side that doubling takes past 10000.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no data file given"},
        {{"a.rtf", "b.rtf"}, "more than one data file given ('a.rtf', 'b.rtf')"},
        {{"--frobnicate", data}, "unknown option --frobnicate"},
        {{"-x", data}, "unknown option -x"},
        {{data, "--report"}, "option --report needs a value"},
        {{"--report=", data}, "option --report needs a value"},
        {{"--report", "a.rtf", "--report=b.rtf", data}, "option --report given twice"},
        {{"--json=yes", data}, "option --json takes no value"},
        {{"--plot", "0", "--image", "@/p.png", data}, "--plot: '0' is no formula number from 1 to 21"},
        {{"--plot=22", "--image", "@/p.png", data}, "--plot: '22' is no formula number from 1 to 21"},
        {{"--plot", "+1", "--image", "@/p.png", data}, "--plot: '+1' is no formula number from 1 to 21"},
        {{"--plot", "1", data}, "--plot needs --image FILE"},
        {{"--image", "@/p.png", data}, "--image needs --plot N"},
        {{"--size", "10x10", data}, "--size needs --plot N"},
        {{"--no-bounds", data}, "--no-bounds needs --plot N"},
        {{"--plot", "1", "--image", "@/p.jpg", data}, "--image: '@/p.jpg' ends in none of .bmp, .png, .svg, .pdf"},
        {{"--scale", "2", data}, "--scale needs --plot N"},
        {{"--plot", "1", "--image", "@/p.png", "--scale", "3", data}, "--scale: '3' is neither 1 nor 2"},
        {{"--plot", "1", "--image", "@/p.png", "--scale=0", data}, "--scale: '0' is neither 1 nor 2"},
        {{"--plot", "1", "--image", "@/p.svg", "--scale", "2", data},
         "--scale: a drawing ('@/p.svg') has no pixels to multiply"},
        {{"--plot", "1", "--image", "@/p.png", "--scale", "2", "--size", "5001x10", data},
         "--scale: a picture of more than 10000 pixels a side"},
        {{data, "--csv"}, "option --csv needs a value"},
        {{"--csv", "@/a.csv", "--csv=@/b.csv", data}, "option --csv given twice"},
        {{"--plot", "1", "--image", "@/p.png", "--size", "0x600", data},
         "--size: '0x600' is no WxH with sides from 1 to 10000"},
        {{"--plot", "1", "--image", "@/p.png", "--size", "1000", data},
         "--size: '1000' is no WxH with sides from 1 to 10000"},
        {{"--plot", "1", "--image", "@/p.png", "--size", "10001x10", data},
         "--size: '10001x10' is no WxH with sides from 1 to 10000"},
        {{"--decimal-comma", "--decimal-point", data}, "--decimal-comma and --decimal-point exclude each other"},
        {{"@/t.csv"}, "a CSV table ('@/t.csv') names no model: give --model N (1 to 4)"},
        {{"--json", "@/T.CSV"}, "a CSV table ('@/T.CSV') names no model: give --model N (1 to 4)"},
        {{"--model", "5", "@/t.csv"}, "--model: '5' is no model number from 1 to 4"},
        {{"--model=0", "@/t.csv"}, "--model: '0' is no model number from 1 to 4"},
        {{"--model", "1", "--model=2", "@/t.csv"}, "option --model given twice"},
        {{"--model", "1", data}, "--model: '" + data + "' is a data file, which names its own model"},
        {{"--json", "--compare", data}, "--json and --compare exclude each other"},
        {{"--refine", "6", data}, "--refine needs --json or --compare"},
        {{"--json", "--refine", "22", data}, "--refine: '22' is neither 'all' nor a formula number from 1 to 21"},
        {{"--json", "--refine", "1", "--refine=2", data}, "option --refine given twice"},
        {{"--json", "--refine", "all", "--refine", "3", data}, "option --refine given twice"},
        {{"--json", "--start", "1,2", data}, "--start needs --refine N"},
        {{"--json", "--refine", "all", "--start", "1,2", data}, "--start needs --refine N"},
        {{"--json", "--refine", "12", "--start", "1,2", data}, "--start: formula 12 has 3 coefficients, 2 given"},
        {{"--json", "--refine", "6", "--start", "1;2", data}, "--start: '1;2' is no list of 2 to 4 numbers separated by commas"},
        {{"--json", "--refine", "6", "--start", "1,nan", data}, "--start: '1,nan' is no list of 2 to 4 numbers separated by commas"},
        {{"--json", "--refine", "6", "--start", "1,2,", data}, "--start: '1,2,' is no list of 2 to 4 numbers separated by commas"},
        {{"--compare=yes", data}, "option --compare takes no value"},
        {{"--compare", DataPath("plane2_point.rtf")},
         "--compare: the model \"Множественная корреляция Y=F(X1,X2)\" has no formulas to compare"},
        {{"--json", "--refine", "1", DataPath("autocorrelation_point.rtf")},
         "--refine: the model \"Автокорреляция (параметр Y)\" has no formulas to compare"},
        // Known only once the file is read; nothing is run or written.
        {{"--json", "--plot", "1", "--image", "@/p.png", DataPath("plane2_point.rtf")},
         "--plot: the model \"Множественная корреляция Y=F(X1,X2)\" has no plot"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        TempFolder folder;
        const ToolRun run = RunTool(InFolder(arguments, folder));
        ASSERT_TRUE(run.finished);
        // Status 2 marks a command line that is refused, also where this shows only once the file
        // is read, as with --plot for a plane.
        EXPECT_EQ(run.exitCode, 2);
        std::string expected = message;
        if (expected.find("@/") != std::string::npos)
            expected = ReplaceAll(expected, "@/", folder.File(""));
        EXPECT_EQ(run.err, "fitrex-batch: " + expected + "\nTry 'fitrex-batch --help'.\n");
        EXPECT_EQ(run.out, "");
        // A refused command line leaves the folder empty, even where it named a picture that could
        // have been written.
        EXPECT_EQ(folder.Contents(), std::vector<std::string>{});
    }
}

// An output that is the data file itself, under its own name or another (a second name, a
// link), is refused before anything is read or written: the run would replace what it reads.
TEST(BatchTool, RefusesAnOutputThatIsTheDataFile)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments; // "@" stands for the test's folder, which holds data.rtf
        std::string message;
    };
    const Case cases[] = {
        {"the report under the data file's name", {"--report", "@/data.rtf", "@/data.rtf"},
         "--report: '@/data.rtf' is the data file '@/data.rtf' itself"},
        {"the report under a second name", {"--report=@/second name.rtf", "@/data.rtf"},
         "--report: '@/second name.rtf' is the data file '@/data.rtf' itself"},
        {"the report through a link", {"--report", "@/data.rtf", "@/link.rtf"},
         "--report: '@/data.rtf' is the data file '@/link.rtf' itself"},
        {"the picture under a second name", {"--plot", "1", "--image", "@/picture.png", "@/data.rtf"},
         "--image: '@/picture.png' is the data file '@/data.rtf' itself"},
        {"the report with the JSON", {"--json", "--report", "@/link.rtf", "@/data.rtf"},
         "--report: '@/link.rtf' is the data file '@/data.rtf' itself"},
    };
    // Kept to be compared at the end: a refusal that came after the file had been touched would
    // show there.
    const std::string data = ReadBytes(DataPath("regression_years_point.rtf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        test::WriteBytes(folder.File("data.rtf"), data);
        // The second names are hard links: two names of one file, with nothing in the paths to
        // show it. A comparison of path texts would miss them, and the symbolic link as well. The
        // link's target is relative and resolves inside the folder.
        ASSERT_EQ(::link(folder.File("data.rtf").c_str(), folder.File("second name.rtf").c_str()), 0);
        ASSERT_EQ(::link(folder.File("data.rtf").c_str(), folder.File("picture.png").c_str()), 0);
        ASSERT_EQ(::symlink("data.rtf", folder.File("link.rtf").c_str()), 0);
        // ReplaceAll is used here instead of InFolder because the mark can stand inside an
        // argument, as in "--report=@/second name.rtf".
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(ReplaceAll(argument, "@/", folder.File("")));

        const ToolRun run = RunTool(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "fitrex-batch: " + ReplaceAll(c.message, "@/", folder.File("")) +
                               "\nTry 'fitrex-batch --help'.\n");
        EXPECT_EQ(run.out, "");
        // The content is unchanged, and the list of names below shows that no temporary file
        // stayed behind.
        EXPECT_EQ(ReadBytes(folder.File("data.rtf")), data);
        EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"data.rtf", "link.rtf", "picture.png", "second name.rtf"}));
    }
}

// A name that stands for the tool's standard output (as /dev/stdout does; here a link in the
// test's folder, so that no test ever saves to the system's own name) gets the report's and the
// picture's bytes through the pipe, exactly as a file would hold them.
TEST(BatchTool, OutputToAPipeThroughANameOfStandardOutput)
{
    const std::string data = DataPath("regression_years_point.rtf");
    struct Case {
        const char* what;
        std::vector<std::string> options; // before the output's name
        const char* name;
    };
    const Case cases[] = {
        {"the report", {"--report"}, "report.rtf"},
        {"the picture", {"--plot", "1", "--size", "200x120", "--image"}, "picture.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string file = folder.File(std::string("file-") + c.name);
        const std::string standardOutput = folder.File(c.name);
        // /proc/self names the process that opens it. The link therefore leads to the standard
        // output of the tool, a pipe to this test, and not to the test's own.
        ASSERT_EQ(::symlink("/proc/self/fd/1", standardOutput.c_str()), 0) << std::strerror(errno);

        // The same file is written before and after the run through the pipe, and `written` is
        // read in between. If midnight falls after the first run, the piped report has the date of
        // the last one and is compared with that.
        const ToolRun before = RunTool(Join(c.options, {file, data}));
        const ToolRun piped = RunTool(Join(c.options, {standardOutput, data}));
        const std::string written = ReadBytes(file);
        const ToolRun after = RunTool(Join(c.options, {file, data}));
        ASSERT_EQ(before.exitCode, 0) << before.err;
        EXPECT_EQ(piped.exitCode, 0);
        EXPECT_EQ(piped.err, "");
        ASSERT_FALSE(written.empty());
        // The report carries today's date: a run either side of midnight is allowed for.
        EXPECT_TRUE(piped.out == written || piped.out == ReadBytes(file))
            << piped.out.size() << " bytes through the pipe, " << written.size() << " in the file";
        // The name must still be a link. Saving by way of a temporary file renamed over the target
        // would have put a regular file in its place.
        EXPECT_TRUE(test::fs::is_symlink(standardOutput));
        EXPECT_EQ(folder.Contents(), (std::vector<std::string>{std::string("file-") + c.name, c.name}));
        EXPECT_EQ(after.exitCode, 0);
    }
}

// Standard output appended to a file (`>> log`): the report goes into that stream after what the
// file held, as with any other output of the tool; the file is not replaced.
TEST(BatchTool, OutputAppendedToAFileThroughANameOfStandardOutput)
{
    const std::string data = DataPath("regression_years_point.rtf");
    TempFolder folder;
    const std::string log = folder.File("log.txt");
    const std::string file = folder.File("report.rtf");
    const std::string standardOutput = folder.File("stdout.rtf");
    // Something must stand in the log beforehand, or it couldn't be seen whether the report was
    // added behind it or written over it.
    test::WriteBytes(log, "earlier line\n");
    ASSERT_EQ(::symlink("/proc/self/fd/1", standardOutput.c_str()), 0) << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);

    // The report option names the link and the link leads to standard output, which is the log
    // opened for appending. `out` stays empty in this run, so the log itself is read below.
    const ToolRun appended = RunTool({"--report", standardOutput, data}, {}, log);
    const ToolRun plain = RunTool({"--report", file, data});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(appended.exitCode, 0) << appended.err;
    const std::string report = ReadBytes(file);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(ReadBytes(log), "earlier line\n" + report);
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    // The inode tells whether it is still the same file. A file written anew and renamed to
    // log.txt could have the right content and would have another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced";
    EXPECT_TRUE(test::fs::is_symlink(standardOutput));
}

TEST(BatchTool, HelpAndAFileNamedLikeAnOption)
{
    for (const char* option : {"--help", "-h"}) {
        // Help wins over the rest of the line: --json prints no document, and the unknown option
        // after it isn't reported.
        const ToolRun run = RunTool({"--json", option, "--frobnicate"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        // BatchUsage() is called in the test as well, so the text is compared whole; the list
        // below makes sure that the options named there are really described.
        EXPECT_EQ(run.out, BatchUsage());
        for (const char* item : {"--report FILE", "--json", "--compare", "--refine N", "--refine all",
                                 "--start A,B[,C[,D]]", "--plot N", "--image FILE", "--size WxH", "--no-bounds",
                                 "--decimal-comma", "--decimal-point", "-h, --help"})
            EXPECT_NE(run.out.find(item), std::string::npos) << item;
    }
    // After "--" every argument is a file.
    TempFolder folder;
    const ToolRun run = RunTool({"--", "--json"});
    // Status 1 and not 2: the command line was accepted and the file of that name couldn't be
    // opened.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "error: Cannot open file \"--json\". No such file or directory\n");
}

// The picture needs QtGui and a platform, never QtWidgets or a display (every run above has
// neither DISPLAY nor WAYLAND_DISPLAY); a platform the user names is kept.
TEST(BatchTool, LinksNoWidgetsAndKeepsTheUsersPlatform)
{
    QProcess ldd;
    // ldd lists the libraries the program needs together with those that these need in turn, so
    // QtWidgets would also be found if another library brought it in.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(FITREX_BATCH_PROGRAM)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    EXPECT_EQ(ldd.exitCode(), 0);
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // The picture's library has to be in the list. This also shows that ldd gave a real list,
    // without which the check for widgets would pass on an empty text.
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Gui"))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QStringLiteral("widgets"), Qt::CaseInsensitive)) << libraries.toStdString();

    TempFolder folder;
    // RunTool removes QT_QPA_PLATFORM first and then applies this change, so the tool starts with
    // a platform that doesn't exist. Had it replaced the user's choice by the offscreen one, the
    // picture would have been made.
    const ToolRun run = RunTool({"--plot", "1", "--image", folder.File("p.png"), DataPath("regression_years_point.rtf")},
                                {{"QT_QPA_PLATFORM", "no-such-platform"}});
    // Qt aborts the program when it finds no platform, which ends it by a signal and leaves
    // `finished` false. An end with a status other than 0 is accepted as well; what isn't accepted
    // is success.
    EXPECT_FALSE(run.finished && run.exitCode == 0);
    EXPECT_NE(run.err.find("no Qt platform plugin could be initialized"), std::string::npos) << run.err;
}

} // namespace
} // namespace fitrex
