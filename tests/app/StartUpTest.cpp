// Start-up as main() does it: the splash window first, shown and painted, then the windows made
// and wired over the program's one workspace while it shows (at least two seconds by the
// clock), the splash gone before the main window appears, the program's message sink
// installed while the windows live, and nothing of it left after, also when start-up fails.
// Closing the main window ends the program; closing About returns to it unchanged. Qt's own
// texts in the user's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <clocale>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "core/MessageSink.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/InstantClock.h"
#include "tests/support/Separators.h"
#include "windows/Graph1.h"
#include "windows/QtUiServices.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6_Zastavka.h"
#include "windows/Vvod1.h"

namespace fitrex {
namespace {

using test::InstantClock;
using test::WithSeparator;

class StartUp : public ::testing::TestWithParam<char> {
protected:
    // The program's Workspace is the one start-up hands to the windows; it is put back after.
    ~StartUp() override { Workspace = TWorkspace{}; }

    FakeUiServices ui;
};

TEST_P(StartUp, WiresTheWindowsOverTheProgramsWorkspace)
{
    const char separator = GetParam();
    auto windows = std::make_unique<ProgramWindows>(ui, Workspace, LocaleSettings{separator, "dd.MM.yyyy"},
                                                    InstantClock());
    ASSERT_EQ(Form1, &windows->MainWindow());
    ASSERT_NE(Form2, nullptr);
    ASSERT_NE(Form3, nullptr);
    ASSERT_NE(Form4, nullptr);
    ASSERT_NE(Form5, nullptr);
    EXPECT_EQ(Form1->ResultsWindow, Form2);
    EXPECT_EQ(Form1->AboutWindow, Form5);
    EXPECT_EQ(Form2->PlotWindow, Form3);
    EXPECT_EQ(Form3->SettingsWindow, Form4);
    EXPECT_EQ(Workspace.DecimalComma, separator == ',');
    EXPECT_EQ(InstalledMessageSink(), &ui);

    // "Пример" and "Выполнить расчет" in the main window open the results window on what the
    // run wrote into the program's workspace: formula 6, y = A*exp(B*x), fits the example
    // (1.5*exp(0.5*x) to three decimals) with r = 1.000.
    Form1->show();
    // There "График" on the first row opens the plot window, which draws formula 1 at its
    // timer's tick, proposes the array name of the main window's name box for the picture, and
    // opens the settings dialog from "Редактировать".
    std::string shownR6;
    ui.onModal = [&](QDialog& dialog) {
        if (&dialog == Form2) {
            shownR6 = Form2->Table().Cell(1, 6);
            QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
        } else if (&dialog == Form3) {
            Form3->Timer1Timer();
            EXPECT_TRUE(Form3->PlotDrawn);
            EXPECT_TRUE(Workspace.FormulaTextReady);
            Form1->Edit1->setText(QString::fromUtf8("Опыт_2"));
            QTest::mouseClick(Form3->SpeedButton2, Qt::LeftButton); // cancelled
            QTest::mouseClick(Form3->SpeedButton1, Qt::LeftButton);
            QTest::mouseClick(Form3->SpeedButton3, Qt::LeftButton);
        }
        return 0;
    };
    QTest::mouseClick(Form1->SpeedButton7, Qt::LeftButton);
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(ui.modalWindows, (std::vector<QDialog*>{Form2, Form3, Form4}));
    EXPECT_EQ(shownR6, WithSeparator(" 1.000", separator));
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].proposedName, "Опыт_2_g");
    EXPECT_TRUE(ui.errors.empty());

    // Whatever reports through the process's sink while the program runs reaches its UiServices.
    ShowMessage(MessageKind::Warning, "Слишком мало данных !", MessageButton::Cancel);
    EXPECT_EQ(ui.messages, (std::vector<FakeUiServices::Message>{
                               {MessageKind::Warning, "Слишком мало данных !", MessageButton::Cancel}}));

