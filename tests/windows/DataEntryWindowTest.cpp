// The data entry window as a user drives it: start-up state, the layouts of the selector, the
// row numbering of the spin box, typed separators, the Z buttons, "Очистить", "Пример" and the
// calculation run opening the results window; the desktop habits: Tab out of the table, Enter on
// a button, Delete, the selector's width, copy and paste; the spreadsheet habits: Enter down the
// column, the question after a short paste at the first row, Ctrl+V in an open editor, the cell
// a message is about made current. Under both decimal separators.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "core/LocaleSettings.h"
#include "model/ModelKinds.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/InstantClock.h"
#include "tests/support/Separators.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::FakeUiServices;
using fitrex::ModelTexts;
using fitrex::TextGrid;
using fitrex::test::InstantClock;
using fitrex::test::SeparatorName;
using fitrex::test::WithSeparator;

QString U(const char* text) { return QString::fromUtf8(text); }

// The window over a workspace of its own, started in a locale whose separator is the parameter.
class DataEntryWindow : public ::testing::TestWithParam<char> {
protected:
    DataEntryWindow()
    {
        form = std::make_unique<TForm1>(ui, ws, fitrex::LocaleSettings{GetParam(), "dd.MM.yyyy"}, InstantClock());
        form->show();
    }

    char sep() const { return GetParam(); }
    std::string S(const char* pointText) const { return WithSeparator(pointText, sep()); }
    const std::string& Cell(int col, int row) const { return form->StringGrid1->Cell(col, row); }
    void SetCell(int col, int row, const std::string& text) { form->StringGrid1->SetCell(col, row, text); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void SelectModel(int kind) { form->ComboBox1->setCurrentIndex(kind - 1); }
    bool Shown(QWidget* w) const { return w->isVisibleTo(form.get()); }

    // Types one character into a widget as a key event carrying its text.
    static void Type(QWidget* target, QChar c)
    {
        int key = c.unicode();
        if (c == '.')
            key = Qt::Key_Period;
        else if (c == ',')
            key = Qt::Key_Comma;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }

    FakeUiServices ui;
    TWorkspace ws;
    std::unique_ptr<TForm1> form;
};

TEST_P(DataEntryWindow, StartUpState)
{
    EXPECT_EQ(form->windowTitle(), U("  Корреляция (ввод и редактирование данных)"));
    EXPECT_EQ(form->size(), QSize(632, 411));
    EXPECT_EQ(ws.DecimalComma, sep() == ',');
    EXPECT_EQ(ws.ModelKind, fitrex::Model::PairRegression);
    EXPECT_EQ(ws.Count, 3);
    EXPECT_FALSE(ws.ZApplied);

    const std::pair<QWidget*, const char*> texts[] = {
        {form->Label4, "Выбор модели расчета"}, {form->Label1, "Имя массива данных"},
        {form->Label2, "Количество данных"},    {form->Label3, "Z = "},
        {form->SpeedButton7, "Пример"},         {form->SpeedButton3, "Очистить"},
        {form->SpeedButton6, "Преобразовать в Y=(Z-Y)"}, {form->SpeedButton8, "Вернуть преобразование"},
        {form->SpeedButton2, "Сохранить"},      {form->SpeedButton9, "Прочитать"},
        {form->SpeedButton1, "Выполнить расчет"}, {form->SpeedButton5, "Выход"},
    };
    for (auto [widget, text] : texts) {
        const QString shown = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                             : qobject_cast<QPushButton*>(widget)->text();
        EXPECT_EQ(shown, U(text));
    }
    EXPECT_EQ(form->SpeedButton3->toolTip(), U("Очистить массив данных"));
    EXPECT_EQ(form->SpeedButton4->toolTip(), U("О программе"));
    EXPECT_TRUE(form->SpeedButton8->font().bold());

    EXPECT_EQ(form->Edit1->text(), U("Массив_01"));
    EXPECT_EQ(form->Edit2->text(), U("100"));
    EXPECT_EQ(form->SpinEdit1->value(), 3);
    EXPECT_EQ(form->SpinEdit1->minimum(), 3);
    EXPECT_EQ(form->SpinEdit1->maximum(), 1000);
    ASSERT_EQ(form->ComboBox1->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->ComboBox1->itemText(i).toStdString(), ModelTexts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(form->ComboBox1->currentText(), U("Регрессионные модели"));

    const TextGrid& grid = *form->StringGrid1;
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.ColWidth(0), 45);
    EXPECT_EQ(grid.ColWidth(1), 80);
    EXPECT_EQ(grid.ColWidth(2), 90);
    EXPECT_EQ(Cell(0, 0), "№ п/п");
    EXPECT_EQ(Cell(1, 0), "Y-функция");
    EXPECT_EQ(Cell(2, 0), "Х1-аргумент");
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(0, 3), "3");
    EXPECT_EQ(Cell(0, 4), "");
    EXPECT_TRUE(Shown(form->Edit2));
    EXPECT_TRUE(Shown(form->SpeedButton6));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_P(DataEntryWindow, OpeningStepsRunOnlyOnce)
{
    form->Edit1->setText(U("Другое"));
    SelectModel(2);
    form->hide();
    form->show();
    EXPECT_EQ(form->Edit1->text(), U("Другое"));
    EXPECT_EQ(ws.ModelKind, fitrex::Model::MultipleX1X2);
    EXPECT_EQ(form->StringGrid1->ColCount(), 4);
}

TEST_P(DataEntryWindow, SelectorLayouts)
{
    struct Case {
        int kind;
        int cols;
        std::vector<int> widths;
        const char* lastHeading;
        bool z;
    };
    const Case cases[] = {
        {4, 2, {45, 80}, "Y-функция", false},
        {3, 5, {45, 80, 90, 90, 90}, "Х3-аргумент", false},
        {2, 4, {45, 80, 90, 90}, "Х2-аргумент", false},
        {1, 3, {45, 80, 90}, "Х1-аргумент", true},
    };
    form->SpinEdit1->setValue(7);
    ws.ZApplied = true;
    SetCell(0, 1, "changed");
    SetCell(2, 5, "x1 row 5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SelectModel(c.kind);
        const TextGrid& grid = *form->StringGrid1;
        EXPECT_EQ(ws.ModelKind, fitrex::ModelOfNumber(c.kind));
        EXPECT_EQ(grid.ColCount(), c.cols);
        for (std::size_t col = 0; col < c.widths.size(); ++col)
            EXPECT_EQ(grid.ColWidth(static_cast<int>(col)), c.widths[col]);
        EXPECT_EQ(Cell(c.cols - 1, 0), c.lastHeading);
        EXPECT_EQ(Cell(0, 1), "1");
        EXPECT_EQ(Cell(0, 3), "3");
        for (QWidget* w : {static_cast<QWidget*>(form->Label3), static_cast<QWidget*>(form->Edit2),
                           static_cast<QWidget*>(form->SpeedButton6), static_cast<QWidget*>(form->SpeedButton8)})
            EXPECT_EQ(Shown(w), c.z);
        // Rows, cells and the transform flag stay.
        EXPECT_EQ(grid.RowCount(), 8);
        EXPECT_EQ(Cell(2, 5), "x1 row 5");
        EXPECT_TRUE(ws.ZApplied);
    }
}

TEST_P(DataEntryWindow, SwitchingToAutocorrelationHidesX1TextsAndBackShowsThem)
{
    SetCell(2, 1, S("1.5"));
    SelectModel(4);
    EXPECT_EQ(form->StringGrid1->model()->columnCount(), 1);
    EXPECT_EQ(Cell(2, 1), S("1.5"));
    SelectModel(1);
    EXPECT_EQ(form->StringGrid1->model()->data(form->StringGrid1->model()->index(0, 1)).toString().toStdString(),
              S("1.5"));
}

TEST_P(DataEntryWindow, TypedSelectorTextThatMatchesNoModelChangesNothing)
{
    SelectModel(3);
    form->ComboBox1->setEditText(U("Множественная корреляция"));
    EXPECT_EQ(ws.ModelKind, fitrex::Model::MultipleX1X2X3);
    EXPECT_EQ(form->StringGrid1->ColCount(), 5);
    form->ComboBox1->setEditText(U("Автокорреляция (параметр Y)"));
    EXPECT_EQ(ws.ModelKind, fitrex::Model::Autocorrelation);
    EXPECT_EQ(form->StringGrid1->ColCount(), 2);
}

TEST_P(DataEntryWindow, SpinBoxNumbersOnlyTheLastRowAndTheOnePast)
{
    form->SpinEdit1->stepUp();
    form->SpinEdit1->stepUp();
    EXPECT_EQ(ws.Count, 5);
    EXPECT_EQ(form->StringGrid1->RowCount(), 6);
    EXPECT_EQ(Cell(0, 4), "4");
    EXPECT_EQ(Cell(0, 5), "5");
    EXPECT_EQ(Cell(0, 6), "6");

    form->SpinEdit1->setValue(3);
    EXPECT_EQ(form->StringGrid1->RowCount(), 4);
    for (int row = 4; row <= 6; ++row)
        SetCell(0, row, ""); // a fresh table of 3 rows
    form->SpinEdit1->setValue(50);
    EXPECT_EQ(ws.Count, 50);
    EXPECT_EQ(form->StringGrid1->RowCount(), 51);
    EXPECT_EQ(Cell(0, 50), "50");
    EXPECT_EQ(Cell(0, 51), "51");
    for (int row = 4; row <= 49; ++row)
        EXPECT_EQ(Cell(0, row), "") << row;
}

TEST_P(DataEntryWindow, TypedRowCountIsBroughtIntoRange)
{
    struct Case {
        const char* typed;
        int count;
    };
    const Case cases[] = {{"50", 50}, {"5000", 1000}, {"1", 3}, {"-", 3}, {"", 3}, {"12", 12}};
    auto* line = form->SpinEdit1->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form->SpinEdit1->setValue(7);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        for (const char* p = c.typed; *p; ++p)
            Type(line, QChar(*p));
        EXPECT_EQ(ws.Count, c.count);
        EXPECT_EQ(form->StringGrid1->RowCount(), c.count + 1);
        form->SpinEdit1->interpretText();
        EXPECT_EQ(form->SpinEdit1->text(), QString::number(c.count));
    }
}

