// The data entry window with its real file dialogs (QtUiServices): what a user types or drops
// on a dialog opened from the window is the dialog's. A file name typed with a point or a comma
// keeps it under either decimal separator, and a data file dropped while the save dialog is open
// is refused: the window behind it and the file being saved stay as they were.
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/LocaleSettings.h"
#include "model/Workspace.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/InstantClock.h"
#include "tests/support/Separators.h"
#include "windows/QtUiServices.h"
#include "windows/TextGrid.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::test::ReadBytes;
using fitrex::test::TempFolder;
using fitrex::test::WithSeparator;

QString U(const std::string& text) { return QString::fromStdString(text); }

// Runs `act` on the file dialog as soon as exec() has shown it; a dialog that never shows fails
// the test instead of hanging it, and one left open is closed.
void WhenFileDialogShows(std::function<void(QFileDialog&)> act)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the file dialog stayed open";
                dialog->reject();
            }
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no file dialog appeared";
            if (modal != nullptr)
                modal->close();
        }
    });
    timer->start(10);
}

QLineEdit* FileNameBox(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(box, nullptr) << "the file dialog has no file name box";
    return box;
}

// Types the text key by key, as a keyboard does (QTest::keyClicks cannot type Cyrillic): each
// key goes through the event filters of the box it is typed into.
void TypeInto(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const int code = c == '.' ? Qt::Key_Period : c == ',' ? Qt::Key_Comma : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

// The user goes to the folder, types the name over the proposed one and presses Enter.
void TypeNameAndAccept(QFileDialog& dialog, const std::string& folder, const std::string& name)
{
    dialog.setDirectory(U(folder));
    QLineEdit* box = FileNameBox(dialog);
    if (box == nullptr)
        return;
    // The box must have the focus, as the user's typing gives it: without it, the dialog puts
    // the name of a file it finds matching into the box whenever its list is filled.
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    EXPECT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    TypeInto(box, U(name));
    EXPECT_EQ(box->text().toStdString(), name) << "the file name box shows another name than was typed";
    // A dialog that asks back ("file not found", "replace it?") is answered with its default
    // and fails the test, instead of waiting for an answer.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&dialog] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != &dialog) {
            ADD_FAILURE() << "the file dialog asked back: " << modal->metaObject()->className();
            modal->close();
        }
    });
    boxes.start(10);
    QTest::keyClick(box, Qt::Key_Return);
}

// A data file dragged from a file manager and dropped on `target`, and the events that follow
// the drop. True when the drop was taken.
bool DropOn(QWidget* target, const std::string& path)
{
    QMimeData data;
    const QUrl url = QUrl::fromLocalFile(U(path));
    data.setUrls({url});
    data.setText(url.toString());
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

class DataEntryDialogs : public ::testing::TestWithParam<char> {
protected:
    DataEntryDialogs()
    {
        form = std::make_unique<TForm1>(ui, ws, fitrex::LocaleSettings{GetParam(), "dd.MM.yyyy"},
                                        fitrex::test::InstantClock());
        ui.SetParent(form.get());
        form->Today = [] { return std::string(fitrex::test::kGoldenDate); };
        form->show();
        form->activateWindow();
        // A table of its own, different from any data file the tests drop.
        form->ApplyArrayName("Опыт");
        const char* rows[][2] = {{"1.5", "1"}, {"2", "2"}, {"3.25", "3"}};
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 2; ++col)
                form->StringGrid1->SetCell(col, row, WithSeparator(rows[row - 1][col - 1], GetParam()));
        form->StringGrid1->Refresh();
    }
    ~DataEntryDialogs() override { form.reset(); }

    // "Сохранить" with the name typed into its dialog.
    void SaveTyping(const std::string& name)
    {
        WhenFileDialogShows([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, folder.File(""), name); });
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    }
    // "Прочитать" with the name typed into its dialog.
    void ReadTyping(const std::string& name)
    {
        WhenFileDialogShows([&](QFileDialog& dialog) { TypeNameAndAccept(dialog, folder.File(""), name); });
        QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    }

    fitrex::QtUiServices ui;
    TWorkspace ws;
    std::unique_ptr<TForm1> form;
    TempFolder folder;
};

