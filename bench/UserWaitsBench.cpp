// What a user waits for, timed through the code the program runs for it: the click on
// "Выполнить расчет" until the results window shows its 1000 rows, the formula comparison and
// its refinement in y, the plot's drawing at a full-screen size, reading and saving the data
// file and saving the report, and start-up to the main window (the start-up pause taken out
// by an instant clock).
//
//   build/bench/user_waits_bench                      every benchmark (offscreen, no display)
//   build/bench/user_waits_bench --benchmark_filter=Results
//
// The windows are the program's own, made as start-up makes them, and shown on Qt's offscreen
// platform; a modal window's "showing" renders it once (QWidget::grab), which is the work of
// its first paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtGlobal>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/StartUp.h"
#include "core/NumberText.h"
#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/CurvePlot.h"
#include "model/DataFile.h"
#include "model/ModelKinds.h"
#include "model/PlotCanvas.h"
#include "model/PlotOpening.h"
#include "model/PlotPicture.h"
#include "model/Report.h"
#include "model/ResultsTable.h"
#include "model/SystemLocale.h"
#include "tests/support/InstantClock.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/QtUiServices.h"
#include "windows/Unit2.h"
#include "windows/Vvod1.h"

extern char** environ;

namespace {

using namespace fitrex;

constexpr const char* kStartUpOnce = "--start-up-once";
constexpr const char* kFirstClickOnce = "--first-click-once";
constexpr const char* kDate = "05.03.2024";

// Answers the file dialogs with a fixed path, shows no boxes and asks nothing (a message or a
// question during a benchmark is a fault in the benchmark: it aborts), and "shows" a modal window by rendering it once.
class BenchServices : public WindowServices {
public:
    std::string answer;

    void ShowMessage(MessageKind, const std::string& text, MessageButton) override { Fail(text); }
    void ShowError(const std::string& text) override { Fail(text); }
    bool AskYesNo(const std::string& question) override { Fail(question); }
    std::optional<std::string> AskOpenFileName(const FileDialogRequest&) override { return answer; }
    std::optional<SaveFileChoice> AskSaveFile(const FileDialogRequest& request) override
    {
        return SaveFileChoice{answer, InitialOptionStates(request)};
    }
    int ShowModal(QDialog& dialog) override
    {
        dialog.show();
        benchmark::DoNotOptimize(dialog.grab());
        dialog.hide();
        return 0;
    }

private:
    [[noreturn]] static void Fail(const std::string& text)
    {
        std::fprintf(stderr, "unexpected message during a benchmark: %s\n", text.c_str());
        std::abort();
    }
};

// A deterministic wobble in [-0.5, 0.5).
double Noise(int i)
{
    const double v = std::sin(12.9898 * i) * 43758.5453;
    return v - std::floor(v) - 0.5;
}

// Typical data of each model, every formula or lag with a result: rows[r - 1] holds Y, X1, ...
std::vector<std::vector<double>> TypicalRows(Model model, int count)
{
    std::vector<std::vector<double>> rows;
    for (int i = 1; i <= count; ++i) {
        const double x1 = 1 + 9.0 * i / count;
        switch (model) {
        case Model::PairRegression: rows.push_back({2 + 3 * std::log(x1) + 0.3 * x1 + 0.2 * Noise(i), x1}); break;
        case Model::MultipleX1X2: {
            const double x2 = std::sqrt(i + 1.0);
            rows.push_back({1 + 2 * x1 - x2 + Noise(i), x1, x2});
            break;
        }
        case Model::MultipleX1X2X3: {
            const double a = i % 17, b = std::sqrt(i + 1.0), c = (i * 7919) % 101;
            rows.push_back({1 + 2 * a - b + 0.5 * c + Noise(i), a, b, c});
            break;
        }
        default: rows.push_back({5 + std::sin(0.1 * i) + Noise(i)}); break;
        }
    }
    return rows;
}

void PutRowsIntoTable(CellStore& cells, const std::vector<std::vector<double>>& rows, char separator)
{
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cells.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, FloatToText(rows[r][c], separator));
}