TEST_P(DataEntryWindow, SpinBoxKeepsItsRange)
{
    form->SpinEdit1->setValue(5000);
    EXPECT_EQ(form->SpinEdit1->value(), 1000);
    EXPECT_EQ(ws.Count, 1000);
    form->SpinEdit1->setValue(1);
    EXPECT_EQ(form->SpinEdit1->value(), 3);
    EXPECT_EQ(ws.Count, 3);
}

TEST_P(DataEntryWindow, TypedSeparatorBecomesTheLocalesInCellsAndEditBoxes)
{
    const QChar wrong = sep() == ',' ? '.' : ',';
    const std::string expected = std::string("1") + sep() + "5";
    TextGrid* grid = form->StringGrid1;
    grid->SetCurrentCell(1, 1);
    grid->setFocus();
    Type(grid, '1');
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    Type(editor, wrong);
    Type(editor, '5');
    grid->CommitEdit();
    EXPECT_EQ(Cell(1, 1), expected);

    // The separator as the very first key of a cell, before its editor exists.
    grid->SetCurrentCell(1, 2);
    grid->setFocus();
    Type(grid, wrong);
    grid->CommitEdit();
    EXPECT_EQ(Cell(1, 2), std::string(1, sep()));

    form->Edit2->clear();
    for (QChar c : {QChar('7'), wrong, QChar('2')})
        Type(form->Edit2, c);
    EXPECT_EQ(form->Edit2->text().toStdString(), std::string("7") + sep() + "2");
    form->Edit1->clear();
    Type(form->Edit1, wrong);
    EXPECT_EQ(form->Edit1->text().toStdString(), std::string(1, sep()));
}