    windows.reset();
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(Form4, nullptr);
    EXPECT_EQ(Form5, nullptr);
    EXPECT_EQ(InstalledMessageSink(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// The report of the results window is named after the data entry window's name edit box and
// dated like the data file.
TEST_P(StartUp, ResultsWindowTakesTheNameAndTheDateOfTheMainWindow)
{
    ProgramWindows windows(ui, Workspace, LocaleSettings{GetParam(), "yyyy-MM-dd"}, InstantClock());
    ASSERT_TRUE(Form2->ArrayNameText);
    Form1->Edit1->setText(QString::fromUtf8("Массив_07"));
    EXPECT_EQ(Form2->ArrayNameText(), "Массив_07");
    const std::string date = Form1->Today();
    ASSERT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');
    EXPECT_EQ(Form2->Today(), date);
}

INSTANTIATE_TEST_SUITE_P(Separators, StartUp, ::testing::Values(',', '.'),
                         test::SeparatorName);

// A monotonic clock that starts at `startMs` and moves one millisecond with every sleep, as a
// real one would while the start-up pause polls it. `onRead`, when set, runs at every reading.
struct SteppingClock {
    explicit SteppingClock(std::int64_t startMs) : now(std::make_shared<std::int64_t>(startMs)) {}

    MonotonicClock Clock() const
    {
        return {[now = now, readings = readings, onRead = onRead] {
                    ++*readings;
                    if (*onRead)
                        (*onRead)(*readings);
                    return *now;
                },
                [now = now] { ++*now; }};
    }

    std::shared_ptr<std::int64_t> now;
    std::shared_ptr<int> readings = std::make_shared<int>(0);
    // Called with the number of the reading (1 for the first).
    std::shared_ptr<std::function<void(int)>> onRead = std::make_shared<std::function<void(int)>>();
};

bool IsProgramWindow(const QWidget& widget)
{
    return std::string(widget.metaObject()->className()).rfind("TForm", 0) == 0;
}

// The windows of the program's own that exist (Qt keeps helpers of its own, such as a combo
// box's list, as windows too).
int ProgramWindowCount()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        count += IsProgramWindow(*window);
    return count;
}

// What happened on the screen during start-up, by the injected clock: every showing, hiding and
// painting of a window of the program's, with the number of its other windows alive then.
class ScreenDiary : public QObject {
public:
    struct Entry {
        std::string window; // class name: "TForm6_Zast", "TForm1", ...
        QEvent::Type type;
        std::int64_t atMs;
        int otherWindows;
    };

    explicit ScreenDiary(const SteppingClock& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~ScreenDiary() override { qApp->removeEventFilter(this); }

    // The first entry of this window and type; null when there is none.
    const Entry* Find(const std::string& window, QEvent::Type type) const
    {
        for (const Entry& e : entries)
            if (e.window == window && e.type == type)
                return &e;
        return nullptr;
    }

    std::vector<Entry> entries;
    QPointer<QWidget> splash; // the splash window, while it lives

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        const QEvent::Type type = event->type();
        if (widget == nullptr || !widget->isWindow() || !IsProgramWindow(*widget) ||
            (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Paint))
            return false;
        const std::string name = widget->metaObject()->className();
        if (name == "TForm6_Zast")
            splash = widget;
        entries.push_back({name, type, *clock_.now, ProgramWindowCount() - 1});
        return false;
    }

private:
    SteppingClock clock_;
};

std::vector<std::string> ClassNames(const std::vector<QWidget*>& windows)
{
    std::vector<std::string> names;
    for (QWidget* w : windows)
        names.push_back(w->metaObject()->className());
    return names;
}

class StartUpSequence : public ::testing::Test {
protected:
    ~StartUpSequence() override { Workspace = TWorkspace{}; }

    FakeUiServices ui;
    const LocaleSettings locale{',', "dd.MM.yyyy"};
};

TEST_F(StartUpSequence, SplashFirstThenFormsOneToFiveEachOnceThenOnlyTheMainWindowShown)
{
    SteppingClock clock(0);
    ScreenDiary diary(clock);
    const qsizetype windowsBeforeSplash = QApplication::topLevelWidgets().size();
    // At the first reading of the clock the pause has begun: the splash must be on the screen
    // and painted by then, since the pause processes no events.
    bool splashReadyWhenPauseBegan = false;
    *clock.onRead = [&](int reading) {
        if (reading == 1)
            splashReadyWhenPauseBegan = Form6_Zast != nullptr && Form6_Zast->isVisible() && Form6_Zast->Painted() &&
                                        Form6_Zast->windowHandle() != nullptr &&
                                        Form6_Zast->windowHandle()->isExposed() && Form1 == nullptr;
    };
    std::vector<QWidget*> created;
    std::vector<bool> splashShownAtCreation;
    StartUpWatch watch;
    watch.windowCreated = [&](QWidget& window) {
        created.push_back(&window);
        splashShownAtCreation.push_back(Form6_Zast != nullptr && Form6_Zast->isVisible());
    };

    std::unique_ptr<ProgramWindows> windows = StartProgram(ui, Workspace, locale, clock.Clock(), watch);

    // The splash came first, alone (no window of any kind before it), and was painted before
    // the pause.
    ASSERT_FALSE(diary.entries.empty());
    EXPECT_EQ(diary.entries.front().window, "TForm6_Zast");
    EXPECT_EQ(diary.entries.front().type, QEvent::Show);
    EXPECT_EQ(diary.entries.front().otherWindows, 0);
    EXPECT_EQ(windowsBeforeSplash, 0);
    const ScreenDiary::Entry* painted = diary.Find("TForm6_Zast", QEvent::Paint);
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->otherWindows, 0);
    EXPECT_TRUE(splashReadyWhenPauseBegan);

    // Form1 to Form5, once each and in this order, while the splash showed.
    EXPECT_EQ(ClassNames(created), (std::vector<std::string>{"TForm1", "TForm2", "TForm3", "TForm4", "TForm5"}));
    EXPECT_EQ(created, (std::vector<QWidget*>{Form1, Form2, Form3, Form4, Form5}));
    EXPECT_EQ(splashShownAtCreation, std::vector<bool>(5, true));

    // The splash is released; only the main window shows, the others wait hidden.
    EXPECT_EQ(Form6_Zast, nullptr);
    EXPECT_TRUE(diary.splash.isNull());
    EXPECT_TRUE(Form1->isVisible());
    for (QWidget* hidden : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form4),
                            static_cast<QWidget*>(Form5)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->metaObject()->className();
    EXPECT_EQ(ProgramWindowCount(), 5);
    // The main window opened as at every start: FormActivate ran.
    EXPECT_EQ(Form1->Edit1->text(), QString::fromUtf8("Массив_01"));
    EXPECT_EQ(Workspace.ModelKind, Model::PairRegression);
    EXPECT_EQ(InstalledMessageSink(), &ui);
}

// Where in its second the clock stands when the pause begins decides how long the pause lasts:
// 2 to 3 seconds. The splash shows for all of it and is gone before the main window appears.
class SplashTime : public StartUpSequence, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(SplashTime, SplashShowsAtLeastTwoSecondsAndGoesBeforeTheMainWindowAppears)
{
    SteppingClock clock(GetParam());
    ScreenDiary diary(clock);
    std::unique_ptr<ProgramWindows> windows = StartProgram(ui, Workspace, locale, clock.Clock());