// The program's windows, made as start-up makes them, with the main window shown and a table
// of `count` rows of the model typed in.
class ShownProgram {
public:
    ShownProgram(Model model, int count) : windows_(ui, *ws, LocaleSettings{}, test::InstantClock())
    {
        TForm1& form = windows_.MainWindow();
        form.show();
        form.ComboBox1->setCurrentIndex(ModelNumber(model) - 1);
        form.ApplyRowCount(count);
        PutRowsIntoTable(form.StringGrid1->Store(), TypicalRows(model, count), '.');
        form.StringGrid1->Refresh();
    }
    TForm1& Form() { return windows_.MainWindow(); }

    BenchServices ui;
    std::unique_ptr<TWorkspace> ws = std::make_unique<TWorkspace>();

private:
    ProgramWindows windows_;
};

// ------------------------------------------------------------ "Выполнить расчет"

// The click until the results window has been shown with its table: the run (check, texts to
// numbers, the engine, the results into the workspace), then the window's opening, which lays
// out and fills the grid, and its first paint.
void BM_RunAndResultsWindow(benchmark::State& state)
{
    const Model model = ModelOfNumber(static_cast<int>(state.range(0)));
    ShownProgram program(model, 1000);
    for (auto _ : state)
        program.Form().SpeedButton1->click();
    state.counters["result_rows"] = Form2->Table().DataRowCount();
    state.SetLabel(std::string(ModelName(model)));
}
BENCHMARK(BM_RunAndResultsWindow)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// Runs this program again as a child with `arguments` and returns what the child printed.
std::string RunChild(std::vector<std::string> arguments)
{
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        std::abort();
    arguments.insert(arguments.begin(), self);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    if (::posix_spawn(&child, self, &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return printed;
}

// The same click as the first one after start-up, in a process of its own: the results
// window is then made on the screen for the first time (its native window, its fonts and
// style), which the repeated clicks above no longer pay. The child times the click alone.
void BM_FirstRunAndResultsWindow(benchmark::State& state)
{
    const std::string model = std::to_string(state.range(0));
    for (auto _ : state) {
        const std::string printed = RunChild({kFirstClickOnce, model});
        state.SetIterationTime(std::strtod(printed.c_str(), nullptr));
    }
}
BENCHMARK(BM_FirstRunAndResultsWindow)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The part of it without a window: the run and the results table as texts.
void BM_RunAndResultsTexts(benchmark::State& state)
{
    const Model model = ModelOfNumber(static_cast<int>(state.range(0)));
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = model;
    CellStore cells;
    PutRowsIntoTable(cells, TypicalRows(model, 1000), '.');
    const DataEntryControls controls{"Массив_01", 1000, std::string(ModelName(model))};
    BenchServices messages;
    for (auto _ : state) {
        CalculationRun(*ws, cells, controls, messages).Execute();
        benchmark::DoNotOptimize(BuildResultsTable(*ws));
    }
}
BENCHMARK(BM_RunAndResultsTexts)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ "Сравнение формул"

// The comparison window opened from the results window after a regression run on 1000 rows:
// the 21 formulas measured in y, the table, the best formula's details and plot, the first
// paint.
void BM_OpenComparison(benchmark::State& state)
{
    ShownProgram program(Model::PairRegression, 1000);
    program.Form().SpeedButton1->click();
    for (auto _ : state)
        Form2->OpenFormulaComparison();
}
BENCHMARK(BM_OpenComparison)->Unit(benchmark::kMillisecond);

// "Уточнить в Y" in the comparison window for 1000 rows: the fit in y from all its starts and
// its test, the details and the plot drawn again; formula 6 (y = A exp(Bx)) and 14
// (y = 1/(A + Bx + Cx²)).
void BM_RefineInY(benchmark::State& state)
{
    ShownProgram program(Model::PairRegression, 1000);
    program.Form().SpeedButton1->click();
    Form2->OpenFormulaComparison();
    auto& window = dynamic_cast<FormulaComparisonWindow&>(*Form2->ComparisonWindow);
    const int formula = static_cast<int>(state.range(0));
    for (auto _ : state) {
        window.SelectFormula(formula);
        window.RefineSelected();
    }
    benchmark::DoNotOptimize(window.RefinementOf(formula));
    state.SetLabel("formula " + std::to_string(formula));
}
BENCHMARK(BM_RefineInY)->Arg(6)->Arg(14)->Unit(benchmark::kMillisecond);

// "Уточнить все" in the comparison window for 1000 rows: every fitted formula refined from all
// its starts, the table ranked by the refined fits and filled again, the best one's details and
// plot.
void BM_RefineAll(benchmark::State& state)
{
    ShownProgram program(Model::PairRegression, 1000);
    program.Form().SpeedButton1->click();
    Form2->OpenFormulaComparison();
    auto& window = dynamic_cast<FormulaComparisonWindow&>(*Form2->ComparisonWindow);
    for (auto _ : state)
        window.RefineAll();
    benchmark::DoNotOptimize(window.AllRefined());
}
BENCHMARK(BM_RefineAll)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ FuncSee

// A workspace after a run on 1000 rows of typical data, ready for the plot of a formula (0: the
// autocorrelation function).
std::unique_ptr<TWorkspace> PlotWorkspace(int formula)
{
    const Model model = formula == 0 ? Model::Autocorrelation : Model::PairRegression;
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = model;
    CellStore cells;
    PutRowsIntoTable(cells, TypicalRows(model, 1000), '.');
    BenchServices messages;
    CalculationRun(*ws, cells, {"Массив_01", 1000, std::string(ModelName(model))},
                   messages)
        .Execute();
    ws->FormulaNo = model == Model::PairRegression ? formula : 1;
    ws->ShowBounds = true;
    return ws;
}

std::string PlotLabel(int formula) { return formula != 0 ? "formula " + std::to_string(formula) : "autocorrelation"; }

// The plot of 1000 points at 1920 x 1080 with its band: the surface's opening and one drawing,
// for a straight line (formula 1), a curve through a square root (13), the cubic (21) and the
// autocorrelation function (996 lags); with `ratio` 2, also its picture at a screen's device
// pixel ratio 2, which the plot window paints after each drawing there.
void PlotAtRatio(benchmark::State& state, qreal ratio)
{
    const int formula = static_cast<int>(state.range(0));
    const auto ws = PlotWorkspace(formula);
    PlotCanvas surface(1920, 1080);
    PlotOpening opening;
    CurvePlot plot;
    for (auto _ : state) {
        ws->FormulaTextReady = false;
        opening.Apply(*ws, surface);
        plot.Draw(*ws, surface);
        benchmark::DoNotOptimize(surface.ImageAt(ratio).constBits());
    }
    state.SetLabel(PlotLabel(formula));
}
void BM_FuncSee(benchmark::State& state) { PlotAtRatio(state, 1); }
BENCHMARK(BM_FuncSee)->Arg(1)->Arg(13)->Arg(21)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_FuncSeeAtRatio2(benchmark::State& state) { PlotAtRatio(state, 2); }
BENCHMARK(BM_FuncSeeAtRatio2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ files

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fitrex-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// "Сохранить" of the data entry window with 1000 rows: the table check, the texts to numbers,
// the lines and the atomic save (written, flushed to the disk, renamed).
void BM_SaveDataFile(benchmark::State& state)
{
    const Model model = ModelOfNumber(static_cast<int>(state.range(0)));
    ShownProgram program(model, 1000);
    const BenchFolder folder;
    program.ui.answer = folder.File("data.rtf");
    program.Form().Today = [] { return std::string(kDate); };
    for (auto _ : state)
        program.Form().SpeedButton2->click();
}
BENCHMARK(BM_SaveDataFile)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// "Сохранить" of the plot window at 1920 x 1080 after the plot of formula 1 on 1000 points: PNG
// at its own size and at "×2", SVG and PDF (encoded and saved atomically).
void BM_SavePicture(benchmark::State& state)
{
    struct Kind {
        const char* name;
        int scale;
        const char* label;
    };
    static const Kind kKinds[] = {{"plot.png", 1, "PNG"}, {"plot.png", 2, "PNG x2"}, {"plot.svg", 1, "SVG"},
                                  {"plot.pdf", 1, "PDF"}};
    const Kind& kind = kKinds[state.range(0)];
    const auto ws = PlotWorkspace(1);
    PlotCanvas surface(1920, 1080);
    PlotOpening().Apply(*ws, surface);
    CurvePlot().Draw(*ws, surface);
    const BenchFolder folder;
    const std::string path = folder.File(kind.name);
    for (auto _ : state) {
        // A new drawing each time, as after "Редактировать": no picture kept from the last save.
        surface.DrawPoint(kPlotBlack, surface.Xmin(), surface.Ymin());
        SavePlotPicture(surface, path, kind.scale);
    }
    state.SetLabel(kind.label);
}
BENCHMARK(BM_SavePicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// "Прочитать" of a 1000-row file into the data entry window: the reading and the table.
void BM_ReadDataFile(benchmark::State& state)
{
    const Model model = ModelOfNumber(static_cast<int>(state.range(0)));
    ShownProgram program(model, 1000);
    const BenchFolder folder;
    program.ui.answer = folder.File("data.rtf");
    program.Form().Today = [] { return std::string(kDate); };
    program.Form().SpeedButton2->click();
    for (auto _ : state)
        program.Form().SpeedButton9->click();
}
BENCHMARK(BM_ReadDataFile)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// "Прочитать" of a 1000-row table from a spreadsheet (the CSV the table's context menu saves)
// into the data entry window, for the model selected: the reading and the table.
void BM_ReadCsvTable(benchmark::State& state)
{
    const Model model = ModelOfNumber(static_cast<int>(state.range(0)));
    ShownProgram program(model, 1000);
    const BenchFolder folder;
    program.ui.answer = folder.File("table.csv");
    program.Form().SaveTableCsv();
    for (auto _ : state)
        program.Form().SpeedButton9->click();
}
BENCHMARK(BM_ReadCsvTable)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// "Сохранить" of the results window after a run on 1000 rows: the report's lines and the
// atomic save.
void BM_SaveReport(benchmark::State& state)
{
    const Model model = ModelOfNumber(static_cast<int>(state.range(0)));
    ShownProgram program(model, 1000);
    program.Form().SpeedButton1->click(); // the run and the results window's table
    const BenchFolder folder;
    program.ui.answer = folder.File("report.rtf");
    Form2->Today = [] { return std::string(kDate); };
    for (auto _ : state)
        Form2->SpeedButton3->click();
}
BENCHMARK(BM_SaveReport)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ long texts in a message

// Keeps the error a step ends with and shows it as the application's error box does, rendered
// once (or, without the box, only keeps it), so that the time of the box is seen apart.
class ErrorBoxServices : public BenchServices {
public:
    bool showBox = true;
    std::string error;

    void ShowError(const std::string& text) override
    {
        error = text;
        if (!showBox)
            return;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fitrex"), QString::fromStdString(text), QMessageBox::Ok);
        box.show();
        benchmark::DoNotOptimize(box.grab());
        box.hide();
    }
};

// A cell of 500 000 digits (a number beyond the double range) stops "Выполнить расчет" with
// the conversion message; a data file whose count line is 1 MiB of digits stops "Прочитать"
// with the integer message. Each with its error box and without (the step alone); the
// message's size is counted.
void BM_LongTextInTheErrorMessage(benchmark::State& state)
{
    const bool countLine = state.range(0) == 1;
    const bool withBox = state.range(1) == 1;
    ErrorBoxServices ui;
    ui.showBox = withBox;
    auto ws = std::make_unique<TWorkspace>();
    TForm1 form(ui, *ws, LocaleSettings{}, test::InstantClock());
    form.show();
    const BenchFolder folder;
    if (countLine) {
        std::string file = "\r\n\r\n\r\n" + std::string(ModelTexts[0]) + "\r\n\r\nname\r\n\r\n";
        file += std::string(std::size_t{1} << 20, '7') + "\r\n";
        ui.answer = folder.File("count.rtf");
        std::FILE* out = std::fopen(ui.answer.c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    } else {
        form.ApplyRowCount(9);
        PutRowsIntoTable(form.StringGrid1->Store(), TypicalRows(Model::PairRegression, 9), '.');
        form.StringGrid1->SetCell(1, 5, std::string(500000, '9'));
        form.StringGrid1->Refresh();
    }
    for (auto _ : state) {
        ui.error.clear();
        (countLine ? form.SpeedButton9 : form.SpeedButton1)->click();
        if (ui.error.empty())
            std::abort();
    }
    state.counters["message_bytes"] = static_cast<double>(ui.error.size());
    state.SetLabel(std::string(countLine ? "1 MiB count line" : "500000-digit cell") + (withBox ? ", box" : ", no box"));
}
BENCHMARK(BM_LongTextInTheErrorMessage)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ start-up

// Start-up as the program does it, in a running application (Qt and its fonts already loaded):
// the splash window shown and painted, the windows made while it is on the screen, the splash
// released, the main window shown and painted.
void BM_StartUpWindows(benchmark::State& state)
{
    for (auto _ : state) {
        BenchServices ui;
        auto ws = std::make_unique<TWorkspace>();
        const std::unique_ptr<ProgramWindows> windows = StartProgram(ui, *ws, LocaleSettings{}, test::InstantClock());
        benchmark::DoNotOptimize(windows->MainWindow().grab());
    }
}
BENCHMARK(BM_StartUpWindows)->Unit(benchmark::kMillisecond);

// The whole start-up in a process of its own, as the user starts the program: loading the
// libraries, the application, the locale and Qt's translation, the splash, the windows, the
// main window's first paint, then the end. Wall time from the start of the process to its end.
void BM_StartUpProcess(benchmark::State& state)
{
    for (auto _ : state)
        RunChild({kStartUpOnce});
}
BENCHMARK(BM_StartUpProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The child of BM_StartUpProcess: what fitrex's main() does up to the shown main window.
int StartUpOnce(int argc, char** argv)
{
    QApplication app(argc, argv);
    const LocaleSettings locale = PrepareApplication();
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslation(QLocale::system());
    QtUiServices ui;
    auto ws = std::make_unique<TWorkspace>();
    const std::unique_ptr<ProgramWindows> windows = StartProgram(ui, *ws, locale, test::InstantClock());
    benchmark::DoNotOptimize(windows->MainWindow().grab());
    return 0;
}

// The child of BM_FirstRunAndResultsWindow: start-up, a table of 1000 rows typed in, then the
// first click on "Выполнить расчет", timed until the results window has been painted; prints
// the seconds it took.
int FirstClickOnce(int argc, char** argv)
{
    QApplication app(argc, argv);
    RestoreCNumericLocale();
    ShownProgram program(ModelOfNumber(std::atoi(argv[2])), 1000);
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    program.Form().SpeedButton1->click();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f\n", took.count());
    return 0;
}

// Qt's notes (a missing XDG_RUNTIME_DIR, say) would be printed by every child process; only
// its critical and fatal ones are passed on.
void PassOnQtFaults(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qt: %s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(PassOnQtFaults);
    if (argc == 2 && std::strcmp(argv[1], kStartUpOnce) == 0)
        return StartUpOnce(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kFirstClickOnce) == 0)
        return FirstClickOnce(argc, argv);
    QApplication app(argc, argv);
    RestoreCNumericLocale();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
