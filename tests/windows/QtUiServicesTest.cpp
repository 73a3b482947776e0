#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "windows/QtUiServices.h"

namespace fitrex {
namespace {

// Runs `act` on the modal window of type W as soon as exec() has shown it. Should a different
// window turn up, or none, it is closed so that the test fails instead of hanging.
template <class W>
void WhenModalShows(std::function<void(W&)> act)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<W*>(modal)) {
            timer->stop();
            timer->deleteLater();
            act(*window);
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected modal window did not appear";
            if (modal != nullptr)
                modal->close();
        }
    });
    timer->start(10);
}

struct BoxCase {
    MessageKind kind;
    MessageButton button;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton shownButton;
};

const BoxCase kBoxCases[] = {
    {MessageKind::Warning, MessageButton::Ok, QMessageBox::Warning, QMessageBox::Ok},
    {MessageKind::Warning, MessageButton::Cancel, QMessageBox::Warning, QMessageBox::Cancel},
    {MessageKind::Information, MessageButton::Cancel, QMessageBox::Information, QMessageBox::Cancel},
    {MessageKind::Information, MessageButton::Ok, QMessageBox::Information, QMessageBox::Ok},
};

TEST(QtUiServices, MessageBoxHasTheKindTheTextAndTheOneButton)
{
    for (const BoxCase& c : kBoxCases) {
        QtUiServices ui;
        bool seen = false;
        WhenModalShows<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.text().toStdString(), "Нет данных. Расчет не выполнен!");
            EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(c.shownButton));
            box.button(c.shownButton)->click();
        });
        ui.ShowMessage(c.kind, "Нет данных. Расчет не выполнен!", c.button);
        EXPECT_TRUE(seen);
    }
}

TEST(QtUiServices, ErrorBoxShowsTheTextWithOk)
{
    QtUiServices ui;
    bool seen = false;
    WhenModalShows<QMessageBox>([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.text().toStdString(), "'1,2,3' is not a valid floating point value");
        EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box.button(QMessageBox::Ok)->click();
    });
    ui.ShowError("'1,2,3' is not a valid floating point value");
    EXPECT_TRUE(seen);
}

// A question box with the buttons "Да" (the default) and "Нет", whatever language Qt speaks:
// "Да" answers true; "Нет" and Escape answer false.
TEST(QtUiServices, QuestionHasDaAndNetAndAnswersWhichWasPressed)
{
    enum class Answer { Yes, No, Escape };
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Escape}) {
        QtUiServices ui;
        bool seen = false;
        WhenModalShows<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            EXPECT_EQ(box.text().toStdString(), "Сделать количество данных равным 5?");
            const QList<QAbstractButton*> buttons = box.buttons();
            ASSERT_EQ(buttons.size(), 2);
            QAbstractButton* yes = nullptr;
            QAbstractButton* no = nullptr;
            for (QAbstractButton* b : buttons)
                (b->text() == QString::fromUtf8("Да") ? yes : no) = b;
            ASSERT_NE(yes, nullptr);
            ASSERT_NE(no, nullptr);
            EXPECT_EQ(no->text(), QString::fromUtf8("Нет"));
            EXPECT_EQ(box.defaultButton(), yes);
            if (answer == Answer::Escape)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                (answer == Answer::Yes ? yes : no)->click();
        });
        EXPECT_EQ(ui.AskYesNo("Сделать количество данных равным 5?"), answer == Answer::Yes);
        EXPECT_TRUE(seen);
    }
}

TEST(QtUiServices, SaveDialogProposesTheNameAndAddsTheDefaultExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    QtUiServices ui;
    const FileDialogRequest request{"Сохранить отчет", (folder + "/Массив_01_f").toStdString(),
                                    {"Текстовые файлы (*.txt)", "Все файлы (*)"}, "txt"};
    WhenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Сохранить отчет");
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Текстовые файлы (*.txt)", "Все файлы (*)"}));
        EXPECT_EQ(dialog.selectedNameFilter().toStdString(), "Текстовые файлы (*.txt)");
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), "txt");
        static_cast<QDialog&>(dialog).accept(); // the dialog's own accept, as its button does
    });
    EXPECT_EQ(ui.AskSaveFileName(request), std::optional<std::string>((folder + "/Массив_01_f.txt").toStdString()));

    WhenModalShows<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(ui.AskSaveFileName(request), std::nullopt);
}

