// Drives the program's own windows, wired as start-up wires them, and saves what the plot
// window and its settings dialog look like: in the data entry window choose the model, fill the
// table, run the calculation; in the results window choose the row and press "График"; the plot
// window draws at its timer's first tick and is grabbed as shown. Not a test: the pictures are
// for looking at.
//   xvfb-run -a -s "-screen 0 1280x1024x24" plot_screenshots <folder>
// Writes plot_formula6_band.png (the example data, formula 6, with the band),
// plot_formula1_falling.png (falling data, negative r), plot_autocorrelation_band.png (the
// autocorrelation example with its band), settings_dialog.png (the settings dialog over the
// first plot), and for Julian days (x = 2460000.5 + i) results_julian_days.png (the results
// window, row 21 chosen) and plot_formula21_julian_days.png (the cubic through the points), with
// the comma as the separator.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "app/StartUp.h"
#include "core/NumberText.h"
#include "model/SystemLocale.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/InstantClock.h"
#include "tests/support/ScreenshotSupport.h"
#include "windows/Graph1.h"
#include "windows/TextGrid.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::test::SaveWindow;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const fitrex::LocaleSettings locale = fitrex::PrepareApplication();
    (void)locale;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    // A Russian user's locale: the comma is the separator.
    const fitrex::LocaleSettings comma{',', "dd.MM.yyyy"};

    fitrex::FakeUiServices ui;
    fitrex::ProgramWindows windows(ui, Workspace, comma, fitrex::test::InstantClock());
    TForm1& form1 = windows.MainWindow();
    form1.show();
    QApplication::processEvents();
    bool ok = true;

    // Runs the calculation, chooses `row` in the results window and grabs the plot; `inPlot`
    // runs afterwards while the plot window is shown. With `results`, the results window is
    // grabbed too, the row chosen.
    const auto shoot = [&](int row, const char* name, const std::function<void()>& inPlot, const char* results = nullptr) {
        bool plotted = false;
        ui.onModal = [&](QDialog& dialog) {
            if (&dialog == Form2) {
                QApplication::processEvents();
                Form2->StringGrid1->SetRow(row);
                if (results) {
                    if (!QTest::qWaitForWindowExposed(Form2))
                        std::printf("FAILED: the results window is not shown\n");
                    ok &= SaveWindow(*Form2, folder.filePath(QString("%1.png").arg(results)));
                }
                QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
            } else if (&dialog == Form3) {
                // A bare X server has no window manager to carry out the maximising; give the
                // window the screen as one would.
                Form3->setGeometry(Form3->screen()->availableGeometry());
                if (!QTest::qWaitForWindowExposed(Form3))
                    std::printf("FAILED: the plot window is not shown\n");
                // The drawing waits for the timer's own tick.
                if (!QTest::qWaitFor([] { return Form3->PlotDrawn; }, 3000))
                    std::printf("FAILED: no drawing for %s\n", name);
                plotted = true;
                ok &= SaveWindow(*Form3, folder.filePath(QString("plot_%1.png").arg(name)));
                if (inPlot)
                    inPlot();
                QTest::mouseClick(Form3->SpeedButton3, Qt::LeftButton);
            } else if (&dialog == Form4) {
                if (!QTest::qWaitForWindowExposed(Form4))
                    std::printf("FAILED: the settings dialog is not shown\n");
                ok &= SaveWindow(*Form4, folder.filePath(QStringLiteral("settings_dialog.png")));
                Form4->close();
            }
            return 0;
        };
        QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton); // "Выполнить расчет"
        if (!plotted) {
            std::printf("FAILED: no plot window for %s\n", name);
            ok = false;
        }
        for (const auto& m : ui.messages)
            std::printf("message: %s\n", m.text.c_str());
        for (const auto& e : ui.errors)
            std::printf("error: %s\n", e.c_str());
        ui.Clear();
    };

    // The example of the regression model, formula 6 (y = A*exp(B*x)) with its band; the
    // settings dialog over it.
    form1.ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(form1.SpeedButton7, Qt::LeftButton); // "Пример"
    shoot(6, "formula6_band", [] { QTest::mouseClick(Form3->SpeedButton1, Qt::LeftButton); });

    // Falling data, a line going down over the years with some scatter: formula 1, negative r.
    const double scatter[9] = {0.8, -0.6, 0.3, -0.9, 0.5, 0.1, -0.4, 0.7, -0.2};
    for (int i = 1; i <= 9; ++i) {
        form1.StringGrid1->SetCell(2, i, fitrex::IntToText(1990 + 2 * i));
        form1.StringGrid1->SetCell(1, i, fitrex::FloatToText(250.0 - 12.5 * i + 4 * scatter[i - 1], ','));
    }
    form1.StringGrid1->Refresh();
    shoot(1, "formula1_falling", nullptr);

    // Julian days, x = 2460000.5 + i, y = round(15 + 0.2i + 0.01i² + 0.3 sin i, 4): the cubic
    // (formula 21), held in its fitted form, through the points; G ≈ 0.20928, r ≈ 0.99583.
    form1.SpinEdit1->setValue(20);
    for (int i = 0; i < 20; ++i) {
        form1.StringGrid1->SetCell(2, i + 1, fitrex::FloatToText(2460000.5 + i, ','));
        const double y = std::round((15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)) * 1e4) / 1e4;
        form1.StringGrid1->SetCell(1, i + 1, fitrex::FloatToText(y, ','));
    }
    form1.StringGrid1->Refresh();
    shoot(21, "formula21_julian_days", nullptr, "results_julian_days");

    // The autocorrelation example (50 values) with its band.
    form1.ComboBox1->setCurrentIndex(3);
    QTest::mouseClick(form1.SpeedButton7, Qt::LeftButton);
    shoot(1, "autocorrelation_band", nullptr);
    Workspace = TWorkspace{};
    return ok ? 0 : 1;
}
