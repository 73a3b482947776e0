// The results window over a workspace the test fills: layouts per model in the grid, labels,
// the check box across openings, the selection's clicks and keyboard moves, the plot request
// (refusal and acceptance), "Закрыть" and Escape, the opening steps running once per opening,
// the keyboard, the scroll position at each opening and the clipboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "model/ModelKinds.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/PythonCsv.h"
#include "tests/support/Separators.h"
#include "windows/TextGrid.h"
#include "windows/Unit2.h"

namespace {

using fitrex::FakeUiServices;
using fitrex::MessageButton;
using fitrex::MessageKind;
using fitrex::TextGrid;
using fitrex::test::WithSeparator;

std::string Text(const QLabel* label) { return label->text().toStdString(); }

void FillRegression(TWorkspace& ws)
{
    ws.ModelKind = fitrex::Model::PairRegression;
    ws.Count = 9;
    for (int k = 1; k <= 21; ++k) {
        ws.CorrR[k] = 0.99 - k * 0.01;
        ws.ErrG[k] = 0.25 * k;
        ws.CoefA[k] = 10.0 + k;
        ws.CoefB[k] = -1.0 * k;
        ws.CoefC[k] = 0.0;
        ws.CoefD[k] = 0.0;
        ws.MeanX[k] = 5.0;
        ws.StdDevX[k] = 2.5;
        ws.MeanY[k] = 37.5;
        ws.StdDevY[k] = 44.0;
    }
}

void FillMultiple(TWorkspace& ws, int model)
{
    ws.ModelKind = fitrex::ModelOfNumber(model);
    ws.CorrR[1] = 0.875;
    ws.ErrG[1] = 1.5;
    ws.CoefA[1] = 2.0;
    ws.CoefB[1] = 3.0;
    ws.CoefC[1] = 4.0;
    ws.CoefD[1] = 5.0;
}

void FillAutocorrelation(TWorkspace& ws, int count)
{
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = count;
    for (int k = 1; k <= count - 4; ++k) {
        ws.CorrR[k] = k == 1 ? 1.0 : (k % 2 == 0 ? -0.5 : 0.25);
        ws.ErrG[k] = 0.125;
    }
}

class ResultsWindowTest : public ::testing::TestWithParam<char> {
protected:
    // The workspace's separator is the parameter, as the data entry window sets it at start-up.
    ResultsWindowTest() : ws_(WithDecimalComma(GetParam() == ',')), form_(ui_, ws_) {}

    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }

    // Opens the window as the calculation run does, runs `inside` while it is shown.
    template <class F>
    void Open(F inside)
    {
        ui_.onModal = [&](QDialog& dialog) {
            if (&dialog == &form_) {
                QApplication::processEvents();
                inside();
            } else if (onPlot_) {
                onPlot_(dialog);
            }
            return 0;
        };
        ui_.ShowModal(form_);
    }
    void Open() { Open([] {}); }

