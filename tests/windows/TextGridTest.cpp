// The text grid: the fixed heading row and first column come from the store, texts outside the
// grid's size stay stored, edits reach the store, and moves of the current cell are signalled;
// Tab into and out of the grid, Delete, the clipboard keys, clicks on a row's fixed cell, the
// scroll back to the first column and the fixed column's end.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "windows/TextGrid.h"

using fitrex::TextGrid;

namespace {

QString HeaderText(const TextGrid& grid, Qt::Orientation o, int section)
{
    return grid.model()->headerData(section, o, Qt::DisplayRole).toString();
}

QString ItemText(const TextGrid& grid, int col, int row)
{
    return grid.model()->data(grid.model()->index(row - 1, col - 1), Qt::DisplayRole).toString();
}

} // namespace

TEST(TextGrid, FixedRowAndColumnAreHeadersDataCellsAreItems)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetCell(0, 0, "№ п/п");
    grid.SetCell(1, 0, "Y-функция");
    grid.SetCell(2, 0, "Х1-аргумент");
    grid.SetCell(0, 3, "3");
    grid.SetCell(2, 3, "7,5");
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(HeaderText(grid, Qt::Horizontal, 0), QString::fromUtf8("Y-функция"));
    EXPECT_EQ(HeaderText(grid, Qt::Horizontal, 1), QString::fromUtf8("Х1-аргумент"));
    EXPECT_EQ(HeaderText(grid, Qt::Vertical, 2), QStringLiteral("3"));
    EXPECT_EQ(ItemText(grid, 2, 3), QStringLiteral("7,5"));
    EXPECT_EQ(grid.Cell(0, 0), "№ п/п");
}

TEST(TextGrid, ShrinkingHidesGrowingShowsAgainReadingOutsideGivesStoredText)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(3);
    grid.SetRowCount(10);
    grid.SetCell(2, 9, "x1 of row 9");
    grid.SetCell(0, 9, "9");
    grid.SetColCount(2);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.model()->columnCount(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.Cell(2, 9), "x1 of row 9");
    grid.SetCell(4, 20, "written while hidden");
    grid.SetColCount(5);
    grid.SetRowCount(21);
    EXPECT_EQ(ItemText(grid, 2, 9), QString::fromUtf8("x1 of row 9"));
    EXPECT_EQ(HeaderText(grid, Qt::Vertical, 8), QStringLiteral("9"));
    EXPECT_EQ(ItemText(grid, 4, 20), QString::fromUtf8("written while hidden"));
}

TEST(TextGrid, EditingStoresTheTextReadOnlyModeRefusesIt)
{
    TextGrid editable(TextGrid::Mode::Editable);
    editable.SetColCount(3);
    editable.SetRowCount(4);
    EXPECT_TRUE(editable.model()->setData(editable.model()->index(1, 0), QStringLiteral("2,5"), Qt::EditRole));
    EXPECT_EQ(editable.Cell(1, 2), "2,5");

    TextGrid readOnly(TextGrid::Mode::RowSelect);
    readOnly.SetColCount(3);
    readOnly.SetRowCount(4);
    readOnly.SetCell(1, 2, "0.5");
    EXPECT_FALSE(readOnly.model()->flags(readOnly.model()->index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(readOnly.model()->setData(readOnly.model()->index(1, 0), QStringLiteral("9"), Qt::EditRole));
    EXPECT_EQ(readOnly.Cell(1, 2), "0.5");
}

TEST(TextGrid, TypingIntoACellStoresTheTypedText)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.show();
    grid.SetCurrentCell(1, 2);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_1);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_2);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.Cell(1, 2), ""); // not yet committed
    grid.CommitEdit();
    EXPECT_EQ(grid.Cell(1, 2), "12");
    EXPECT_FALSE(grid.IsEditing());
}

TEST(TextGrid, WidthsAndRowHeight)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetColWidth(0, 45);
    grid.SetColWidth(1, 80);
    grid.SetColWidth(2, 90);
    grid.SetRowHeight(24);
    EXPECT_EQ(grid.ColWidth(0), 45);
    EXPECT_EQ(grid.ColWidth(1), 80);
    EXPECT_EQ(grid.ColWidth(2), 90);
    EXPECT_EQ(grid.RowHeight(), 24);
    EXPECT_EQ(grid.horizontalHeader()->height(), 24);
}