TEST_P(DataEntryWindow, ZTransformAndUndoThroughTheButtons)
{
    SetCell(1, 1, S("2.473"));
    SetCell(1, 2, "10");
    SetCell(1, 3, S("-0.5"));
    Click(form->SpeedButton6);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(ws.ZApplied);
    EXPECT_EQ(ws.ZValue, 100.0);
    EXPECT_EQ(Cell(1, 1), S("97.527"));
    EXPECT_EQ(Cell(1, 2), "90");
    EXPECT_EQ(Cell(1, 3), S("100.5"));
    Click(form->SpeedButton8);
    EXPECT_FALSE(ws.ZApplied);
    EXPECT_EQ(Cell(1, 1), S("2.473"));
    EXPECT_EQ(Cell(1, 3), S("-0.5"));
}

TEST_P(DataEntryWindow, UndoRightAfterStartWritesZeros)
{
    Click(form->SpeedButton8);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Cell(1, row), "0");
}

TEST_P(DataEntryWindow, BadYCellStopsTheTransformWithTheErrorBox)
{
    SetCell(1, 1, "4");
    SetCell(1, 2, "x");
    SetCell(1, 3, "6");
    Click(form->SpeedButton6);
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"'x' is not a valid floating point value"}));
    EXPECT_EQ(Cell(1, 1), "96");
    EXPECT_EQ(Cell(1, 3), "6");
    EXPECT_FALSE(ws.ZApplied);
}

TEST_P(DataEntryWindow, NameChangeClearsTheTransformFlag)
{
    ws.ZApplied = true;
    Type(form->Edit1, 'a');
    EXPECT_FALSE(ws.ZApplied);
}

TEST_P(DataEntryWindow, ClearKeepsHeadingsRowNumbersNameCountAndZ)
{
    SelectModel(3);
    form->SpinEdit1->setValue(4);
    for (int col = 1; col <= 4; ++col)
        SetCell(col, 4, "1");
    form->Edit2->setText(U("5"));
    Click(form->SpeedButton3);
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(Cell(col, 4), "");
    EXPECT_EQ(Cell(0, 4), "4");
    EXPECT_EQ(Cell(4, 0), "Х3-аргумент");
    EXPECT_EQ(form->Edit1->text(), U("Массив_01"));
    EXPECT_EQ(form->Edit2->text(), U("5"));
    EXPECT_EQ(ws.Count, 4);
}