    void ClickCell(int col, int row)
    {
        TextGrid* grid = form_.StringGrid1;
        const QRect rect = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    static TWorkspace WithDecimalComma(bool comma)
    {
        TWorkspace ws;
        ws.DecimalComma = comma;
        return ws;
    }

    FakeUiServices ui_;
    TWorkspace ws_;
    TForm2 form_;
    std::function<void(QDialog&)> onPlot_;
};

TEST_P(ResultsWindowTest, WindowFrame)
{
    EXPECT_EQ(form_.windowTitle().toStdString(), "  Просмотр результатов расчета");
    EXPECT_EQ(form_.size(), QSize(632, 406));
    EXPECT_EQ(form_.minimumSize(), form_.maximumSize());
    EXPECT_FALSE(form_.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form_.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form_.SpeedButton2->text().toStdString(), "График");
    EXPECT_EQ(form_.SpeedButton3->text().toStdString(), "Сохранить");
    EXPECT_EQ(form_.SpeedButton1->text().toStdString(), "Закрыть");
    EXPECT_EQ(form_.CheckBox1->text().toStdString(), "Доверительные границы");
    EXPECT_TRUE(form_.CheckBox1->isChecked());
    EXPECT_TRUE(form_.Label1->font().bold());
    EXPECT_EQ(form_.Label1->font().pixelSize(), 20);
    EXPECT_EQ(form_.Label1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(form_.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form_.StringGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
}

// Per model: the grid shows the builder's texts, its widths, the labels and which controls show.
TEST_P(ResultsWindowTest, LayoutPerModel)
{
    struct Case {
        int model;
        int rows;
        std::string label1;
        std::string label2;
        bool plotShown, plotEnabled, boundsShown;
        struct CellText {
            int col, row;
            std::string text;
        } cells[3];
        int widths[3]; // of columns 0, 1, 2
    };
    const Case cases[] = {
        {1, 22, "Выделите нужную формулу курсором", "Регрессионные модели", true, true, true,
         {{0, 2, "№2   y=1/(A+B*x)"}, {1, 2, " 0.970"}, {2, 2, "        0.5000000000"}},
         {230, 110, 140}},
        {2, 2, " Y = A + B*X1 + C*X2                 ", "Множественная корреляция Y=F(X1,X2)",
         false, true, false,
         {{0, 0, "Коэф.коррел. r"}, {0, 1, " 0.875"}, {5, 1, ""}}, {110, 140, 150}},
        {3, 2, " Y = A + B*X1 + C*X2 + D*X3          ", "Множественная корреляция Y=F(X1,X2,X3)",
         false, false, false,
         {{5, 0, "Коэф. D"}, {5, 1, "        5.0000000000"}, {6, 1, ""}}, {110, 140, 150}},
        {4, 6, std::string(37, ' '), "Автокорреляция (параметр Y)", true, true, true,
         {{0, 2, "   2"}, {1, 2, "-0.500"}, {2, 2, "0.1250"}}, {50, 150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        // Each model's run follows a regression run, whose values stay in the workspace.
        FillRegression(ws_);
        if (c.model == 2 || c.model == 3)
            FillMultiple(ws_, c.model);
        if (c.model == 4)
            FillAutocorrelation(ws_, 9);
        Open([&] {
            EXPECT_EQ(form_.StringGrid1->RowCount(), c.rows);
            EXPECT_EQ(form_.StringGrid1->ColCount(), 11);
            for (const auto& cell : c.cells)
                // Headings are texts; only the numbers of data rows carry the separator.
                EXPECT_EQ(form_.StringGrid1->Cell(cell.col, cell.row),
                          cell.row == 0 ? cell.text : Sep(cell.text))
                    << "cell " << cell.col << "," << cell.row;
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(form_.StringGrid1->ColWidth(col), c.widths[col]) << "column " << col;
            EXPECT_EQ(Text(form_.Label1), c.label1);
            // The hint is read in full: the label's fixed width holds the text.
            EXPECT_LE(QFontMetrics(form_.Label1->font()).horizontalAdvance(form_.Label1->text()),
                      form_.Label1->contentsRect().width());
            EXPECT_EQ(Text(form_.Label2), c.label2);
            EXPECT_EQ(form_.SpeedButton2->isVisible(), c.plotShown);
            EXPECT_EQ(form_.SpeedButton2->isEnabled(), c.plotEnabled);
            EXPECT_EQ(form_.CheckBox1->isVisible(), c.boundsShown);
            // The model's texts are the whole table: nothing stays behind from the last layout.
            for (int row = 0; row < c.rows; ++row)
                for (int col = 0; col < 11; ++col)
                    EXPECT_EQ(form_.StringGrid1->Cell(col, row), form_.Table().Cell(col, row));
        });
    }
}

// A layout sets only its own columns' widths; the others keep what an earlier layout gave them.
TEST_P(ResultsWindowTest, UnusedColumnsKeepEarlierWidths)
{
    FillRegression(ws_);
    Open();
    FillMultiple(ws_, 2);
    Open([&] {
        EXPECT_EQ(form_.StringGrid1->ColWidth(0), 110);
        EXPECT_EQ(form_.StringGrid1->ColWidth(4), 150);
        EXPECT_EQ(form_.StringGrid1->ColWidth(10), 150);
        EXPECT_EQ(form_.StringGrid1->Cell(7, 0), "");
    });
    FillAutocorrelation(ws_, 9);
    Open([&] {
        EXPECT_EQ(form_.StringGrid1->ColWidth(0), 50);
        EXPECT_EQ(form_.StringGrid1->ColWidth(2), 150);
        EXPECT_EQ(form_.StringGrid1->ColWidth(3), 150);
    });
}

// The check box is the user's for the whole program: neither an opening nor a hidden spell
// under a multiple-correlation model changes it.
TEST_P(ResultsWindowTest, CheckBoxKeepsItsStateAcrossOpenings)
{
    FillRegression(ws_);
    Open([&] {
        EXPECT_TRUE(form_.CheckBox1->isChecked());
        QTest::mouseClick(form_.CheckBox1, Qt::LeftButton);
        EXPECT_FALSE(form_.CheckBox1->isChecked());
    });
    FillMultiple(ws_, 3);
    Open([&] {
        EXPECT_FALSE(form_.CheckBox1->isVisible());
        EXPECT_FALSE(form_.CheckBox1->isChecked());
    });
    FillAutocorrelation(ws_, 10);
    Open([&] {
        EXPECT_TRUE(form_.CheckBox1->isVisible());
        EXPECT_FALSE(form_.CheckBox1->isChecked());
        form_.SpeedButton2->click();
    });
    EXPECT_FALSE(ws_.ShowBounds);
}

TEST_P(ResultsWindowTest, SelectionMovesByClickAndKeyboard)
{
    FillRegression(ws_);
    Open([&] {
        EXPECT_EQ(form_.StringGrid1->Row(), 1); // starts on the first data row
        ws_.FormulaTextReady = true;
        ClickCell(3, 5);
        EXPECT_EQ(form_.StringGrid1->Row(), 5);
        EXPECT_FALSE(ws_.FormulaTextReady);

        // A click on the row already selected is a click all the same.
        ws_.FormulaTextReady = true;
        ClickCell(3, 5);
        EXPECT_FALSE(ws_.FormulaTextReady);

        ws_.FormulaTextReady = true;
        QTest::keyClick(form_.StringGrid1, Qt::Key_Down);
        QTest::keyClick(form_.StringGrid1, Qt::Key_Down);
        EXPECT_EQ(form_.StringGrid1->Row(), 7);
        EXPECT_FALSE(ws_.FormulaTextReady);

        // "График" without a click plots the row the keys reached.
        form_.SpeedButton2->click();
        EXPECT_EQ(ws_.FormulaNo, 7);
    });
}

// The selection stays where the user left it while the table has that row.
TEST_P(ResultsWindowTest, SelectionSurvivesReopeningWhileTheRowExists)
{
    FillRegression(ws_);
    Open([&] { ClickCell(1, 12); });
    Open([&] { EXPECT_EQ(form_.StringGrid1->Row(), 12); });
    FillAutocorrelation(ws_, 7); // 3 data rows
    Open([&] {
        EXPECT_EQ(form_.StringGrid1->Row(), 3);
        form_.SpeedButton2->click();
        EXPECT_EQ(ws_.FormulaNo, 3);
    });
}

// "График": FormulaNo and ShowBounds are set in every case; only a row without a result (r shown
// as zero, or no data row) is refused, and the refusal opens no plot.
TEST_P(ResultsWindowTest, PlotRequest)
{
    struct Case {
        const char* name;
        int model;
        int count;
        double r; // into the slot of the selected row
        int row;
        bool bounds;
        bool plotted;
        int formulaNo;
    };
    const Case cases[] = {
        {"rising relation", 1, 9, 0.98, 3, true, true, 3},
        {"falling relation", 1, 9, -0.98, 4, false, true, 4},
        {"r shown as 0.000", 1, 9, 0.0004, 5, true, false, 5},
        {"r shown as -0.000", 1, 9, -0.0004, 6, true, false, 6},
        {"excluded formula", 1, 9, 0.0, 21, false, false, 21},
        {"negative autocorrelation", 4, 10, -0.35, 2, true, true, 2},
        {"refused series, no data row", 4, 4, 0.9, 1, true, false, 0},
    };
    QDialog plot;
    form_.PlotWindow = &plot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillRegression(ws_);
        if (c.model == 4)
            FillAutocorrelation(ws_, c.count);
        ws_.CorrR[c.row] = c.r;
        ws_.FormulaNo = -1;
        ws_.ShowBounds = !c.bounds;
        bool plotShown = false;
        onPlot_ = [&](QDialog& dialog) {
            EXPECT_EQ(&dialog, &plot);
            EXPECT_TRUE(form_.isVisible()); // the plot opens over the results window
            plotShown = true;
        };
        ui_.Clear();
        Open([&] {
            if (c.row < form_.StringGrid1->RowCount())
                form_.StringGrid1->SetRow(c.row);
            form_.CheckBox1->setChecked(c.bounds);
            form_.SpeedButton2->click();
            EXPECT_TRUE(form_.isVisible()); // the results window stays
        });
        EXPECT_EQ(ws_.FormulaNo, c.formulaNo);
        EXPECT_EQ(ws_.ShowBounds, c.bounds);
        EXPECT_EQ(plotShown, c.plotted);
        EXPECT_TRUE(ui_.errors.empty());
        if (c.plotted) {
            EXPECT_TRUE(ui_.messages.empty());
        } else {
            const std::vector<FakeUiServices::Message> expected = {
                {MessageKind::Information, "Нет данных. Расчет не выполнен!", MessageButton::Cancel}};
            EXPECT_EQ(ui_.messages, expected);
        }
    }
}

// The opening steps run once per opening: a plot window closing over the results window neither
// rebuilds the table nor drops a plot range fixed by hand; the next opening does both.
TEST_P(ResultsWindowTest, OpeningStepsRunOncePerOpening)
{
    QDialog plot;
    form_.PlotWindow = &plot;
    FillRegression(ws_);
    ws_.ScaleEdited = true;
    onPlot_ = [&](QDialog&) {
        ws_.ScaleEdited = true; // the plot settings fixed a range
        ws_.CorrR[2] = 0.5;     // a change the table must not pick up until the next opening
    };
    Open([&] {
        EXPECT_FALSE(ws_.ScaleEdited);
        form_.StringGrid1->SetRow(2);
        form_.SpeedButton2->click();
        QApplication::processEvents();
        EXPECT_TRUE(ws_.ScaleEdited);
        EXPECT_EQ(form_.StringGrid1->Cell(1, 2), Sep(" 0.970"));
        form_.SpeedButton2->click(); // a second plot from the same opening keeps the range
        EXPECT_TRUE(ws_.ScaleEdited);
    });
    Open([&] {
        EXPECT_FALSE(ws_.ScaleEdited);
        EXPECT_EQ(form_.StringGrid1->Cell(1, 2), Sep(" 0.500"));
    });
}

TEST_P(ResultsWindowTest, CloseButtonAndEscapeEndTheOpening)
{
    FillRegression(ws_);
    Open([&] {
        form_.SpeedButton1->click();
        EXPECT_FALSE(form_.isVisible());
    });
    Open([&] {
        ASSERT_TRUE(form_.isVisible());
        QTest::keyClick(form_.StringGrid1, Qt::Key_Escape);
        EXPECT_FALSE(form_.isVisible());
    });
}

// Each opening shows the table from its first column with the selected row in view, wherever
// the last table was scrolled: reading the regression's coefficients to the right and then
// opening an autocorrelation must not show the empty columns beyond its three.
TEST_P(ResultsWindowTest, EachOpeningShowsTheFirstColumnAndTheSelectedRow)
{
    TextGrid* grid = form_.StringGrid1;
    const auto rowInView = [grid](int row) {
        return grid->viewport()->rect().intersects(grid->visualRect(grid->model()->index(row - 1, 0)));
    };
    FillRegression(ws_);
    Open([&] {
        ClickCell(1, 12);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
    });
    FillAutocorrelation(ws_, 50);
    Open([&] {
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(grid->Row(), 12);
        EXPECT_TRUE(rowInView(12));
        grid->SetRow(46);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
    });
    FillRegression(ws_);
    Open([&] {
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(grid->Row(), 21) << "the last row there is";
        EXPECT_TRUE(rowInView(21));
    });
}

// Without a mouse: the table has the focus at once, so the arrows move the selection; Tab
// reaches the check box and the buttons and comes back to the table; Enter and Space press the
// focused control, Enter in the table presses nothing; a mouse click on a button leaves the
// focus in the table.
TEST_P(ResultsWindowTest, KeyboardReachesEveryControl)
{
    QDialog plot;
    form_.PlotWindow = &plot;
    FillRegression(ws_);
    Open([&] {
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
        EXPECT_EQ(QApplication::focusWidget(), form_.StringGrid1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(form_.StringGrid1->Row(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(ui_.modalWindows.size() == 1 && form_.isVisible()) << "Enter in the table presses nothing";

        const QWidget* chain[] = {form_.CheckBox1, form_.SpeedButton2, form_.SpeedButton3, form_.SpeedButton1,
                                  form_.StringGrid1};
        for (const QWidget* expected : chain) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
        }

        QTest::mouseClick(form_.SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), form_.StringGrid1);

        form_.CheckBox1->setFocus();
        QTest::keyClick(form_.CheckBox1, Qt::Key_Space);
        EXPECT_FALSE(form_.CheckBox1->isChecked());
        form_.SpeedButton2->setFocus();
        QTest::keyClick(form_.SpeedButton2, Qt::Key_Return);
        EXPECT_EQ(ui_.modalWindows.back(), &plot);
        EXPECT_EQ(ws_.FormulaNo, 2);
        EXPECT_FALSE(ws_.ShowBounds);
        form_.SpeedButton1->setFocus();
        QTest::keyClick(form_.SpeedButton1, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(form_.isVisible());
    });
    FillMultiple(ws_, 2);
    Open([&] {
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
        // "График" and the check box are hidden and out of the way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form_.SpeedButton3);
    });
}

TEST_P(ResultsWindowTest, ClickOnAFormulasLabelSelectsItsRow)
{
    QDialog plot;
    form_.PlotWindow = &plot;
    FillRegression(ws_);
    Open([&] {
        QHeaderView* labels = form_.StringGrid1->verticalHeader();
        ws_.FormulaTextReady = true;
        QTest::mouseClick(labels->viewport(), Qt::LeftButton, {},
                          QPoint(labels->width() / 2, labels->sectionViewportPosition(4) + 5));
        EXPECT_EQ(form_.StringGrid1->Row(), 5);
        EXPECT_FALSE(ws_.FormulaTextReady);
        form_.SpeedButton2->click();
        EXPECT_EQ(ws_.FormulaNo, 5);
    });
}

// The row, or the table with its headings, as tab-separated shown texts without the blanks
// that align them: by the keys in the table, by the keys with the focus on a button, and by
// the table's context menu.
TEST_P(ResultsWindowTest, CopiesTheSelectedRowOrTheWholeTable)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto action = [&](const char* name) {
        auto* found = form_.StringGrid1->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        EXPECT_TRUE(form_.StringGrid1->actions().contains(found)) << name;
        EXPECT_TRUE(form_.StringGrid1->verticalHeader()->actions().contains(found)) << name << " on the labels";
        return found;
    };
    const std::string formula3 = Sep("№3   y=A+B*ln(x)\t0.960\t0.7500000000\t13.0000000000\t-3.0000000000\t"
                                     "0.0000000000\t0.0000000000\t5.0000000000\t2.5000000000\t"
                                     "37.5000000000\t44.0000000000\n");
    FillRegression(ws_);
    Open([&] {
        EXPECT_EQ(form_.StringGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
        EXPECT_EQ(form_.StringGrid1->verticalHeader()->contextMenuPolicy(), Qt::ActionsContextMenu);
        form_.StringGrid1->SetRow(3);
        clipboard->clear();
        QTest::keyClick(form_.StringGrid1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text().toStdString(), formula3);

        clipboard->clear();
        QTest::keyClick(form_.SpeedButton3, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text().toStdString(), formula3);

        clipboard->clear();
        action("CopyRowAction")->trigger();
        EXPECT_EQ(clipboard->text().toStdString(), formula3);

        clipboard->clear();
        QTest::keyClick(form_.StringGrid1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = clipboard->text().split('\n');
        ASSERT_EQ(lines.size(), 23); // headings, 21 formulas, the empty text after the last line end
        EXPECT_EQ(lines[0].toStdString(),
                  "Уравнение связи\tКоэф.коррел. r\tПогрешность, +/-G\tКоэф. A\tКоэф. B\tКоэф. C\tКоэф. D\t"
                  "Среднее Х\tСтандарт Х\tСреднее Y\tСтандарт Y");
        EXPECT_EQ(lines[3].toStdString() + "\n", formula3);
        EXPECT_EQ(lines[22], QString());
    });
    FillAutocorrelation(ws_, 7);
    Open([&] {
        const std::string whole = "№ п/п\tКоэф.автокоррел. r\tПогрешность, +/-G\n" +
                                  Sep("1\t1.000\t0.1250\n2\t-0.500\t0.1250\n3\t0.250\t0.1250\n");
        clipboard->clear();
        action("CopyTableAction")->trigger();
        EXPECT_EQ(clipboard->text().toStdString(), whole);
        clipboard->clear();
        QTest::keyClick(form_.CheckBox1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(clipboard->text().toStdString(), whole);
    });
    FillAutocorrelation(ws_, 4); // refused: no data row
    Open([&] {
        clipboard->setText(QStringLiteral("kept"));
        QTest::keyClick(form_.StringGrid1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
    });
}

// "Сохранить таблицу в CSV…" in the table's context menu (and on the formulas' labels): a
// spreadsheet's CSV of the table as shown, read back by Python's csv module: the headings, the
// 21 formulas with the workspace's numbers at the shown decimals, in the locale's separator.
TEST_P(ResultsWindowTest, SavesTheTableAsCsvThatPythonReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    FillRegression(ws_);
    ws_.ArrayName = "Опыт";
    ui_.saveAnswers.push_back(path.toStdString());
    Open([&] {
        auto* entry = form_.StringGrid1->findChild<QAction*>(QStringLiteral("SaveCsvAction"));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(form_.StringGrid1->actions().contains(entry));
        EXPECT_TRUE(form_.StringGrid1->verticalHeader()->actions().contains(entry));
        entry->trigger();
    });
    EXPECT_TRUE(ui_.errors.empty());
    ASSERT_EQ(ui_.saveRequests.size(), 1u);
    EXPECT_EQ(ui_.saveRequests[0].proposedName, "Опыт_f");
    EXPECT_EQ(ui_.saveRequests[0].filters, std::vector<std::string>{"Таблицы CSV (*.csv)"});
    EXPECT_EQ(ui_.saveRequests[0].defaultExtension, "csv");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), 22);
    EXPECT_EQ(bytes.count('\n'), 22);

    const auto rows = fitrex::test::CsvRowsByPython(path);
    if (!rows)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(rows->size(), 22u);
    EXPECT_EQ((*rows)[0], (std::vector<std::string>{"Уравнение связи", "Коэф.коррел. r", "Погрешность, +/-G",
                                                    "Коэф. A", "Коэф. B", "Коэф. C", "Коэф. D", "Среднее Х",
                                                    "Стандарт Х", "Среднее Y", "Стандарт Y"}));
    const char sep = GetParam();
    const char other = sep == ',' ? '.' : ',';
    const auto number = [&](const std::string& text) {
        EXPECT_EQ(text.find(other), std::string::npos) << text;
        std::string point = text;
        std::replace(point.begin(), point.end(), sep, '.');
        return std::stod(point);
    };
    for (int k = 1; k <= 21; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::string>& row = (*rows)[static_cast<std::size_t>(k)];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0].rfind("№" + std::to_string(k) + " ", 0), 0u) << row[0];
        // r with three decimals, G and the coefficients with ten, as the table shows them.
        EXPECT_NE(row[1].find(sep), std::string::npos);
        EXPECT_NEAR(number(row[1]), 0.99 - k * 0.01, 0.0005);
        EXPECT_DOUBLE_EQ(number(row[2]), 0.25 * k);
        EXPECT_DOUBLE_EQ(number(row[3]), 10.0 + k);
        EXPECT_DOUBLE_EQ(number(row[4]), -1.0 * k);
        EXPECT_DOUBLE_EQ(number(row[7]), 5.0);
        EXPECT_DOUBLE_EQ(number(row[10]), 44.0);
        // Every cell is the table's own text without the blanks that align it.
        for (int c = 0; c < 11; ++c) {
            std::string shown = form_.Table().Cell(c, k);
            shown.erase(0, shown.find_first_not_of(' '));
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(row[static_cast<std::size_t>(c)], shown);
        }
    }
}

// "Сохранить" writes the report inside the button's guard: a file that cannot be written ends
// the action in the error box, and the window stays open.
TEST_P(ResultsWindowTest, SaveButtonShowsTheFileErrorOfAFailedReport)
{
    FillRegression(ws_);
    ws_.ArrayName = "Массив_01";
    const fitrex::test::TempFolder folder;
    const std::string path = folder.File("missing/report.rtf");
    ui_.saveAnswers.push_back(path);
    Open([&] {
        form_.SpeedButton3->click();
        EXPECT_TRUE(form_.isVisible());
    });
    ASSERT_EQ(ui_.saveRequests.size(), 1u);
    ASSERT_EQ(ui_.errors.size(), 1u);
    EXPECT_NE(ui_.errors[0].find(path), std::string::npos) << ui_.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Separators, ResultsWindowTest, ::testing::Values(',', '.'),
    fitrex::test::SeparatorName);

} // namespace