TEST(TextGrid, RowSelectionFollowsKeysAndIsSignalled)
{
    TextGrid grid(TextGrid::Mode::RowSelect);
    grid.SetColCount(4);
    grid.SetRowCount(6);
    grid.show();
    QSignalSpy moved(&grid, &TextGrid::SelectionMoved);
    grid.SetRow(1);
    EXPECT_EQ(grid.Row(), 1);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 3);
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.last().at(1).toInt(), 3);
    // The whole row is selected, not just one cell.
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));
}

TEST(TextGrid, RowSelectionCoversColumnsAddedAfterIt)
{
    // The results window selects its first row before a new layout widens the table.
    TextGrid grid(TextGrid::Mode::RowSelect);
    grid.SetColCount(2);
    grid.SetRowCount(4);
    grid.SetRow(2);
    grid.SetColCount(11);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 10);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(1, {}));
}

TEST(TextGrid, ClickIsSignalledAlsoOnTheCurrentCell)
{
    TextGrid grid(TextGrid::Mode::RowSelect);
    grid.SetColCount(3);
    grid.SetRowCount(5);
    grid.resize(300, 200);
    grid.show();
    QSignalSpy clicked(&grid, &TextGrid::CellClicked);
    const QRect r = grid.visualRect(grid.model()->index(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.last().at(0).toInt(), 1);
    EXPECT_EQ(clicked.last().at(1).toInt(), 2);
    EXPECT_EQ(grid.Row(), 2);
}

TEST(TextGrid, HeadingRowStaysInViewWhenScrolledToTheEnd)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(3);
    grid.SetRowCount(51);
    grid.SetCell(1, 0, "Y-функция");
    grid.resize(416, 268);
    grid.show();
    grid.SetCurrentCell(1, 50);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    const QHeaderView* heading = grid.horizontalHeader();
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->geometry().top(), grid.frameWidth());
    EXPECT_TRUE(grid.verticalHeader()->isVisible());
}

// ---------------------------------------------------------------- keys and clicks

namespace {

// A window with a control before the grid and one after it, as the focus chain has them.
struct GridInWindow {
    explicit GridInWindow(TextGrid::Mode mode)
    {
        before = new QLineEdit(&window);
        grid = new TextGrid(mode, &window);
        after = new QPushButton(QStringLiteral("after"), &window);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->setGeometry(0, 30, 300, 200);
        after->move(0, 240);
        window.resize(320, 280);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // The grid, or the editor of the cell being edited.
    QWidget* KeyTarget() const { return Focused() != nullptr ? Focused() : grid; }

    QWidget window;
    QLineEdit* before;
    TextGrid* grid;
    QPushButton* after;
};

} // namespace

TEST(TextGridKeys, TabMovesAlongTheCellsAndLeavesAfterTheLastOne)
{
    GridInWindow w(TextGrid::Mode::Editable);
    w.grid->SetCurrentCell(1, 1);
    const std::pair<int, int> path[] = {{2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}};
    for (auto [col, row] : path) {
        QTest::keyClick(w.KeyTarget(), Qt::Key_Tab);
        EXPECT_EQ(w.grid->Col(), col);
        EXPECT_EQ(w.grid->Row(), row);
        EXPECT_EQ(w.Focused(), w.grid);
    }
    QTest::keyClick(w.KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(w.Focused(), w.after);
    EXPECT_EQ(w.grid->Row(), 3) << "no wrap to row 1";

    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 1);
    QTest::keyClick(w.KeyTarget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Focused(), w.before);
}

TEST(TextGridKeys, TabFromTheLastCellsEditorKeepsTheTextAndLeaves)
{
    GridInWindow w(TextGrid::Mode::Editable);
    w.grid->SetCell(1, 1, "row one");
    w.grid->SetCurrentCell(2, 3);
    QTest::keyClick(w.grid, Qt::Key_7);
    ASSERT_TRUE(w.grid->IsEditing());
    QTest::keyClick(w.KeyTarget(), Qt::Key_Tab);
    EXPECT_FALSE(w.grid->IsEditing());
    EXPECT_EQ(w.grid->Cell(2, 3), "7");
    EXPECT_EQ(w.grid->Cell(1, 1), "row one");
    EXPECT_EQ(w.Focused(), w.after);

    // Inside the table, Tab in an editor goes on to the next cell as before.
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 2);
    QTest::keyClick(w.grid, Qt::Key_5);
    QTest::keyClick(w.KeyTarget(), Qt::Key_Tab);
    EXPECT_EQ(w.grid->Cell(1, 2), "5");
    EXPECT_EQ(w.grid->Col(), 2);
    EXPECT_EQ(w.grid->Row(), 2);
}