    const ScreenDiary::Entry* shown = diary.Find("TForm6_Zast", QEvent::Show);
    const ScreenDiary::Entry* hidden = diary.Find("TForm6_Zast", QEvent::Hide);
    const ScreenDiary::Entry* mainShown = diary.Find("TForm1", QEvent::Show);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(mainShown, nullptr);
    EXPECT_GE(hidden->atMs - shown->atMs, 2000);
    EXPECT_LE(hidden->atMs - shown->atMs, 3000);
    EXPECT_LT(hidden, mainShown) << "the splash went after the main window appeared";
    // The main window appears alone: besides it only the four hidden windows exist.
    EXPECT_EQ(mainShown->otherWindows, 4);
    EXPECT_FALSE(diary.Find("TForm1", QEvent::Hide));
}

INSTANTIATE_TEST_SUITE_P(PhasesOfTheSecond, SplashTime,
                         ::testing::Values(std::int64_t{0}, std::int64_t{1}, std::int64_t{500}, std::int64_t{999},
                                           std::int64_t{86'400'123}));

// A window that cannot be made ends start-up with its error; the splash goes all the same, and
// so do the windows made before, their names and the program's message sink.
struct FailureCase {
    const char* name;
    bool clockFails;       // the start-up pause of Form1 fails
    const char* failAfter; // or creation fails once this window exists
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartUpFailure : public StartUpSequence, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartUpFailure, ReleasesTheSplashAndEverythingMadeSoFar)
{
    const FailureCase& c = GetParam();
    SteppingClock clock(0);
    ScreenDiary diary(clock);
    if (c.clockFails)
        *clock.onRead = [](int reading) {
            if (reading == 10)
                throw std::runtime_error("the clock failed");
        };
    StartUpWatch watch;
    watch.windowCreated = [&c](QWidget& window) {
        if (c.failAfter != nullptr && std::string(window.metaObject()->className()) == c.failAfter)
            throw std::runtime_error("no window");
    };

    EXPECT_THROW(StartProgram(ui, Workspace, locale, clock.Clock(), watch), std::runtime_error);
    ASSERT_NE(diary.Find("TForm6_Zast", QEvent::Show), nullptr) << "the splash was never shown";
    EXPECT_NE(diary.Find("TForm6_Zast", QEvent::Hide), nullptr);
    EXPECT_EQ(diary.Find("TForm1", QEvent::Show), nullptr);
    EXPECT_TRUE(diary.splash.isNull());
    EXPECT_EQ(Form6_Zast, nullptr);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_EQ(Form3, nullptr);
    EXPECT_EQ(Form4, nullptr);
    EXPECT_EQ(Form5, nullptr);
    EXPECT_EQ(InstalledMessageSink(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Failures, StartUpFailure,
                         ::testing::Values(FailureCase{"PauseOfForm1", true, nullptr},
                                           FailureCase{"AfterForm3", false, "TForm3"},
                                           FailureCase{"AfterForm5", false, "TForm5"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Closing the main window ends the application's event loop: by "Выход", by the window's close
// icon, and also while some other window is still shown, which alone would keep Qt running
// (the ending closes it).
struct ClosingCase {
    const char* name;
    bool strayWindowShown;
    std::function<void()> close;
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }

class ClosingTheMainWindow : public StartUpSequence, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTheMainWindow, EndsTheProgram)
{
    const ClosingCase& c = GetParam();
    std::unique_ptr<ProgramWindows> windows = StartProgram(ui, Workspace, locale, InstantClock());
    std::unique_ptr<QWidget> stray;
    if (c.strayWindowShown) {
        stray = std::make_unique<QWidget>();
        stray->show();
    }
    QTimer::singleShot(0, Form1, c.close);
    // Should the program not end, the loop is ended here so that the test fails instead of
    // hanging.
    bool ended = true;
    QTimer::singleShot(20000, Form1, [&ended] {
        ended = false;
        QCoreApplication::exit(2);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(ui.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheMainWindow,
    ::testing::Values(ClosingCase{"ExitButton", false, [] { QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton); }},
                      ClosingCase{"CloseIcon", false, [] { Form1->windowHandle()->close(); }},
                      ClosingCase{"ExitButtonWithAnotherWindowShown", true,
                                  [] { QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton); }}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

// Everything the user sees in the main window, and the workspace behind it.
struct MainWindowState {
    std::vector<std::string> cells; // columns 0..4 of rows 0..10
    QString name, z, modelText;
    int count = 0, currentRow = 0, currentColumn = 0;
    bool visible = false;
    TWorkspace workspace;

    static MainWindowState Of(TForm1& form)
    {
        MainWindowState s;
        for (int row = 0; row <= 10; ++row)
            for (int col = 0; col <= 4; ++col)
                s.cells.push_back(form.StringGrid1->Cell(col, row));
        s.name = form.Edit1->text();
        s.z = form.Edit2->text();
        s.modelText = form.ComboBox1->currentText();
        s.count = form.SpinEdit1->value();
        s.currentRow = form.StringGrid1->currentIndex().row();
        s.currentColumn = form.StringGrid1->currentIndex().column();
        s.visible = form.isVisible();
        s.workspace = Workspace;
        return s;
    }
    bool operator==(const MainWindowState&) const = default;
};

TEST_F(StartUpSequence, ClosingAboutReturnsToAnUnchangedMainWindow)
{
    std::unique_ptr<ProgramWindows> windows = StartProgram(ui, Workspace, locale, InstantClock());
    // A table of the user's own, in the model of two arguments, under a name of their own.
    Form1->ComboBox1->setCurrentIndex(1);
    QTest::mouseClick(Form1->SpeedButton7, Qt::LeftButton); // "Пример"
    Form1->Edit1->setText(QString::fromUtf8("Опыт_3"));
    Form1->StringGrid1->SetCell(3, 4, "15,5");
    Form1->StringGrid1->setCurrentIndex(Form1->StringGrid1->model()->index(3, 1));
    const MainWindowState before = MainWindowState::Of(*Form1);
    ASSERT_EQ(before.count, 9);
    ASSERT_EQ(Workspace.ModelKind, Model::MultipleX1X2);

    bool aboutShown = false;
    ui.onModal = [&](QDialog& dialog) {
        aboutShown = &dialog == Form5 && Form5->isVisible();
        QTest::mouseClick(Form5->SpeedButton1, Qt::LeftButton); // "Закрыть"
        EXPECT_FALSE(Form5->isVisible());
        return 0;
    };
    QTest::mouseClick(Form1->SpeedButton4, Qt::LeftButton); // the About button
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(ui.modalWindows, std::vector<QDialog*>{Form5});
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_TRUE(MainWindowState::Of(*Form1) == before);
    EXPECT_EQ(Form1->Edit1->text(), QString::fromUtf8("Опыт_3"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());

    // The window is only hidden between openings: a second opening shows the same window.
    ui.Clear();
    QTest::mouseClick(Form1->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(ui.modalWindows, std::vector<QDialog*>{Form5});
    EXPECT_TRUE(MainWindowState::Of(*Form1) == before);
}

TEST(PrepareApplication, NamesTheApplicationAndPutsTheNumberLocaleBackToC)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, ""); // as QApplication's constructor leaves it
    const LocaleSettings locale = PrepareApplication();
    EXPECT_EQ(QApplication::applicationName().toStdString(), "Fitrex");
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "fitrex");
    const QList<QSize> iconSizes = QApplication::windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
    EXPECT_TRUE(iconSizes.contains(QSize(256, 256)));
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_TRUE(locale.decimalSeparator == '.' || locale.decimalSeparator == ',');
    EXPECT_FALSE(locale.shortDateFormat.empty());
    std::setlocale(LC_NUMERIC, before.c_str());
}

// What a modal window the program shows reads while it is up: `read` runs on it as soon as it
// shows (and then closes it), `show` shows it.
template <class W>
void ReadWhenShown(const std::function<void(W&)>& read, const std::function<void()>& show)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<W*>(QApplication::activeModalWidget());
        if (shown == nullptr) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen = true;
        read(*shown);
        shown->close();
    });
    show();
    EXPECT_TRUE(seen) << "the expected window did not show";
}

std::vector<std::string> ButtonTexts(QMessageBox& box)
{
    std::vector<std::string> texts;
    for (QAbstractButton* button : box.buttons())
        texts.push_back(button->text().toStdString());
    return texts;
}

// Under a Russian locale Qt's own texts are Russian: the one button of the program's message
// boxes and the file dialogs' buttons; the program's own message stays exactly as it is.
// Without the translation they are Qt's English again.
TEST(QtTranslation, RussianLocaleGivesQtsOwnTextsInRussian)
{
    QtUiServices ui;
    const auto showCancelBox = [&] {
        ui.ShowMessage(MessageKind::Information, "Нет данных. Расчет не выполнен!", MessageButton::Cancel);
    };
    const auto showOkBox = [&] { ui.ShowMessage(MessageKind::Warning, "Задайте имя массива !", MessageButton::Ok); };
    {
        const std::unique_ptr<QTranslator> russian = InstallQtTranslation(QLocale(QLocale::Russian, QLocale::Russia));
        ASSERT_NE(russian, nullptr);
        ReadWhenShown<QMessageBox>(
            [](QMessageBox& box) {
                EXPECT_EQ(ButtonTexts(box), std::vector<std::string>{"Отмена"});
                EXPECT_EQ(box.text().toStdString(), "Нет данных. Расчет не выполнен!");
            },
            showCancelBox);
        ReadWhenShown<QMessageBox>(
            [](QMessageBox& box) { EXPECT_EQ(ButtonTexts(box), std::vector<std::string>{"OK"}); }, showOkBox);
        ReadWhenShown<QFileDialog>(
            [](QFileDialog& dialog) {
                EXPECT_EQ(dialog.labelText(QFileDialog::Accept).toStdString(), "&Открыть");
                EXPECT_EQ(dialog.labelText(QFileDialog::Reject).toStdString(), "Отмена");
            },
            [&] { ui.AskOpenFileName({"", "", {"Все файлы (*)"}, ""}); });
    }
    ReadWhenShown<QMessageBox>(
        [](QMessageBox& box) { EXPECT_EQ(ButtonTexts(box), std::vector<std::string>{"Cancel"}); }, showCancelBox);
}

TEST(QtTranslation, NoneForALanguageQtDoesNotSpeak)
{
    EXPECT_EQ(InstallQtTranslation(QLocale(QLocale::Esperanto)), nullptr);
}

} // namespace
} // namespace fitrex
