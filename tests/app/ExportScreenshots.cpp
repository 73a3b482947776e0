// Drives the program's own windows, wired as start-up wires them, through the exports with the
// real Qt save dialog: the plot of formula 6 on the example data, "Сохранить" in the plot window
// (the dialog grabbed as shown, then with its list of formats open and "×2" ticked), saved as SVG,
// PDF and PNG "×2"; then the comparison's residual plot saved from its context menu as SVG. Not a
// test: the pictures are for looking at.
//   xvfb-run -a -s "-screen 0 1280x1024x24" export_screenshots <folder>
// Writes save_dialog.png, save_dialog_formats.png, save_dialog_x2.png, plot_window.png and the
// saved Массив_01_g.svg, Массив_01_g.pdf, Массив_01_g_x2.png, Массив_01_r6.svg; with the comma as
// the separator. Run it with QT_SCALE_FACTOR=2 to see the windows at device pixel ratio 2.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "app/StartUp.h"
#include "model/SystemLocale.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/InstantClock.h"
#include "tests/support/ScreenshotSupport.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/Graph1.h"
#include "windows/Grfunc.h"
#include "windows/QtUiServices.h"
#include "windows/Unit2.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::test::SaveScreen;

using fitrex::test::SaveWindow;

// The fake for every box and window, the real Qt dialog for saving; `onDialog` runs on the
// dialog once it is shown (and must end it).
class RealSaveDialogs : public fitrex::FakeUiServices {
public:
    std::function<void(QFileDialog&)> onDialog;

    std::optional<fitrex::SaveFileChoice> AskSaveFile(const fitrex::FileDialogRequest& request) override
    {
        saveRequests.push_back(request);
        QTimer::singleShot(300, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                onDialog(*dialog);
            else
                std::printf("FAILED: no save dialog\n");
        });
        return real_.AskSaveFile(request);
    }

private:
    fitrex::QtUiServices real_;
};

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
    const QString path = folder.absolutePath();
    const fitrex::LocaleSettings comma{',', "dd.MM.yyyy"};

    RealSaveDialogs ui;
    fitrex::ProgramWindows windows(ui, Workspace, comma, fitrex::test::InstantClock());
    TForm1& form1 = windows.MainWindow();
    form1.show();
    QApplication::processEvents();
    bool ok = true;

    // Saves through the dialog as a user does: the name typed, the format's filter chosen and
    // "×2" as given.
    const auto saveAs = [&](const QString& name, int filter, bool doubled, const std::function<void(QFileDialog&)>& look) {
        ui.onDialog = [&, name, filter, doubled, look](QFileDialog& dialog) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* option = dialog.findChild<QCheckBox*>(QStringLiteral("FileDialogOption"));
            if (types == nullptr || option == nullptr) {
                std::printf("FAILED: the dialog has no formats or no option\n");
                dialog.reject();
                return;
            }
            types->setCurrentIndex(filter);
            QMetaObject::invokeMethod(types, "activated", Q_ARG(int, filter));
            option->setChecked(doubled);
            if (look)
                look(dialog);
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path + "/" + name);
            static_cast<QDialog&>(dialog).accept(); // as its button does
        };
    };

    ui.onModal = [&](QDialog& dialog) {
        if (&dialog == Form2) {
            QApplication::processEvents();
            Form2->StringGrid1->SetRow(6);
            QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
            // Then the comparison, from the table's context menu.
            Form2->ComparisonEntry->trigger();
        } else if (&dialog == Form3) {
            Form3->setGeometry(Form3->screen()->availableGeometry());
            if (!QTest::qWaitForWindowExposed(Form3) || !QTest::qWaitFor([] { return Form3->PlotDrawn; }, 3000))
                std::printf("FAILED: no plot drawn\n");
            ok &= SaveWindow(*Form3, path + "/plot_window.png");
            saveAs("Массив_01_g.svg", 2, false, [&](QFileDialog&) { ok &= SaveScreen(path + "/save_dialog.png"); });
            QTest::mouseClick(Form3->SpeedButton2, Qt::LeftButton);
            saveAs("Массив_01_g.pdf", 3, false, [&](QFileDialog& dialog) {
                auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                types->showPopup();
                ok &= SaveScreen(path + "/save_dialog_formats.png");
                types->hidePopup();
            });
            QTest::mouseClick(Form3->SpeedButton2, Qt::LeftButton);
            saveAs("Массив_01_g_x2.png", 1, true, [&](QFileDialog&) { ok &= SaveScreen(path + "/save_dialog_x2.png"); });
            QTest::mouseClick(Form3->SpeedButton2, Qt::LeftButton);
            QTest::mouseClick(Form3->SpeedButton3, Qt::LeftButton);
        } else if (auto* comparison = qobject_cast<fitrex::FormulaComparisonWindow*>(&dialog)) {
            if (!QTest::qWaitForWindowExposed(comparison))
                std::printf("FAILED: the comparison is not shown\n");
            comparison->SelectFormula(6);
            ok &= SaveWindow(*comparison, path + "/compare_window.png");
            saveAs("Массив_01_r6.svg", 2, false, nullptr);
            comparison->Plot->findChild<QAction*>(QStringLiteral("SavePictureAction"))->trigger();
            comparison->close();
        }
        return 0;
    };

    form1.ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(form1.SpeedButton7, Qt::LeftButton); // "Пример"
    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton); // "Выполнить расчет"
    for (const auto& m : ui.messages)
        std::printf("message: %s\n", m.text.c_str());
    for (const auto& e : ui.errors) {
        std::printf("error: %s\n", e.c_str());
        ok = false;
    }
    for (const char* name : {"Массив_01_g.svg", "Массив_01_g.pdf", "Массив_01_g_x2.png", "Массив_01_r6.svg"}) {
        const bool saved = QFileInfo::exists(path + "/" + QString::fromUtf8(name));
        std::printf("%s %s\n", saved ? "saved" : "FAILED: not saved", name);
        ok &= saved;
    }
    Workspace = TWorkspace{};
    return ok ? 0 : 1;
}