TEST_P(DataEntryWindow, ExampleForEachModel)
{
    struct Case {
        int kind;
        int count;
        int cols;
        std::vector<std::tuple<int, int, const char*>> cells; // col, row, text with "."
    };
    const Case cases[] = {
        {1, 9, 3, {{1, 1, "   2.473"}, {2, 9, "9"}, {1, 9, " 135.026"}, {0, 9, "9"}, {0, 5, "5"}}},
        {2, 9, 4, {{1, 1, "   1.649"}, {3, 2, "  15.586"}, {1, 9, "  90.017"}, {2, 4, "4"}}},
        {3, 9, 5, {{3, 9, "  14.000"}, {4, 2, "   1.414"}, {4, 9, "   3.000"}, {1, 5, "  12.182"}}},
        {4, 50, 2, {{1, 1, "  20.008"}, {1, 31, "   1.000"}, {1, 50, "   1.671"}, {0, 50, "50"}, {0, 30, "30"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SelectModel(c.kind);
        form->Edit1->setText(U("Массив_01"));
        ws.ZApplied = true;
        Click(form->SpeedButton7);
        EXPECT_TRUE(ui.errors.empty());
        EXPECT_EQ(form->Edit1->text(), U("Массив_01"));
        EXPECT_FALSE(ws.ZApplied);
        EXPECT_EQ(form->SpinEdit1->value(), c.count);
        EXPECT_EQ(ws.Count, c.count);
        EXPECT_EQ(form->StringGrid1->RowCount(), c.count + 1);
        EXPECT_EQ(form->StringGrid1->ColCount(), c.cols);
        EXPECT_EQ(ws.ModelKind, fitrex::ModelOfNumber(c.kind));
        EXPECT_EQ(form->ComboBox1->currentText().toStdString(), ModelTexts[static_cast<std::size_t>(c.kind - 1)]);
        for (auto [col, row, text] : c.cells)
            EXPECT_EQ(Cell(col, row), S(text)) << col << "," << row;
    }
}

// Qt reports no change when a control is set to the value it has; the example's count and name
// take effect all the same.
TEST_P(DataEntryWindow, ExampleSetsCountRowsAndFlagAlsoWhenTheControlsShowThemAlready)
{
    Click(form->SpeedButton7);
    ASSERT_EQ(form->SpinEdit1->value(), 9);
    ws.Count = 4; // as something other than the spin box left it
    form->StringGrid1->SetRowCount(5);
    ws.ZApplied = true;
    Click(form->SpeedButton7);
    EXPECT_EQ(ws.Count, 9);
    EXPECT_EQ(form->StringGrid1->RowCount(), 10);
    EXPECT_EQ(Cell(0, 10), "10");
    EXPECT_FALSE(ws.ZApplied);
}

// ---------------------------------------------------------------- the run

class DataEntryRun : public DataEntryWindow {
protected:
    DataEntryRun()
    {
        results.setWindowTitle(QStringLiteral("results"));
        form->ResultsWindow = &results;
        ui.onModal = [this](QDialog& d) {
            resultsShownWithCorrR1 = ws.CorrR[1];
            EXPECT_TRUE(d.isVisible());
            return 0;
        };
    }
    QDialog results;
    double resultsShownWithCorrR1 = -1;
};

TEST_P(DataEntryRun, ExampleRunOpensTheResultsWindowOnTheNewResults)
{
    Click(form->SpeedButton7);
    Click(form->SpeedButton1);
    ASSERT_EQ(ui.modalWindows, (std::vector<QDialog*>{&results}));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ws.ArrayName, "Массив_01");
    EXPECT_EQ(ws.Y[9], 135.026);
    EXPECT_NE(resultsShownWithCorrR1, 0.0);
    EXPECT_EQ(resultsShownWithCorrR1, ws.CorrR[1]);
    EXPECT_EQ(ws.MinX[21], 1.0);
}

TEST_P(DataEntryRun, AutocorrelationExampleRun)
{
    SelectModel(4);
    Click(form->SpeedButton7);
    Click(form->SpeedButton1);
    ASSERT_EQ(ui.modalWindows.size(), 1u);
    EXPECT_EQ(ws.CorrR[1], 1.0);
    EXPECT_EQ(ws.PlotXmax, 46.0);
}

TEST_P(DataEntryRun, NonNumberCellShowsTheConversionErrorAndNoResults)
{
    Click(form->SpeedButton7);
    SetCell(2, 4, "4a");
    Click(form->SpeedButton1);
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"'4a' is not a valid floating point value"}));
    EXPECT_TRUE(ui.modalWindows.empty());
    EXPECT_EQ(ws.Y[4], 11.084); // converted before the bad cell
}

TEST_P(DataEntryRun, IncompleteTableShowsTheWarningAndNoResults)
{
    SetCell(1, 1, "1");
    Click(form->SpeedButton1);
    EXPECT_EQ(ui.messages, (std::vector<FakeUiServices::Message>{
                               {fitrex::MessageKind::Warning, "Имеются не заполненные ячейки X1 !",
                                fitrex::MessageButton::Ok}}));
    EXPECT_TRUE(ui.modalWindows.empty());

    ui.Clear();
    Click(form->SpeedButton7);
    form->Edit1->clear();
    Click(form->SpeedButton1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Задайте имя массива !");
    EXPECT_TRUE(ui.modalWindows.empty());
}

TEST_P(DataEntryRun, UnknownSelectorTextOpensTheOldResults)
{
    Click(form->SpeedButton7);
    ws.CorrR[1] = 0.25;
    form->ComboBox1->setEditText(U("Регрессия"));
    Click(form->SpeedButton1);
    ASSERT_EQ(ui.modalWindows.size(), 1u);
    EXPECT_EQ(resultsShownWithCorrR1, 0.25);
    EXPECT_EQ(ws.Y[1], 2.473); // the table was still copied
}

TEST_P(DataEntryRun, CellBeingEditedIsTakenByTheRun)
{
    Click(form->SpeedButton7);
    TextGrid* grid = form->StringGrid1;
    grid->SetCurrentCell(1, 2);
    grid->setFocus();
    Type(grid, '7');
    ASSERT_TRUE(grid->IsEditing());
    Click(form->SpeedButton1);
    EXPECT_EQ(ws.Y[2], 7.0);
}

TEST_P(DataEntryRun, WithoutAResultsWindowNothingOpens)
{
    form->ResultsWindow = nullptr;
    Click(form->SpeedButton7);
    Click(form->SpeedButton1);
    EXPECT_TRUE(ui.modalWindows.empty());
    EXPECT_NE(ws.CorrR[1], 0.0);
}

TEST_P(DataEntryWindow, ExitClosesTheWindow)
{
    ASSERT_TRUE(form->isVisible());
    Click(form->SpeedButton5);
    EXPECT_FALSE(form->isVisible());
}

// Every model's text shows whole in the selector: it starts as far from the border as the name
// box's text from its own (both begin with a capital's stem, whose first dark pixel is measured
// from the widget's left edge), and it ends with room to spare before the arrow.
TEST_P(DataEntryWindow, SelectorShowsEachModelTextWhole)
{
    const auto firstTextColumn = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
                if (image.pixelColor(x, y).lightness() < 60)
                    return x;
        return -1;
    };
    const int name = firstTextColumn(form->Edit1);
    ASSERT_GT(name, 0);
    QLineEdit* line = form->ComboBox1->lineEdit();
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        SelectModel(kind);
        EXPECT_NEAR(firstTextColumn(form->ComboBox1), name, 1);
        // A line edit keeps 2 pixels inside each side of its contents and one for the cursor.
        EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()) + 8, line->contentsRect().width() - 5);
    }
}