TEST(TextGridKeys, CtrlTabLeavesFromAnyCellAlsoWhileEditing)
{
    struct Case {
        const char* name;
        bool editing;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        bool forward;
    };
    const Case cases[] = {
        {"Ctrl+Tab", false, Qt::ControlModifier, Qt::Key_Tab, true},
        {"Ctrl+Shift+Tab", false, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, false},
        {"Ctrl+Tab in an editor", true, Qt::ControlModifier, Qt::Key_Tab, true},
        {"Ctrl+Shift+Tab in an editor", true, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridInWindow w(TextGrid::Mode::Editable);
        w.grid->SetCurrentCell(1, 2);
        if (c.editing) {
            QTest::keyClick(w.grid, Qt::Key_4);
            ASSERT_TRUE(w.grid->IsEditing());
        }
        QTest::keyClick(w.KeyTarget(), c.key, c.modifiers);
        EXPECT_EQ(w.Focused(), c.forward ? static_cast<QWidget*>(w.after) : w.before);
        EXPECT_FALSE(w.grid->IsEditing());
        EXPECT_EQ(w.grid->Cell(1, 2), c.editing ? "4" : "");
    }
}

TEST(TextGridKeys, ReadOnlyGridLeavesTabToTheWindow)
{
    GridInWindow w(TextGrid::Mode::RowSelect);
    w.grid->SetRow(1);
    QTest::keyClick(w.grid, Qt::Key_Tab);
    EXPECT_EQ(w.Focused(), w.after);
    EXPECT_EQ(w.grid->Row(), 1);
}

TEST(TextGridKeys, DeleteAndBackspaceEmptyTheSelectedCellsOnly)
{
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key == Qt::Key_Delete ? "Delete" : "Backspace");
        GridInWindow w(TextGrid::Mode::Editable);
        w.grid->SetRowCount(5);
        for (int row = 1; row <= 4; ++row) {
            w.grid->SetCell(0, row, std::to_string(row));
            w.grid->SetCell(1, row, "y" + std::to_string(row));
            w.grid->SetCell(2, row, "x" + std::to_string(row));
        }
        w.grid->SelectRange({1, 2, 2, 3});
        QTest::keyClick(w.grid, key);
        EXPECT_FALSE(w.grid->IsEditing());
        const std::string expected[5][3] = {
            {"", "", ""}, {"1", "y1", "x1"}, {"2", "", ""}, {"3", "", ""}, {"4", "y4", "x4"}};
        for (int row = 1; row <= 4; ++row)
            for (int col = 0; col <= 2; ++col)
                EXPECT_EQ(w.grid->Cell(col, row), expected[row][col]) << col << "," << row;
    }

    GridInWindow readOnly(TextGrid::Mode::RowSelect);
    readOnly.grid->SetCell(1, 2, "0.5");
    readOnly.grid->SetRow(2);
    QTest::keyClick(readOnly.grid, Qt::Key_Delete);
    EXPECT_EQ(readOnly.grid->Cell(1, 2), "0.5");
}

