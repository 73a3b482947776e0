// Drives the data entry window as a user would ("Пример", "Выполнить расчет") with the real
// results window, and saves what both look like:
//   entry_screenshots <folder>       (run under xvfb-run for a real window system)
// Writes entry_start.png, entry_example_regression.png, entry_results_regression.png,
// entry_example_autocorrelation.png, entry_example_autocorrelation_row50.png and
// entry_results_autocorrelation.png. Not a test: the pictures are for looking at.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "entry/Vvod1.h"
#include "entry/Workspace.h"
#include "platform/FakeUiServices.h"
#include "platform/LocaleSettings.h"
#include "results/Unit2.h"

namespace {

QString Folder;

void Save(QWidget& w, const char* name)
{
    QApplication::processEvents();
    const QString path = Folder + "/" + name;
    if (!w.grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fitrex::RestoreCNumericLocale();
    fitrex::LoadLocaleFromSystem();
    if (argc > 2)
        fitrex::SetCurrentLocale({argv[2][0], "dd.MM.yyyy"});
    Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    fitrex::FakeUiServices ui;
    fitrex::RouteMessagesTo(ui);
    auto form1 = std::make_unique<TForm1>(ui);
    Form1 = form1.get();
    auto form2 = std::make_unique<TForm2>(ui);
    Form2 = form2.get();
    Form1->ResultsWindow = Form2;

    const char* resultsShot = "entry_results_regression.png";
    ui.onModal = [&](QDialog& d) {
        Save(d, resultsShot);
        return 0;
    };

    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        std::fprintf(stderr, "window not exposed\n");
    Save(*Form1, "entry_start.png");

    QTest::mouseClick(Form1->SpeedButton7, Qt::LeftButton);
    Save(*Form1, "entry_example_regression.png");
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);

    Form1->ComboBox1->setCurrentIndex(3);
    QTest::mouseClick(Form1->SpeedButton7, Qt::LeftButton);
    Save(*Form1, "entry_example_autocorrelation.png");
    Form1->StringGrid1->SetCurrentCell(1, 50);
    Save(*Form1, "entry_example_autocorrelation_row50.png");
    resultsShot = "entry_results_autocorrelation.png";
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);

    for (const auto& m : ui.messages)
        std::printf("message: %s\n", m.text.c_str());
    for (const auto& e : ui.errors)
        std::printf("error: %s\n", e.c_str());
    return 0;
}