struct TypedName {
    const char* typed;
    const char* saved; // the file the save writes: the name, with the default extension when it has none
};

// Points and commas of a file name are no decimal separators, under either locale.
const TypedName kTypedNames[] = {
    {"данные.txt", "данные.txt"},
    {"data.v2", "data.v2"},
    {"Опыт 1,2 серия", "Опыт 1,2 серия.rtf"},
    {"Опыт 1.2,3", "Опыт 1.2,3"},
};

TEST_P(DataEntryDialogs, TypedFileNameKeepsItsPointsAndCommasInTheSaveAndTheOpenDialog)
{
    for (const TypedName& c : kTypedNames) {
        SCOPED_TRACE(c.typed);
        SaveTyping(c.typed);
        EXPECT_EQ(folder.Contents(), std::vector<std::string>{c.saved});
        EXPECT_FALSE(ReadBytes(folder.File(c.saved)).empty());

        form->ApplyArrayName("Другое");
        ReadTyping(c.saved);
        EXPECT_EQ(form->Edit1->text().toStdString(), "Опыт") << "the saved file was not read back";
        std::filesystem::remove(folder.File(c.saved));
    }
}

// The window's own controls still map the separator: the rule moved off the dialogs only.
TEST_P(DataEntryDialogs, NumberTypedInTheWindowStillTakesTheLocalesSeparator)
{
    const char other = GetParam() == ',' ? '.' : ',';
    form->Edit2->setFocus();
    form->Edit2->clear();
    TypeInto(form->Edit2, QString("1") + other + "5");
    EXPECT_EQ(form->Edit2->text().toStdString(), std::string("1") + GetParam() + "5");
}

// A data file dropped while the save dialog is open, on the dialog itself, on its file name box
// or on the window behind it, is refused: the window keeps its table and the save writes it.
TEST_P(DataEntryDialogs, DropWhileTheSaveDialogIsOpenIsRefusedAndTheSavedFileIsTheTables)
{
    // Names without a point: the default extension makes them .rtf files.
    SaveTyping("before");
    const std::string expected = ReadBytes(folder.File("before.rtf"));
    ASSERT_FALSE(expected.empty());
    // A file of another model (autocorrelation: Y alone), read into the window it would lose X1.
    const std::string dropped = fitrex::test::GoldenPath(std::string("datafile_model4_") +
                                                         (GetParam() == ',' ? "comma" : "point") + ".rtf");
    struct Target {
        const char* what;
        std::function<QWidget*(QFileDialog&)> widget;
    };
    const Target targets[] = {
        {"the save dialog", [](QFileDialog& dialog) -> QWidget* { return &dialog; }},
        {"its file name box", [](QFileDialog& dialog) -> QWidget* { return FileNameBox(dialog); }},
        {"the window behind it", [this](QFileDialog&) -> QWidget* { return form.get(); }},
        {"the table behind it", [this](QFileDialog&) -> QWidget* { return form->StringGrid1->viewport(); }},
    };
    int index = 0;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.what);
        const std::string name = "after" + std::to_string(index++);
        WhenFileDialogShows([&](QFileDialog& dialog) {
            QWidget* on = target.widget(dialog);
            ASSERT_NE(on, nullptr);
            const bool taken = DropOn(on, dropped);
            // The dialog's own boxes may take the address as text, as they always did.
            if (on->window() == form.get()) {
                EXPECT_FALSE(taken) << "the window took the drop";
            }
            TypeNameAndAccept(dialog, folder.File(""), name);
        });
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->Edit1->text().toStdString(), "Опыт");
        EXPECT_EQ(ws.ModelKind, fitrex::Model::PairRegression);
        EXPECT_EQ(ReadBytes(folder.File(name + ".rtf")), expected);
    }
    // With the dialog closed, the same drop reads the file.
    EXPECT_TRUE(DropOn(form.get(), dropped));
    EXPECT_EQ(ws.ModelKind, fitrex::Model::Autocorrelation);
}

INSTANTIATE_TEST_SUITE_P(Separators, DataEntryDialogs, ::testing::Values(',', '.'), fitrex::test::SeparatorName);

} // namespace