// Copy is the window's while no cell is edited (an editor copies its own text); paste is the
// window's also from an open editor, which decides what the editor gets.
TEST(TextGridKeys, ClipboardKeysAreLeftToTheWindowCopyOnlyWhileNoCellIsEdited)
{
    GridInWindow w(TextGrid::Mode::Editable);
    QSignalSpy copies(w.grid, &TextGrid::CopyRequested);
    QSignalSpy pastes(w.grid, &TextGrid::PasteRequested);
    w.grid->SetCurrentCell(1, 1);
    QTest::keyClick(w.grid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(w.grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.grid, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(copies.count(), 2);
    EXPECT_FALSE(copies.at(0).at(0).toBool());
    EXPECT_TRUE(copies.at(1).at(0).toBool());
    EXPECT_EQ(pastes.count(), 1);
    EXPECT_FALSE(w.grid->IsEditing()) << "no key of these opens an editor";

    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keyClick(w.grid, Qt::Key_1);
    ASSERT_TRUE(w.grid->IsEditing());
    QTest::keyClick(w.KeyTarget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.KeyTarget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copies.count(), 2);
    EXPECT_EQ(pastes.count(), 2);
    ASSERT_TRUE(w.grid->IsEditing()) << "the grid leaves the editor open: the window decides";
    // The editor itself did not paste; the window may put a text in.
    auto* editor = qobject_cast<QLineEdit*>(w.KeyTarget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.grid->InsertIntoEditor("2,5"));
    w.grid->CommitEdit();
    EXPECT_EQ(w.grid->Cell(1, 1), "12,5");
    EXPECT_FALSE(w.grid->InsertIntoEditor("3")) << "no editor open";
}

// A grid whose paste nobody handles leaves Ctrl+V in an editor to the editor.
TEST(TextGridKeys, WithoutAReceiverTheEditorPastesItself)
{
    GridInWindow w(TextGrid::Mode::Editable);
    QGuiApplication::clipboard()->setText(QStringLiteral("75"));
    w.grid->SetCurrentCell(2, 2);
    QTest::keyClick(w.grid, Qt::Key_1);
    ASSERT_TRUE(w.grid->IsEditing());
    QTest::keyClick(w.KeyTarget(), Qt::Key_V, Qt::ControlModifier);
    w.grid->CommitEdit();
    EXPECT_EQ(w.grid->Cell(2, 2), "175");
}

// Enter commits an edit and goes on to the cell below, Shift+Enter to the one above, also from
// the keypad and also without an edit; at the last (first) row the cell stays, and the grid
// never grows. A read-only grid leaves Enter to the window.
TEST(TextGridKeys, EnterMovesDownShiftEnterUpAndNeverPastTheEnds)
{
    GridInWindow w(TextGrid::Mode::Editable);
    w.grid->SetCurrentCell(2, 1);
    for (Qt::Key digit : {Qt::Key_5, Qt::Key_6, Qt::Key_7}) {
        QTest::keyClick(w.grid, digit);
        ASSERT_TRUE(w.grid->IsEditing());
        QTest::keyClick(w.KeyTarget(), Qt::Key_Return);
        EXPECT_FALSE(w.grid->IsEditing());
        EXPECT_EQ(w.Focused(), w.grid);
    }
    EXPECT_EQ(w.grid->Cell(2, 1), "5");
    EXPECT_EQ(w.grid->Cell(2, 2), "6");
    EXPECT_EQ(w.grid->Cell(2, 3), "7");
    EXPECT_EQ(w.grid->Row(), 3) << "the last row stays current";
    EXPECT_EQ(w.grid->Col(), 2);
    EXPECT_EQ(w.grid->RowCount(), 4);
    EXPECT_EQ(w.grid->Cell(2, 4), "");

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } steps[] = {
        {Qt::Key_Return, Qt::ShiftModifier, 2},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, 1},
        {Qt::Key_Return, Qt::ShiftModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 2},
        {Qt::Key_Return, Qt::ControlModifier, 2}, // not Enter's habit: nothing moves
    };
    for (const auto& step : steps) {
        QTest::keyClick(w.grid, step.key, step.modifiers);
        EXPECT_EQ(w.grid->Row(), step.row);
        EXPECT_EQ(w.grid->Col(), 2);
    }
    // Shift+Enter in an editor commits and goes up.
    QTest::keyClick(w.grid, Qt::Key_8);
    QTest::keyClick(w.KeyTarget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(w.grid->Cell(2, 2), "8");
    EXPECT_EQ(w.grid->Row(), 1);
    EXPECT_EQ(w.grid->SelectedRange(), (fitrex::CellRange{2, 1, 2, 1}));

    GridInWindow readOnly(TextGrid::Mode::RowSelect);
    readOnly.grid->SetRow(1);
    QTest::keyClick(readOnly.grid, Qt::Key_Return);
    EXPECT_EQ(readOnly.grid->Row(), 1);
}

TEST(TextGridClicks, ClickOnARowsFixedCellSelectsTheRow)
{
    for (auto mode : {TextGrid::Mode::RowSelect, TextGrid::Mode::Editable}) {
        SCOPED_TRACE(mode == TextGrid::Mode::RowSelect ? "read-only" : "editable");
        GridInWindow w(mode);
        w.grid->SetRowCount(6);
        w.grid->SetCell(0, 4, "№4   y=A+B/x");
        QSignalSpy clicked(w.grid, &TextGrid::CellClicked);
        QSignalSpy moved(w.grid, &TextGrid::SelectionMoved);
        QHeaderView* fixedColumn = w.grid->verticalHeader();
        const QPoint inRow4(fixedColumn->width() / 2, fixedColumn->sectionViewportPosition(3) + 5);
        QTest::mouseClick(fixedColumn->viewport(), Qt::LeftButton, {}, inRow4);
        EXPECT_EQ(w.grid->Row(), 4);
        EXPECT_TRUE(w.grid->selectionModel()->isRowSelected(3, {}));
        EXPECT_EQ(w.grid->SelectedRange(), (fitrex::CellRange{1, 4, 2, 4}));
        EXPECT_EQ(moved.count(), 1);
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
        EXPECT_EQ(clicked.at(0).at(1).toInt(), 4);
        QTest::mouseClick(fixedColumn->viewport(), Qt::LeftButton, {}, inRow4);
        EXPECT_EQ(clicked.count(), 2) << "a click on the selected row is a click all the same";
        // A right press selects the row as well, for the context menu that follows.
        QTest::mousePress(fixedColumn->viewport(), Qt::RightButton, {},
                          QPoint(inRow4.x(), fixedColumn->sectionViewportPosition(1) + 5));
        EXPECT_EQ(w.grid->Row(), 2);
        QTest::mouseRelease(fixedColumn->viewport(), Qt::RightButton, {},
                            QPoint(inRow4.x(), fixedColumn->sectionViewportPosition(1) + 5));
    }
}

TEST(TextGrid, SelectedRangeIsTheRectangleAroundTheSelection)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(5);
    grid.SetRowCount(10);
    EXPECT_EQ(grid.SelectedRange(), std::nullopt);
    grid.SelectRange({2, 3, 3, 5});
    EXPECT_EQ(grid.SelectedRange(), (fitrex::CellRange{2, 3, 3, 5}));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 3);
    grid.selectionModel()->select(grid.model()->index(7, 3), QItemSelectionModel::Select);
    EXPECT_EQ(grid.SelectedRange(), (fitrex::CellRange{2, 3, 4, 8}));
    grid.SelectRange({4, 9, 9, 20}); // clipped to the grid
    EXPECT_EQ(grid.SelectedRange(), (fitrex::CellRange{4, 9, 4, 9}));
}