// ---------------------------------------------------------------- desktop habits

class DataEntryHabits : public DataEntryWindow {
protected:
    DataEntryHabits()
    {
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Cells of columns 0..4, rows 0..lastRow, and the count: what a refused paste must not touch.
    std::vector<std::string> Snapshot(int lastRow) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row <= lastRow; ++row)
            for (int col = 0; col <= 4; ++col)
                texts.push_back(Cell(col, row));
        texts.push_back(std::to_string(ws.Count) + " " + std::to_string(form->StringGrid1->RowCount()));
        return texts;
    }
    static void SetClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }
    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
};

// From the table's last cell Tab goes on to the buttons below it, so "Выполнить расчет" is two
// Tabs further and Enter runs it; Shift+Tab from the first cell goes back to the Z buttons.
TEST_P(DataEntryHabits, TabLeavesTheTableAndEnterRunsTheCalculation)
{
    QDialog results;
    form->ResultsWindow = &results;
    Click(form->SpeedButton7);
    form->StringGrid1->SetCurrentCell(2, 9);
    form->StringGrid1->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form->SpeedButton2);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), form->SpeedButton1);
    Key(Qt::Key_Return);
    EXPECT_EQ(ui.modalWindows, std::vector<QDialog*>{&results});
    EXPECT_EQ(ws.Y[9], 135.026);

    form->StringGrid1->SetCurrentCell(1, 1);
    form->StringGrid1->setFocus();
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), form->SpeedButton8);
    form->StringGrid1->SetCurrentCell(1, 5);
    form->StringGrid1->setFocus();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Focused(), form->SpeedButton2);
}

// Enter and Return press the focused button as Space does.
TEST_P(DataEntryHabits, EnterPressesTheFocusedButton)
{
    form->SpeedButton7->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(ws.Count, 9);
    EXPECT_EQ(Cell(1, 9), S(" 135.026"));
    form->SpeedButton6->setFocus();
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(ws.ZApplied);
    EXPECT_EQ(Cell(1, 1), S("97.527"));
    form->SpeedButton3->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(Cell(1, 1), "");
    form->SpeedButton5->setFocus();
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui.errors.empty());
}

TEST_P(DataEntryHabits, DeleteEmptiesTheSelectedCellsButNotTheRowNumbers)
{
    Click(form->SpeedButton7);
    form->StringGrid1->SelectRange({1, 2, 2, 3});
    form->StringGrid1->setFocus();
    Key(Qt::Key_Delete);
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Cell(2, 3), "");
    EXPECT_EQ(Cell(0, 2), "2");
    EXPECT_EQ(Cell(1, 1), S("   2.473"));
    EXPECT_EQ(Cell(1, 4), S("  11.084"));
    form->StringGrid1->SetCurrentCell(2, 4);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Cell(2, 4), "");
    EXPECT_FALSE(form->StringGrid1->IsEditing());
}

TEST_P(DataEntryHabits, CopyGivesTheSelectedCellsAsTabSeparatedLines)
{
    Click(form->SpeedButton7);
    form->StringGrid1->SelectRange({1, 1, 2, 3});
    form->StringGrid1->setFocus();
    SetClipboard("old");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), S("2.473\t1\n4.077\t2\n6.723\t3\n"));
}