// A bare name saved with the second filter chosen gets that filter's extension.
TEST(QtUiServices, SaveDialogsDefaultExtensionFollowsTheChosenFilter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    QtUiServices ui;
    const FileDialogRequest request{"", (folder + "/Массив_01_g").toStdString(),
                                    {"Bitmaps (*.bmp)", "PNG (*.png)"}, "bmp"};
    for (const int chosen : {1, 0}) {
        WhenModalShows<QFileDialog>([&](QFileDialog& dialog) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            ASSERT_EQ(types->currentIndex(), 0);
            // The user moves to the second filter with the arrow key (or leaves the first).
            if (chosen == 1)
                QTest::keyClick(types, Qt::Key_Down);
            EXPECT_EQ(dialog.selectedNameFilter(), types->itemText(chosen));
            static_cast<QDialog&>(dialog).accept();
        });
        const char* extension = chosen == 1 ? ".png" : ".bmp";
        EXPECT_EQ(ui.AskSaveFileName(request),
                  std::optional<std::string>((folder + "/Массив_01_g" + extension).toStdString()));
    }
}

// A save dialog's options are check boxes in it, starting as asked; the answer carries their
// state as the user left it, and a dialog without options shows none.
TEST(QtUiServices, SaveDialogOptionsAreCheckBoxesWhoseStateComesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    QtUiServices ui;
    FileDialogRequest request{"", (folder + "/Массив_01_g").toStdString(), {"PNG (*.png)"}, "png"};
    request.options = {{"×2 (BMP, PNG)", "вдвое больше точек", false}, {"второй", "", true}};
    for (const bool tick : {true, false}) {
        WhenModalShows<QFileDialog>([&](QFileDialog& dialog) {
            const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>(QStringLiteral("FileDialogOption"));
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_EQ(boxes[0]->text().toStdString(), "×2 (BMP, PNG)");
            EXPECT_EQ(boxes[0]->toolTip().toStdString(), "вдвое больше точек");
            EXPECT_TRUE(boxes[0]->isVisible());
            EXPECT_FALSE(boxes[0]->isChecked());
            EXPECT_TRUE(boxes[1]->isChecked());
            if (tick)
                QTest::mouseClick(boxes[0], Qt::LeftButton);
            static_cast<QDialog&>(dialog).accept();
        });
        const std::optional<SaveFileChoice> choice = ui.AskSaveFile(request);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->path, (folder + "/Массив_01_g.png").toStdString());
        EXPECT_EQ(choice->options, (std::vector<bool>{tick, true}));
    }
    request.options.clear();
    WhenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.findChildren<QCheckBox*>(QStringLiteral("FileDialogOption")).isEmpty());
        dialog.reject();
    });
    EXPECT_FALSE(ui.AskSaveFile(request));
}

TEST(QtUiServices, OpenDialogAsksForAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString existing = folder + "/data.rtf";
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtUiServices ui;
    const FileDialogRequest request{"", existing.toStdString(), {"Файлы данных (*.rtf)"}, "rtf"};
    WhenModalShows<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        static_cast<QDialog&>(dialog).accept(); // the dialog's own accept, as its button does
    });
    EXPECT_EQ(ui.AskOpenFileName(request), std::optional<std::string>(existing.toStdString()));
}

TEST(QtUiServices, ShowModalReturnsTheWindowsResult)
{
    QtUiServices ui;
    QDialog dialog;
    WhenModalShows<QDialog>([](QDialog& shown) { shown.done(3); });
    EXPECT_EQ(ui.ShowModal(dialog), 3);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace fitrex