TEST(TextGrid, ShowRowFromFirstColumnScrollsBackFromWhereverTheTableWas)
{
    TextGrid grid(TextGrid::Mode::RowSelect);
    grid.SetColCount(11);
    grid.SetRowCount(60);
    for (int col = 1; col < 11; ++col)
        grid.SetColWidth(col, 150);
    grid.resize(400, 200);
    grid.show();
    grid.SetCurrentCell(10, 5);
    ASSERT_GT(grid.horizontalScrollBar()->value(), 0);
    grid.ShowRowFromFirstColumn(40);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid.Row(), 40);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(39, 0))));

    // Shrunk to no data row, it shows its top left.
    grid.SetRowCount(1);
    grid.ShowRowFromFirstColumn(1);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
}

TEST(TextGrid, BelowTheLastRowTheFixedColumnShowsTheTablesBackground)
{
    TextGrid grid(TextGrid::Mode::Editable);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetColWidth(0, 45);
    grid.resize(416, 268);
    grid.show();
    QApplication::processEvents();
    const QImage image = grid.grab().toImage();
    const QHeaderView* fixedColumn = grid.verticalHeader();
    const QPoint belowLastRow = fixedColumn->geometry().topLeft() +
                                QPoint(fixedColumn->width() / 2, fixedColumn->sectionViewportPosition(2) + 40);
    const QPoint inTheEmptyTable = grid.viewport()->geometry().topLeft() + QPoint(30, belowLastRow.y() - grid.viewport()->y());
    ASSERT_TRUE(image.rect().contains(belowLastRow));
    EXPECT_EQ(image.pixelColor(belowLastRow), image.pixelColor(inTheEmptyTable));
    EXPECT_EQ(image.pixelColor(belowLastRow), grid.palette().color(QPalette::Base));
}
