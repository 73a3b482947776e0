// Drives the program's own windows, wired as start-up wires them, and saves what the comparison
// window looks like: in the data entry window fill the table and run the calculation; in the
// results window choose "Сравнение формул" from the table's context menu; there select a
// formula, refine it in y and switch the plot. Not a test: the pictures are for looking at.
//   xvfb-run -a -s "-screen 0 1280x1024x24" compare_screenshots <folder>
// Writes, with the comma as the separator:
//   compare_example.png            the example data ("Пример"), the best formula (6) selected
//   compare_example_formula7.png   formula 2 refined in y: residuals of both fits
//   compare_line_best_not_r.png    a line with scatter: the cubic has the highest r, AICc
//                                  prefers the line
//   compare_growth_refined.png     growth from 3000 to 120000: formula 6 refined in y, both
//                                  curves over the data with the refined fit's bands
//   compare_growth_residuals.png   the same, residuals of both fits
//   compare_example_refine_all.png the example data after "Уточнить все": the refined ranking
//   compare_logistic_refine_all.png logistic growth after "Уточнить все": №15 ranks first among
//                                  the refined fits, where №21 did among the linearised ones
//   compare_logistic_bands.png     the same, the curve of №15 with its confidence and
//                                  prediction bands
//   compare_years_bands.png        population over 1950..2020 (y ≈ 1e9): formula 7 refined,
//                                  its curve and bands over years
//   results_context_menu.png       the results table's context menu with the entry
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "core/NumberText.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/InstantClock.h"
#include "tests/support/ScreenshotSupport.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/TextGrid.h"
#include "windows/Unit2.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::test::SaveWindow;