// A block copied from a spreadsheet of the other locale (a point table into a comma locale, a
// comma table into a point one): tabs, CR LF, the other decimal mark. The table grows to hold
// it, its rows are numbered, and it runs to exactly the results of the same values typed.
TEST_P(DataEntryHabits, PastedSpreadsheetBlockRunsLikeTheSameValuesTyped)
{
    const char other = sep() == ',' ? '.' : ',';
    std::vector<std::pair<std::string, std::string>> rows; // Y, X1 as the spreadsheet shows them
    std::string block;
    for (int i = 1; i <= 30; ++i) {
        const int year = 1990 + i;
        const int cents = 150000 + 1250 * i + (i * 37 % 11) * 25; // a rising series with noise
        std::string y = std::to_string(cents / 100) + other + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
        rows.emplace_back(y, std::to_string(year));
        block += y + "\t" + std::to_string(year) + "\r\n";
    }

    SetClipboard(block);
    form->StringGrid1->SetCurrentCell(1, 1);
    form->StringGrid1->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form->SpinEdit1->value(), 30);
    EXPECT_EQ(ws.Count, 30);
    EXPECT_EQ(form->StringGrid1->RowCount(), 31);
    for (int row = 1; row <= 30; ++row) {
        EXPECT_EQ(Cell(0, row), std::to_string(row));
        std::string y = rows[row - 1].first;
        std::replace(y.begin(), y.end(), other, sep());
        EXPECT_EQ(Cell(1, row), y);
        EXPECT_EQ(Cell(2, row), rows[row - 1].second);
    }
    EXPECT_EQ(form->StringGrid1->SelectedRange(), (fitrex::CellRange{1, 1, 2, 30}));
    Click(form->SpeedButton1);
    ASSERT_TRUE(ui.errors.empty());
    ASSERT_TRUE(ui.messages.empty());

    // The same values typed into a fresh window, the other decimal mark mapped by the key filter.
    FakeUiServices typingUi;
    TWorkspace typed;
    TForm1 typing(typingUi, typed, fitrex::LocaleSettings{sep(), "dd.MM.yyyy"}, InstantClock());
    typing.show();
    typing.SpinEdit1->setValue(30);
    for (int row = 1; row <= 30; ++row) {
        for (int col = 1; col <= 2; ++col) {
            typing.StringGrid1->SetCurrentCell(col, row);
            typing.StringGrid1->setFocus();
            const std::string& text = col == 1 ? rows[row - 1].first : rows[row - 1].second;
            Type(typing.StringGrid1, QChar(text[0]));
            auto* editor = typing.StringGrid1->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            for (std::size_t i = 1; i < text.size(); ++i)
                Type(editor, QChar(text[i]));
            typing.StringGrid1->CommitEdit();
            // The closed editor goes only when the event loop deletes it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    typing.SpeedButton1->click();
    ASSERT_TRUE(typingUi.errors.empty());
    EXPECT_EQ(typed.Y, ws.Y);
    EXPECT_EQ(typed.X1, ws.X1);
    EXPECT_NE(ws.CorrR[1], 0.0);
    EXPECT_TRUE(typed == ws) << "every result of the run is the same";
}

// A block that does not fit the model's columns or the 1000 rows is refused with a message,
// and the table, the count and the row numbers stay as they were.
TEST_P(DataEntryHabits, BlockThatDoesNotFitIsRefusedChangingNothing)
{
    struct Case {
        const char* name;
        int model;
        int rowCount;
        int col, row;
        std::string block;
        const char* refusal;
    };
    std::string rows30;
    for (int i = 1; i <= 30; ++i)
        rows30 += std::to_string(i) + "\n";
    const Case cases[] = {
        {"three columns into pair regression", 1, 3, 1, 1, "1,5\t2\t3\n4\t5\t6\n",
         "Блок из буфера обмена не помещается в таблицу: столбцов в блоке — 3, а от текущей ячейки до "
         "последнего столбца таблицы — 2. Ничего не вставлено."},
        {"two columns into autocorrelation", 4, 3, 1, 2, "1;2\n",
         "Блок из буфера обмена не помещается в таблицу: столбцов в блоке — 2, а от текущей ячейки до "
         "последнего столбца таблицы — 1. Ничего не вставлено."},
        {"30 rows from row 990", 1, 1000, 1, 990, rows30,
         "Блок из буфера обмена не помещается в таблицу: строк в блоке — 30, а от текущей ячейки до "
         "строки 1000 — 11. Ничего не вставлено."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        SelectModel(c.model);
        Click(form->SpeedButton7);
        form->SpinEdit1->setValue(c.rowCount);
        const std::vector<std::string> before = Snapshot(1000);
        SetClipboard(c.block);
        form->StringGrid1->SetCurrentCell(c.col, c.row);
        form->StringGrid1->setFocus();
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(ui.messages, (std::vector<FakeUiServices::Message>{
                                   {fitrex::MessageKind::Warning, c.refusal, fitrex::MessageButton::Ok}}));
        EXPECT_TRUE(Snapshot(1000) == before);
    }
}

TEST_P(DataEntryHabits, PasteAtTheCurrentCellIntoOneColumnKeepsTheOthers)
{
    Click(form->SpeedButton7);
    SetClipboard("7.5\n8,25\n");
    form->StringGrid1->SetCurrentCell(2, 8);
    form->StringGrid1->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ws.Count, 9) << "the block fits: the table does not grow";
    EXPECT_EQ(Cell(2, 8), S("7.5"));
    EXPECT_EQ(Cell(2, 9), S("8.25"));
    EXPECT_EQ(Cell(1, 8), S("  81.897"));
    EXPECT_EQ(Cell(2, 7), "7");

    SetClipboard("1\n2\n3\n");
    form->StringGrid1->SetCurrentCell(1, 9);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ws.Count, 11);
    EXPECT_EQ(Cell(0, 10), "10");
    EXPECT_EQ(Cell(0, 11), "11");
    EXPECT_EQ(Cell(1, 11), "3");
    EXPECT_TRUE(ui.messages.empty());
}

// ---------------------------------------------------------------- spreadsheet habits

class DataEntrySpreadsheetHabits : public DataEntryHabits {
protected:
    DataEntrySpreadsheetHabits()
    {
        form->ResultsWindow = &results;
        ui.onModal = [this](QDialog&) {
            ++resultsOpened;
            return 0;
        };
    }
    // The editor of the cell being edited (the focused widget then).
    static QLineEdit* Editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Types a text into the table's current cell as a user does: the first key opens the editor.
    void TypeIntoCell(const std::string& text)
    {
        TextGrid* grid = form->StringGrid1;
        Type(grid, QChar(text[0]));
        ASSERT_NE(Editor(), nullptr);
        for (std::size_t i = 1; i < text.size(); ++i)
            Type(Editor(), QChar(text[i]));
    }
    // A table of `rows` rows whose Y is 2 + 3i with a wobble and whose X1 is i, as typed.
    void FillTable(int rows)
    {
        form->ApplyRowCount(rows);
        for (int i = 1; i <= rows; ++i) {
            SetCell(0, i, std::to_string(i));
            SetCell(1, i, S((std::to_string(2 + 3 * i) + "." + std::to_string(i % 10)).c_str()));
            SetCell(2, i, std::to_string(i));
        }
        form->StringGrid1->Refresh();
    }
    // The mean of the Y values the test put into rows first..last, computed here.
    static long double MeanOf(const std::vector<double>& values)
    {
        long double sum = 0;
        for (double v : values)
            sum += v;
        return sum / values.size();
    }
    bool CellInView(int col, int row) const
    {
        const TextGrid& grid = *form->StringGrid1;
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, col - 1));
        return grid.viewport()->rect().contains(cell);
    }
    void ExpectCurrentCell(int col, int row) const
    {
        const TextGrid& grid = *form->StringGrid1;
        EXPECT_EQ(grid.Col(), col);
        EXPECT_EQ(grid.Row(), row);
        EXPECT_EQ(grid.SelectedRange(), (fitrex::CellRange{col, row, col, row}));
        EXPECT_TRUE(CellInView(col, row)) << "the cell is scrolled into view";
        EXPECT_EQ(QApplication::focusWidget(), form->StringGrid1);
    }

    QDialog results;
    int resultsOpened = 0;
};

