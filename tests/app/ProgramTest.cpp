// The whole program as a user's first five minutes run it, through the real start-up with the
// test's UiServices and a clock that makes the start-up pause cost nothing: the splash passes,
// "Пример", "Выполнить расчет", a formula chosen, "График", the first tick of the plot's timer,
// the picture saved, the report saved back in the results window, the data file saved in the
// data entry window, the table cleared and read back from that file, the calculation run
// again, "Выход". The files are compared with what the test itself expects of them: the data
// file written out here from the example values, the report laid out here with the numbers
// of two formulas and the sample statistics computed here. Under both decimal separators. Last,
// the program's own process after "Выход": it ends at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "core/MessageSink.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/InstantClock.h"
#include "tests/support/Separators.h"
#include "windows/Graph1.h"
#include "windows/Grfunc.h"
#include "windows/TextGrid.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6_Zastavka.h"
#include "windows/Vvod1.h"

namespace fitrex {
namespace {

using test::InstantClock;
using test::ReadBytes;
using test::TempFolder;
using test::WithSeparator;

constexpr const char* kDate = "05.03.2024";
constexpr int kRows = 9;
// "Пример" of the regression model: x = 1..9 and y = 1.5 * e^(x/2) to three decimals.
const char* const kExampleY[kRows] = {"2.473", "4.077", "6.723", "11.084", "18.274",
                                      "30.128", "49.673", "81.897", "135.026"};
// The equations of the 21 formulas as the report writes them, 27 characters each.
const char* const kReportLabels[21] = {
    "y=A+B*x                    ", "y=1/(A+B*x)                ", "y=A+B*ln(x)                ",
    "y=A+B/x                    ", "y=1/A-B/[A^2*(x+B/A)]      ", "y=A*exp(B*x)               ",
    "y=A*exp[B*ln(x)]           ", "y=A*exp(B/x)               ", "y=1/[A+B*exp(-x)]          ",
    "y=x/(A+B*x)                ", "y=x*[A+B*ln(x)]            ", "y=A+B*x+C*x^2              ",
    "y^2=A+B*x+C*x^2            ", "y=1/(A+B*x+C*x^2)          ", "y=x/(A+B*x+C*x^2)          ",
    "y=A/x+B+C*x                ", "y=10^(A+B*x+C*x^2)         ", "y=10^[A+B*lg(x)+C*(lg(x))^2",
    "y=A+B*lg(x)+C*(lg(x))^2    ", "y=A+B/x+C/x^2              ", "y=A+B*x+C*x^2+D*x^3        ",
};

std::string Cp1251(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8, out(utf8.size(), '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1)) << std::strerror(errno);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

// The lines as a file holds them: Windows-1251, every line ended by CR LF.
std::string FileBytes(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return Cp1251(text);
}

std::vector<std::string> FileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// printf's "%<width>.<decimals>f" with the separator under test.
std::string Fixed(long double value, int width, int decimals, char separator)
{
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, static_cast<double>(value));
    return WithSeparator(text, separator);
}

std::string Int(int value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

double ParseNumber(const std::string& text, char separator)
{
    std::string point = text;
    for (char& c : point)
        if (c == separator)
            c = '.';
    char* end = nullptr;
    const double value = std::strtod(point.c_str(), &end);
    EXPECT_TRUE(end != point.c_str() && *end == '\0') << "not a number: \"" << text << "\"";
    return value;
}

long double Mean(const std::vector<long double>& v)
{
    long double sum = 0;
    for (long double x : v)
        sum += x;
    return sum / v.size();
}

long double StdDev(const std::vector<long double>& v)
{
    const long double mean = Mean(v);
    long double ss = 0;
    for (long double x : v)
        ss += (x - mean) * (x - mean);
    return std::sqrt(ss / (v.size() - 1));
}

// A least-squares line v = a + b*u with its Pearson r, from centred sums in long double.
struct Line {
    long double a, b, r;
};

Line FitLine(const std::vector<long double>& u, const std::vector<long double>& v)
{
    const long double mu = Mean(u), mv = Mean(v);
    long double suu = 0, suv = 0, svv = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        suu += (u[i] - mu) * (u[i] - mu);
        suv += (u[i] - mu) * (v[i] - mv);
        svv += (v[i] - mv) * (v[i] - mv);
    }
    const long double b = suv / suu;
    return {mv - b * mu, b, suv / std::sqrt(suu * svv)};
}

// What formulas 1 (y = A + B*x) and 6 (y = A*exp(B*x)) must report for the example.
struct FormulaResult {
    int formula;
    long double r, g, a, b;
};

std::vector<FormulaResult> IndependentResults(const std::vector<long double>& x, const std::vector<long double>& y)
{
    std::vector<long double> lnY;
    for (long double v : y)
        lnY.push_back(std::log(v));
    const Line straight = FitLine(x, y);
    const Line logLine = FitLine(x, lnY);
    long double ssStraight = 0, ssExp = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long double straightFit = straight.a + straight.b * x[i];
        const long double expFit = std::exp(logLine.a) * std::exp(logLine.b * x[i]);
        ssStraight += (y[i] - straightFit) * (y[i] - straightFit);
        ssExp += (y[i] - expFit) * (y[i] - expFit);
    }
    const long double dof = x.size() - 2;
    return {{1, straight.r, std::sqrt(ssStraight / dof), straight.a, straight.b},
            {6, logLine.r, std::sqrt(ssExp / dof), std::exp(logLine.a), logLine.b}};
}

// A number the results window shows with ten decimals: within the rounding of its last shown
// decimal of the value computed here, and within a relative 1e-9 of it when it is large.
void ExpectShownNear(double shown, long double expected, const char* what, int formula)
{
    const double tolerance = std::max(0.6e-10, 1e-9 * static_cast<double>(std::fabs(expected)));
    EXPECT_NEAR(shown, static_cast<double>(expected), tolerance) << what << " of formula " << formula;
}

QImage Rgb32(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

class Program : public ::testing::TestWithParam<char> {
protected:
    ~Program() override { Workspace = TWorkspace{}; }

    char sep() const { return GetParam(); }
    std::string S(const char* pointText) const { return WithSeparator(pointText, sep()); }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The data file of the example as the system writes it, line by line.
    std::vector<std::string> ExpectedDataFile() const
    {
        std::vector<std::string> lines = {
            "      Исходные данные программы \"Fitrex\"",
            std::string(19, ' ') + kDate,
            "",
            "Регрессионные модели",
            "Имя массива:",
            "Массив_01",
            "Количество данных:",
            "9",
            "",
            "Исходные данные:",
            "   Y      X1",
            std::string(31, '-'),
        };
        for (int i = 1; i <= kRows; ++i)
            lines.push_back(S(kExampleY[i - 1]) + " " + std::to_string(i));
        lines.insert(lines.end(), {std::string(31, '-'), "", "Значение параметра Z", "100", ""});
        return lines;
    }

    // The report of the example. The numbers of the two formula tables are those the results
    // window shows (`table`), as the report repeats them; the rest is laid out here.
    std::vector<std::string> ExpectedReport(const ResultsTable& table) const
    {
        std::vector<long double> x, y;
        for (int i = 1; i <= kRows; ++i) {
            x.push_back(i);
            y.push_back(std::strtold(kExampleY[i - 1], nullptr));
        }
        const std::string rule71(71, '-'), rule77(77, '-');
        std::vector<std::string> lines = {
            "   Расчет выполнен с использованием программы \"Fitrex\"",
            std::string(19, ' ') + kDate,
            "",
            "",
            "   Имя массива:   Массив_01",
            "   Количество данных:  " + Int(kRows, 4),
            "",
            "   Исходные данные:",
            "",
            rule71,
            "   Номер      Y             X",
            rule71,
        };
        for (int i = 1; i <= kRows; ++i)
            lines.push_back("  " + Int(i, 4) + "   " + Fixed(y[i - 1], 11, 5, sep()) + "   " + Fixed(x[i - 1], 11, 5, sep()));
        lines.insert(lines.end(), {rule71, "", "   Регрессионные зависимости:", "", rule71,
                                   "   Номер       Уравнение             Коэфициент      Погрешность ",
                                   "               регрессии             корреляции     аппроксимации", rule71});
        for (int k = 1; k <= 21; ++k)
            lines.push_back("   " + Int(k, 3) + "    " + kReportLabels[k - 1] + "  " + table.Cell(1, k) + table.Cell(2, k));
        lines.insert(lines.end(), {rule71, "", rule77, "  Уравнение                    Коэффициенты уравнения",
                                   "  регрессии                      A           B           C           D", rule77});
        for (int k = 1; k <= 21; ++k) {
            std::string line = kReportLabels[k - 1];
            for (int column = 3; column <= 6; ++column)
                line += " " + Fixed(ParseNumber(table.Cell(column, k), sep()), 11, 5, sep());
            lines.push_back(line);
        }
        lines.insert(lines.end(), {
            rule77, "", "   Статистические характеристики:", "",
            "Математическое ожидание (среднее значение),         Yср = " + Fixed(Mean(y), 11, 5, sep()),
            "Стандарт (среднее квадратическое отклонение),   +/- Gср = " + Fixed(StdDev(y), 11, 5, sep()),
            "",
            "Математическое ожидание (среднее значение),         Xср = " + Fixed(Mean(x), 11, 5, sep()),
            "Стандарт (среднее квадратическое отклонение),   +/- Gср = " + Fixed(StdDev(x), 11, 5, sep()),
            "",
            "",
        });
        return lines;
    }

    // Formulas 1 and 6 in the results window, against what the test computes for them.
    void ExpectFormulasOneAndSix(const ResultsTable& table) const
    {
        std::vector<long double> x, y;
        for (int i = 1; i <= kRows; ++i) {
            x.push_back(i);
            y.push_back(std::strtold(kExampleY[i - 1], nullptr));
        }
        for (const FormulaResult& f : IndependentResults(x, y)) {
            EXPECT_EQ(table.Cell(1, f.formula), Fixed(f.r, 6, 3, sep())) << "r of formula " << f.formula;
            ExpectShownNear(ParseNumber(table.Cell(2, f.formula), sep()), f.g, "G", f.formula);
            ExpectShownNear(ParseNumber(table.Cell(3, f.formula), sep()), f.a, "A", f.formula);
            ExpectShownNear(ParseNumber(table.Cell(4, f.formula), sep()), f.b, "B", f.formula);
            EXPECT_EQ(ParseNumber(table.Cell(5, f.formula), sep()), 0.0) << "C of formula " << f.formula;
            EXPECT_EQ(ParseNumber(table.Cell(6, f.formula), sep()), 0.0) << "D of formula " << f.formula;
        }
    }

    void ExpectOnlyMainWindowShown(const char* when) const
    {
        EXPECT_TRUE(Form1->isVisible()) << when;
        EXPECT_FALSE(Form2->isVisible()) << when;
        EXPECT_FALSE(Form3->isVisible()) << when;
        EXPECT_FALSE(Form4->isVisible()) << when;
        EXPECT_FALSE(Form5->isVisible()) << when;
    }

    // Everything from the first look at the main window to "Выход".
    void FirstFiveMinutes();

    FakeUiServices ui;
    TempFolder folder;
    const std::string picturePath = folder.File("Массив_01_g.bmp");
    const std::string reportPath = folder.File("Массив_01_f.rtf");
    const std::string dataPath = folder.File("Массив_01.rtf");
};

void Program::FirstFiveMinutes()
{
    // The splash has passed; the main window shows as at every start.
    EXPECT_EQ(Form6_Zast, nullptr);
    ExpectOnlyMainWindowShown("at the start");
    EXPECT_EQ(Form1->Edit1->text(), QString::fromUtf8("Массив_01"));
    EXPECT_EQ(Form1->SpinEdit1->value(), 3);
    Form1->Today = [] { return std::string(kDate); };
    Form2->Today = Form1->Today;

    Click(Form1->SpeedButton7); // "Пример"
    EXPECT_EQ(Form1->SpinEdit1->value(), kRows);
    for (int i = 1; i <= kRows; ++i) {
        char cell[16];
        std::snprintf(cell, sizeof cell, "%8s", kExampleY[i - 1]);
        EXPECT_EQ(Form1->StringGrid1->Cell(1, i), S(cell)) << "row " << i;
        EXPECT_EQ(Form1->StringGrid1->Cell(2, i), std::to_string(i)) << "row " << i;
    }

    ResultsTable firstResults;
    bool plotted = false, reportSaved = false;
    ui.onModal = [&](QDialog& dialog) {
        if (&dialog == Form2) {
            EXPECT_TRUE(Form1->isVisible());
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_FALSE(Form3->isVisible());
            firstResults = Form2->Table();
            ExpectFormulasOneAndSix(firstResults);
            // Formula 6 chosen with the mouse, then "График".
            TextGrid* grid = Form2->StringGrid1;
            const QRect row6 = grid->visualRect(grid->model()->index(6 - 1, 1 - 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, row6.center());
            EXPECT_EQ(grid->Row(), 6);
            Click(Form2->SpeedButton2);
            EXPECT_TRUE(plotted);
            // Back in the results window: "Сохранить" writes the report.
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_FALSE(Form3->isVisible());
            ui.saveAnswers.push_back(reportPath);
            Click(Form2->SpeedButton3);
            reportSaved = true;
            Click(Form2->SpeedButton1); // "Закрыть"
            EXPECT_FALSE(Form2->isVisible());
        } else if (&dialog == Form3) {
            plotted = true;
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_TRUE(Form3->isVisible());
            EXPECT_EQ(Workspace.FormulaNo, 6);
            EXPECT_TRUE(Workspace.ShowBounds);
            // The drawing waits for the first tick of the window's own timer.
            EXPECT_FALSE(Form3->PlotDrawn);
            EXPECT_TRUE(QTest::qWaitFor([] { return Form3->PlotDrawn; }, 10000));
            ui.saveAnswers.push_back(picturePath);
            Click(Form3->SpeedButton2); // "Сохранить"
            const QImage surface = Rgb32(Form3->GrFunction1->Surface().Image());
            EXPECT_EQ(surface.size(), Form3->GrFunction1->size());
            EXPECT_EQ(ReadBytes(picturePath).substr(0, 2), "BM");
            const QImage saved(QString::fromStdString(picturePath), "BMP");
            EXPECT_FALSE(saved.isNull());
            EXPECT_EQ(saved.size(), surface.size());
            EXPECT_EQ(Rgb32(saved), surface);
            // Something was drawn: far from every pixel is white.
            int drawn = 0;
            for (int yy = 0; yy < surface.height(); ++yy)
                for (int xx = 0; xx < surface.width(); ++xx)
                    drawn += surface.pixel(xx, yy) != qRgb(255, 255, 255);
            EXPECT_GT(drawn, 1000);
            Click(Form3->SpeedButton3); // "Закрыть"
            EXPECT_FALSE(Form3->isVisible());
        } else {
            ADD_FAILURE() << "unexpected window " << dialog.metaObject()->className();
        }
        return 0;
    };
    Click(Form1->SpeedButton1); // "Выполнить расчет"
    EXPECT_EQ(ui.modalWindows, (std::vector<QDialog*>{Form2, Form3}));
    ExpectOnlyMainWindowShown("after the results window closed");
    ASSERT_TRUE(reportSaved);
    ASSERT_EQ(ui.saveRequests.size(), 2u);
    EXPECT_EQ(ui.saveRequests[0].proposedName, "Массив_01_g");
    EXPECT_EQ(ui.saveRequests[1].proposedName, "Массив_01_f");
    EXPECT_EQ(FileLines(ReadBytes(reportPath)), FileLines(FileBytes(ExpectedReport(firstResults))));
    EXPECT_EQ(ReadBytes(reportPath), FileBytes(ExpectedReport(firstResults)));

    // The data file, byte for byte.
    ui.saveAnswers.push_back(dataPath);
    Click(Form1->SpeedButton2); // "Сохранить"
    ASSERT_EQ(ui.saveRequests.size(), 3u);
    EXPECT_EQ(ui.saveRequests[2].proposedName, "Массив_01");
    EXPECT_EQ(FileLines(ReadBytes(dataPath)), FileLines(FileBytes(ExpectedDataFile())));
    EXPECT_EQ(ReadBytes(dataPath), FileBytes(ExpectedDataFile()));

    // "Очистить", then "Прочитать" that file.
    Click(Form1->SpeedButton3);
    for (int i = 1; i <= kRows; ++i) {
        EXPECT_EQ(Form1->StringGrid1->Cell(1, i), "") << "row " << i;
        EXPECT_EQ(Form1->StringGrid1->Cell(2, i), "") << "row " << i;
        EXPECT_EQ(Form1->StringGrid1->Cell(0, i), std::to_string(i)) << "row " << i;
    }
    Form1->Edit1->setText(QString::fromUtf8("Другое имя"));
    ui.openAnswers.push_back(dataPath);
    Click(Form1->SpeedButton9);
    EXPECT_EQ(Form1->Edit1->text(), QString::fromUtf8("Массив_01"));
    EXPECT_EQ(Form1->ComboBox1->currentText(), QString::fromUtf8("Регрессионные модели"));
    EXPECT_EQ(Form1->SpinEdit1->value(), kRows);
    EXPECT_EQ(Form1->Edit2->text(), QStringLiteral("100"));
    for (int i = 1; i <= kRows; ++i) {
        // A piece of a data line keeps the blank that closed it.
        EXPECT_EQ(Form1->StringGrid1->Cell(1, i), S(kExampleY[i - 1]) + " ") << "row " << i;
        EXPECT_EQ(Form1->StringGrid1->Cell(2, i), std::to_string(i)) << "row " << i;
    }

    // The run on the table read back gives the same results.
    ResultsTable secondResults;
    ui.onModal = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, Form2);
        secondResults = Form2->Table();
        Click(Form2->SpeedButton1);
        return 0;
    };
    ui.modalWindows.clear();
    Click(Form1->SpeedButton1);
    EXPECT_EQ(ui.modalWindows, std::vector<QDialog*>{Form2});
    EXPECT_EQ(secondResults.cells, firstResults.cells);
    ExpectOnlyMainWindowShown("after the second run");

    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();

    Click(Form1->SpeedButton5); // "Выход"
}

TEST_P(Program, FirstFiveMinutesOfAUser)
{
    std::unique_ptr<ProgramWindows> windows =
        StartProgram(ui, Workspace, LocaleSettings{sep(), "dd.MM.yyyy"}, InstantClock());
    EXPECT_EQ(InstalledMessageSink(), &ui);
    QTimer::singleShot(0, Form1, [this] {
        FirstFiveMinutes();
        // A step that failed may have left the main window open; the program ends all the same.
        if (Form1->isVisible())
            Form1->close();
    });
    bool ended = true;
    QTimer::singleShot(60000, Form1, [&ended] {
        ended = false;
        QCoreApplication::exit(2);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(ended) << "the program did not end with its main window";
    EXPECT_FALSE(Form1->isVisible());

    // Nothing is saved on the way out: the three files are all there is.
    EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"Массив_01.rtf", "Массив_01_f.rtf", "Массив_01_g.bmp"}));
    windows.reset();
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form5, nullptr);
    EXPECT_EQ(InstalledMessageSink(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Separators, Program, ::testing::Values(',', '.'), test::SeparatorName);

// After "Выход" the program's process ends at once: nothing of it (a timer, a thread, a wait)
// keeps it alive once its main window has closed. The program runs as main() runs it, in a
// process of its own (exit_probe: the real start-up with its pause, "Выход" pressed as soon as
// the main window shows), which notes when its main window closed; the time until the process
// has ended is measured here on the same monotonic clock. The goal is 200 ms; the test fails
// only at five times that, which no loaded machine comes near, and reports what it measured.
TEST(ProgramProcess, EndsPromptlyAfterExit)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FITREX_EXIT_PROBE), QStringList());
    ASSERT_TRUE(program.waitForStarted(60000)) << program.errorString().toStdString();
    const bool finished = program.waitForFinished(60000);
    const auto ended = std::chrono::steady_clock::now().time_since_epoch();
    if (!finished) {
        program.kill();
        program.waitForFinished();
        FAIL() << "the program did not end after \"Выход\"";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string out = program.readAllStandardOutput().toStdString();
    long long closedNs = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "closed %lld", &closedNs), 1) << "the main window never closed: " << out;
    const double livedOnMs =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(ended).count() - closedNs) / 1e6;
    ASSERT_GE(livedOnMs, 0.0);
    ::testing::Test::RecordProperty("process_lived_on_ms", std::to_string(livedOnMs));
    std::printf("the process ended %.1f ms after its main window closed\n", livedOnMs);
    EXPECT_LT(livedOnMs, 1000.0);
}

} // namespace
} // namespace fitrex