void FillTable(TForm1& form1, const std::vector<double>& x, const std::vector<double>& y)
{
    form1.SpinEdit1->setValue(static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) {
        form1.StringGrid1->SetCell(2, static_cast<int>(i) + 1, fitrex::FloatToText(x[i], ','));
        form1.StringGrid1->SetCell(1, static_cast<int>(i) + 1, fitrex::FloatToText(y[i], ','));
    }
    form1.StringGrid1->Refresh();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    (void)fitrex::PrepareApplication();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    const fitrex::LocaleSettings comma{',', "dd.MM.yyyy"};

    fitrex::FakeUiServices ui;
    fitrex::ProgramWindows windows(ui, Workspace, comma, fitrex::test::InstantClock());
    TForm1& form1 = windows.MainWindow();
    form1.show();
    QApplication::processEvents();
    bool ok = true;
    auto* comparison = qobject_cast<fitrex::FormulaComparisonWindow*>(Form2->ComparisonWindow);

    // Runs the calculation, opens the comparison from the results window and runs `inside`
    // while it is shown.
    const auto shoot = [&](const std::function<void()>& inside) {
        bool opened = false;
        ui.onModal = [&](QDialog& dialog) {
            if (&dialog == Form2) {
                QApplication::processEvents();
                Form2->ComparisonEntry->trigger();
            } else if (&dialog == comparison) {
                // A bare X server has no window manager to place the window.
                const QRect screen = comparison->screen()->availableGeometry();
                comparison->setGeometry(QRect(screen.topLeft() + QPoint(20, 20), QSize(1200, 920)));
                if (!QTest::qWaitForWindowExposed(comparison))
                    std::printf("FAILED: the comparison window is not shown\n");
                opened = true;
                inside();
            }
            return 0;
        };
        QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton); // "Выполнить расчет"
        if (!opened) {
            std::printf("FAILED: no comparison window\n");
            ok = false;
        }
        for (const auto& m : ui.messages)
            std::printf("message: %s\n", m.text.c_str());
        for (const auto& e : ui.errors)
            std::printf("error: %s\n", e.c_str());
        ui.Clear();
    };

    form1.ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(form1.SpeedButton7, Qt::LeftButton); // "Пример"

    // The results window's context menu on the table, grabbed from the screen while it is open.
    ui.onModal = [&](QDialog& dialog) {
        if (&dialog != Form2)
            return 0;
        Form2->move(40, 40);
        if (!QTest::qWaitForWindowExposed(Form2))
            std::printf("FAILED: the results window is not shown\n");
        QWidget* viewport = Form2->StringGrid1->viewport();
        const QPoint at(160, 60);
        QTimer::singleShot(500, [&] {
            const QRect area = Form2->frameGeometry().adjusted(0, 0, 200, 200);
            ok &= QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .save(folder.filePath(QStringLiteral("results_context_menu.png")), "PNG");
            std::printf("wrote %s\n", folder.filePath(QStringLiteral("results_context_menu.png")).toLocal8Bit().constData());
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menuEvent);
        return 0;
    };
    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton);
    ui.Clear();

    shoot([&] {
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_example.png")));
        comparison->SelectFormula(7);
        QTest::mouseClick(comparison->RefineButton, Qt::LeftButton);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_example_formula7.png")));
    });

    // A line with scatter over twelve points.
    const double scatter[12] = {0.7, 0.7, -1.3, 0.9, -1.0, -0.7, 1.3, -0.5, 0.5, 0.1, 0.2, -1.2};
    std::vector<double> x, y;
    for (int i = 1; i <= 12; ++i) {
        x.push_back(i);
        y.push_back(4 + 1.5 * i + scatter[i - 1]);
    }
    FillTable(form1, x, y);
    shoot([&] { ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_line_best_not_r.png"))); });

    // Growth over 60 time units from about 3000 to 120000.
    x.clear();
    for (int i = 0; i <= 12; ++i)
        x.push_back(5 * i);
    FillTable(form1, x, {3000, 5080, 6149, 6247, 9964, 13659, 17684, 25119, 35514, 49156, 64350, 88933, 119235});
    shoot([&] {
        comparison->SelectFormula(6);
        QTest::mouseClick(comparison->RefineButton, Qt::LeftButton);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_growth_residuals.png")));
        comparison->CurveView->setChecked(true);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_growth_refined.png")));
        comparison->ResidualsView->setChecked(true);
    });

    // "Уточнить все" on the example data.
    QTest::mouseClick(form1.SpeedButton7, Qt::LeftButton); // "Пример"
    shoot([&] {
        QTest::mouseClick(comparison->RefineAllButton, Qt::LeftButton);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_example_refine_all.png")));
    });

    // Logistic growth: the refined ranking changes the best formula.
    x.clear();
    for (int i = 1; i <= 15; ++i)
        x.push_back(i);
    FillTable(form1, x, {5.24, 8.22, 13.05, 19.93, 28.69, 39.98, 52.97, 64.05, 75.15, 83.64, 88.28, 93.4, 95.25, 98.02,
                         98.22});
    shoot([&] {
        QTest::mouseClick(comparison->RefineAllButton, Qt::LeftButton);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_logistic_refine_all.png")));
        comparison->CurveView->setChecked(true);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_logistic_bands.png")));
        comparison->ResidualsView->setChecked(true);
    });

    // Population over years, y about 2.5e9 to 8.5e9.
    x.clear();
    for (int i = 0; i < 15; ++i)
        x.push_back(1950 + 5 * i);
    FillTable(form1, x, {2530000000, 2671000000, 3002000000, 3306000000, 3502000000, 3849000000, 4306000000, 4543000000,
                         5055000000, 5555000000, 5889000000, 6591000000, 7080000000, 7907000000, 8485000000});
    shoot([&] {
        comparison->SelectFormula(7);
        QTest::mouseClick(comparison->RefineButton, Qt::LeftButton);
        comparison->CurveView->setChecked(true);
        ok &= SaveWindow(*comparison, folder.filePath(QStringLiteral("compare_years_bands.png")));
        comparison->ResidualsView->setChecked(true);
    });
    Workspace = TWorkspace{};
    return ok ? 0 : 1;
}