// Typing 5 Enter 6 Enter 7 Enter fills three rows of the column, as in a spreadsheet; the last
// Enter stays in the last row and the table does not grow. The typed separator is the
// locale's, and the run takes the typed values.
TEST_P(DataEntrySpreadsheetHabits, EnterGoesDownTheColumn)
{
    TextGrid* grid = form->StringGrid1;
    grid->SetCurrentCell(1, 1);
    grid->setFocus();
    for (const char* typed : {"5", "6.5", "7"}) {
        TypeIntoCell(typed);
        QTest::keyClick(Editor(), Qt::Key_Return);
        EXPECT_FALSE(grid->IsEditing());
    }
    EXPECT_EQ(Cell(1, 1), "5");
    EXPECT_EQ(Cell(1, 2), S("6.5"));
    EXPECT_EQ(Cell(1, 3), "7");
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(ws.Count, 3);
    EXPECT_EQ(grid->RowCount(), 4);

    // Shift+Enter goes back up; the X1 column is typed from the top the same way.
    Key(Qt::Key_Return, Qt::ShiftModifier);
    Key(Qt::Key_Return, Qt::ShiftModifier);
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 1);
    grid->SetCurrentCell(2, 1);
    for (const char* typed : {"1", "2", "3"}) {
        TypeIntoCell(typed);
        Key(Qt::Key_Enter, Qt::KeypadModifier);
    }
    Click(form->SpeedButton1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(resultsOpened, 1);
    EXPECT_EQ(ws.Y[1], 5.0);
    EXPECT_EQ(ws.Y[2], 6.5);
    EXPECT_EQ(ws.Y[3], 7.0);
    EXPECT_EQ(ws.X1[3], 3.0);
}

// After 1000 rows, a block of 5 pasted at row 1 asks once whether the row count is to become 5.
// "Да" makes it so and the run uses the 5 pasted rows alone; "Нет" keeps 1000 rows, and the run
// uses the 5 pasted ones and the 995 below them.
TEST_P(DataEntrySpreadsheetHabits, ShortPasteAtTheFirstRowAsksAboutTheRowCount)
{
    const char* const pasted[] = {"10.5", "12.25", "13", "15.75", "16.5"};
    std::string block;
    for (int i = 0; i < 5; ++i)
        block += std::string(pasted[i]) + "\t" + std::to_string(i + 1) + "\n";
    const std::string question = "Строк во вставленном блоке — 5, а в таблице — 1000. Сделать количество данных равным 5? "
                                 "Строки ниже блока тогда не войдут в расчет.";
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Да" : "Нет");
        ui.Clear();
        FillTable(1000);
        SetClipboard(block);
        form->StringGrid1->SetCurrentCell(1, 1);
        form->StringGrid1->setFocus();
        ui.questionAnswers = {yes};
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(ui.questions, std::vector<std::string>{question});
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(Cell(1, 5), S("16.5"));
        EXPECT_EQ(form->SpinEdit1->value(), yes ? 5 : 1000);
        EXPECT_EQ(form->StringGrid1->RowCount(), yes ? 6 : 1001);
        EXPECT_EQ(form->StringGrid1->SelectedRange(), (fitrex::CellRange{1, 1, 2, 5}));

        Click(form->SpeedButton1);
        ASSERT_TRUE(ui.errors.empty());
        EXPECT_EQ(ws.Count, yes ? 5 : 1000);
        std::vector<double> used;
        for (int i = 0; i < 5; ++i)
            used.push_back(std::stod(pasted[i]));
        for (int i = 6; !yes && i <= 1000; ++i)
            used.push_back(2 + 3 * i + (i % 10) / 10.0);
        // The engine's mean of Y is that of the rows it was given.
        EXPECT_NEAR(ws.MeanY[1], static_cast<double>(MeanOf(used)), 1e-9 * static_cast<double>(MeanOf(used)));
    }
}

