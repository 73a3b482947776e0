// Drives the program's own windows, wired as start-up wires them, through "Прочитать" of a
// table from a Russian spreadsheet (';', decimal commas, Windows-1251) with the real Qt open
// dialog, then "Выполнить расчет". Not a test: the pictures are for looking at.
//   xvfb-run -a -s "-screen 0 1280x1024x24" csvin_screenshots <folder> <table.csv> [<name>.csv]
// Copies the table into <folder>/files/ (as <name>.csv when given) beside a data file, and writes, with the comma as the
// separator: open_dialog_types.png (the dialog with its list of file types open),
// open_dialog_csv.png (the CSV type chosen, the table selected), table_read.png (the data entry
// window after the reading) and results.png (the results window of the run).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/StartUp.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/InstantClock.h"
#include "tests/support/ScreenshotSupport.h"
#include "windows/QtUiServices.h"
#include "windows/Unit2.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::test::SaveScreen;

// The fake for every box and window, the real Qt dialog for opening; `onDialog` runs on the
// dialog once it is shown (and must end it).
class RealOpenDialog : public fitrex::FakeUiServices {
public:
    std::function<void(QFileDialog&)> onDialog;

    std::optional<std::string> AskOpenFileName(const fitrex::FileDialogRequest& request) override
    {
        openRequests.push_back(request);
        QTimer::singleShot(300, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                onDialog(*dialog);
            else
                std::printf("FAILED: no open dialog\n");
        });
        return real_.AskOpenFileName(request);
    }

private:
    fitrex::QtUiServices real_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    (void)fitrex::PrepareApplication();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <table.csv> [<name>.csv]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("files"));
    const QString path = folder.absolutePath();
    const QString files = path + "/files";
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString table = files + "/" + (argc > 3 ? QString::fromLocal8Bit(argv[3]) : QFileInfo(source).fileName());
    QFile::remove(table);
    if (!QFile::copy(source, table)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[2]);
        return 1;
    }
    const fitrex::LocaleSettings comma{',', "dd.MM.yyyy"};

    RealOpenDialog ui;
    fitrex::ProgramWindows windows(ui, Workspace, comma, fitrex::test::InstantClock());
    TForm1& form1 = windows.MainWindow();
    form1.show();
    QApplication::processEvents();
    bool ok = true;

    // A data file beside the table, so that the dialog's types have something to tell apart.
    ui.saveAnswers.push_back((files + QString::fromUtf8("/Массив_01.rtf")).toStdString());
    QTest::mouseClick(form1.SpeedButton7, Qt::LeftButton); // "Пример"
    QTest::mouseClick(form1.SpeedButton2, Qt::LeftButton); // "Сохранить"
    QTest::mouseClick(form1.SpeedButton3, Qt::LeftButton); // "Очистить"

    ui.onDialog = [&](QFileDialog& dialog) {
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types == nullptr) {
            std::printf("FAILED: the dialog has no file types\n");
            dialog.reject();
            return;
        }
        dialog.setDirectory(files);
        QTest::qWait(500); // the folder's listing comes in the background
        types->showPopup();
        ok &= SaveScreen(path + "/open_dialog_types.png");
        types->hidePopup();
        types->setCurrentIndex(1);
        QMetaObject::invokeMethod(types, "activated", Q_ARG(int, 1));
        QTest::qWait(300);
        dialog.selectFile(QFileInfo(table).fileName());
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(QFileInfo(table).fileName());
        ok &= SaveScreen(path + "/open_dialog_csv.png");
        static_cast<QDialog&>(dialog).accept(); // as its button does
    };
    QTest::mouseClick(form1.SpeedButton9, Qt::LeftButton); // "Прочитать"
    QApplication::processEvents();
    ok &= SaveScreen(path + "/table_read.png");

    ui.onModal = [&](QDialog& dialog) {
        if (&dialog == Form2) {
            if (!QTest::qWaitForWindowExposed(&dialog))
                std::printf("FAILED: the results window is not shown\n");
            ok &= SaveScreen(path + "/results.png");
        }
        return 0;
    };
    QTest::mouseClick(form1.SpeedButton1, Qt::LeftButton); // "Выполнить расчет"

    for (const auto& m : ui.messages)
        std::printf("message: %s\n", m.text.c_str());
    for (const auto& e : ui.errors) {
        std::printf("error: %s\n", e.c_str());
        ok = false;
    }
    std::printf("array name: %s, rows: %d\n", form1.Edit1->text().toUtf8().constData(), form1.SpinEdit1->value());
    Workspace = TWorkspace{};
    return ok ? 0 : 1;
}