// The question comes only where an old table would go on below a new one: not for a paste
// below the first row, not for a block as long as the table or longer, and not for a block
// shorter than the smallest table (the row count cannot go below 3).
TEST_P(DataEntrySpreadsheetHabits, OtherPastesAskNothing)
{
    struct Case {
        const char* what;
        int col, row;
        int blockRows;
        int countAfter;
    };
    const Case cases[] = {
        {"at row 2", 1, 2, 5, 20},
        {"into X1 at row 3", 2, 3, 4, 20},
        {"as long as the table", 1, 1, 20, 20},
        {"longer than the table", 1, 1, 25, 25},
        {"two rows at row 1", 1, 1, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        FillTable(20);
        std::string block;
        for (int i = 1; i <= c.blockRows; ++i)
            block += std::to_string(100 + i) + "\n";
        SetClipboard(block);
        form->StringGrid1->SetCurrentCell(c.col, c.row);
        form->StringGrid1->setFocus();
        ui.questionAnswers = {true};
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_EQ(form->SpinEdit1->value(), c.countAfter);
        EXPECT_EQ(Cell(c.col, c.row), "101");
    }
}

// Ctrl+V in an open cell editor: one copied cell goes into the editor as text (trimmed, with the
// locale's separator, at the cursor); a block ends the edit and is pasted from that cell, so
// that the run finds every cell filled.
TEST_P(DataEntrySpreadsheetHabits, CtrlVInAnOpenEditor)
{
    const char other = sep() == ',' ? '.' : ',';
    TextGrid* grid = form->StringGrid1;
    grid->SetCurrentCell(1, 2);
    grid->setFocus();
    TypeIntoCell("1");
    SetClipboard(std::string(" 2") + other + "5\r\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(Editor()->text().toStdString(), S("12.5"));
    // An empty clipboard leaves the editor as it is.
    SetClipboard("");
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(Editor()->text().toStdString(), S("12.5"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Cell(1, 2), S("12.5"));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(ui.messages.empty());

    // The block, typed into a cell's editor: 11 1 / 12 2 / 13 3.
    grid->SetCurrentCell(1, 1);
    TypeIntoCell("9");
    SetClipboard("11\t1\n12\t2\n13\t3\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(grid->IsEditing());
    const std::pair<const char*, const char*> rows[] = {{"11", "1"}, {"12", "2"}, {"13", "3"}};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Cell(1, row), rows[row - 1].first);
        EXPECT_EQ(Cell(2, row), rows[row - 1].second);
    }
    EXPECT_EQ(grid->SelectedRange(), (fitrex::CellRange{1, 1, 2, 3}));
    // A block that does not fit is refused as outside an editor; the typed text is kept.
    grid->SetCurrentCell(2, 2);
    TypeIntoCell("7");
    SetClipboard("1\t2\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, fitrex::MessageKind::Warning);
    EXPECT_EQ(Cell(2, 2), "7");
    SetCell(2, 2, "2");

    Click(form->SpeedButton1);
    EXPECT_EQ(ui.messages.size(), 1u) << "no empty cell";
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(resultsOpened, 1);
    EXPECT_EQ(ws.Y[3], 13.0);
    EXPECT_EQ(ws.X1[3], 3.0);
}

// After each message about a cell of the table — the conversion message of the run, of the
// saving and of the Z transform, and the empty-cell warning of the run and of the saving — that
// cell is the current one, selected alone, scrolled into view and with the focus; the message
// stands exactly as before.
TEST_P(DataEntrySpreadsheetHabits, OffendingCellIsCurrentAfterItsMessage)
{
    struct Case {
        const char* what;
        int col, row;
        const char* text; // put into the cell; empty: the cell is emptied
        QPushButton* TForm1::*button;
        std::string error;   // the error box, or
        std::string warning; // the warning box
    };
    const Case cases[] = {
        {"run, X1 not a number", 2, 700, "abc", &TForm1::SpeedButton1, "'abc' is not a valid floating point value", ""},
        {"run, Y not a number", 1, 998, "1,2,3", &TForm1::SpeedButton1, "'1,2,3' is not a valid floating point value", ""},
        {"run, empty X1", 2, 850, "", &TForm1::SpeedButton1, "", "Имеются не заполненные ячейки X1 !"},
        {"save, Y not a number", 1, 40, "4a", &TForm1::SpeedButton2, "'4a' is not a valid floating point value", ""},
        {"save, empty Y", 1, 612, "", &TForm1::SpeedButton2, "", "Имеются не заполненные ячейки Y !"},
        {"Z transform, Y not a number", 1, 505, "x", &TForm1::SpeedButton6, "'x' is not a valid floating point value", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        FillTable(1000);
        SetCell(c.col, c.row, c.text);
        form->StringGrid1->SetCurrentCell(1, 1);
        form->StringGrid1->scrollToTop();
        ASSERT_FALSE(CellInView(c.col, c.row));
        (form.get()->*c.button)->setFocus();
        Click(form.get()->*c.button);
        EXPECT_EQ(ui.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        if (c.warning.empty()) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(ui.messages, (std::vector<FakeUiServices::Message>{
                                       {fitrex::MessageKind::Warning, c.warning, fitrex::MessageButton::Ok}}));
        }
        EXPECT_EQ(resultsOpened, 0);
        EXPECT_TRUE(ui.saveRequests.empty());
        ExpectCurrentCell(c.col, c.row);
    }
    // A run that passes moves nothing.
    ui.Clear();
    FillTable(1000);
    form->StringGrid1->SetCurrentCell(2, 3);
    Click(form->SpeedButton1);
    EXPECT_EQ(resultsOpened, 1);
    EXPECT_EQ(form->StringGrid1->Row(), 3);
}

INSTANTIATE_TEST_SUITE_P(Separators, DataEntryWindow, ::testing::Values(',', '.'), SeparatorName);
INSTANTIATE_TEST_SUITE_P(Separators, DataEntryHabits, ::testing::Values(',', '.'), SeparatorName);
INSTANTIATE_TEST_SUITE_P(Separators, DataEntryRun, ::testing::Values(',', '.'), SeparatorName);
INSTANTIATE_TEST_SUITE_P(Separators, DataEntrySpreadsheetHabits, ::testing::Values(',', '.'), SeparatorName);

} // namespace
