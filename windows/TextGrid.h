#pragma once
// A text grid over a CellStore, addressed (column, row) like the store: row 0 is the fixed
// heading row and column 0 the fixed first column; both stay in view while the table scrolls
// (they are drawn as the view's horizontal and vertical headers, cell (0, 0) in the corner).
//
//   TextGrid grid(TextGrid::Mode::Editable);   // or Mode::RowSelect (read-only, whole rows)
//   grid.SetColCount(3); grid.SetRowCount(4);    // counts include the fixed row and column
//   grid.SetCell(1, 0, "Y-функция");            // any address, also outside the current size
//   grid.Cell(2, 7);                              // the stored text, shown or not
//   grid.SetColWidth(0, 45); grid.SetRowHeight(24);
//   grid.Row(); grid.SetRow(1);                   // current row (0 when there is none)
//   connect(&grid, &TextGrid::SelectionMoved, ...) // current cell moved: click, keys, program
//   connect(&grid, &TextGrid::PasteRequested, ...) // Ctrl+V: the window decides what to paste
//
// Keys, as in Qt's tables and spreadsheets: in an editable grid Tab and Shift+Tab move from
// cell to cell and leave the grid after its last (before its first) cell, Ctrl+Tab and
// Ctrl+Shift+Tab leave it from anywhere, Enter (Shift+Enter) commits an edit and moves to the
// cell below (above), staying at the last (first) row, and Delete or Backspace empties the
// selected cells. A read-only grid leaves Tab and Enter to the window. A click on a row's fixed
// first cell selects the row.
// Code without widgets may change many cells through Store() and call Refresh() afterwards.
// Texts are UTF-8.
#include <QAbstractTableModel>
#include <QTableView>
#include <optional>
#include <string>

#include "model/CellBlock.h"
#include "model/CellStore.h"

class QAbstractButton;

namespace fitrex {

class TextGridModel;
class TextGridDelegate;

class TextGrid : public QTableView {
    Q_OBJECT
public:
    enum class Mode {
        Editable,  // data cells are edited in place; range selection of cells
        RowSelect, // nothing is edited; the selection always covers one whole row
    };

    explicit TextGrid(Mode mode, QWidget* parent = nullptr);
    ~TextGrid() override;

    // Sizes include the fixed heading row and the fixed first column (both at least 1).
    int ColCount() const;
    void SetColCount(int count);
    int RowCount() const;
    void SetRowCount(int count);

    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    CellStore& Store();
    const CellStore& Store() const;
    // Shows what bulk changes made through Store().
    void Refresh();

    // Width in pixels of a column (0 is the fixed first column).
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    // Height in pixels of every row, the heading row included.
    void SetRowHeight(int height);
    int RowHeight() const;

    // The current cell's row and column in grid addresses; 0 when no data cell is current.
    int Row() const;
    int Col() const;
    // Makes a data cell current (and, in RowSelect mode, selects its row) and scrolls to it.
    void SetRow(int row);
    void SetCurrentCell(int col, int row);
    // Makes the first data cell of a row current (as SetCurrentCell) and scrolls the table back
    // to its first column with that row in view, wherever it was scrolled before. Without such
    // a row the table only scrolls back to its top left.
    void ShowRowFromFirstColumn(int row);

    // The smallest rectangle of data cells that holds the selection; nothing when no cell is
    // selected.
    std::optional<CellRange> SelectedRange() const;
    // Selects a rectangle of data cells (clipped to the grid) and makes its top left current.
    void SelectRange(const CellRange& range);

    // Moves the current cell `step` rows down (up when negative) in its column, to the first or
    // last data row at most; nothing without a current cell.
    void MoveCurrentRow(int step);

    // Ends an edit in progress, keeping the typed text (e.g. before a button reads the cells).
    void CommitEdit();
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Inserts a text at the cursor of the open editor, as typed (over its selection); false
    // when no cell is being edited.
    bool InsertIntoEditor(const std::string& text);

signals:
    // The current cell changed: by a click, a keyboard move or the program.
    void SelectionMoved(int col, int row);
    // A row was clicked, on a data cell or on its fixed first cell (col 0), also when it was
    // current already.
    void CellClicked(int col, int row);
    // Ctrl+C (wholeTable false) or Ctrl+Shift+C (true) while the grid has the focus and no
    // cell is being edited; an editor copies its own text.
    void CopyRequested(bool wholeTable);
    // Ctrl+V while the grid has the focus, also in an open editor (IsEditing() tells): the
    // receiver decides whether the text goes into the editor (InsertIntoEditor) or the edit
    // ends and a block is pasted. While nothing is connected an editor pastes by itself.
    void PasteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TextGridDelegate;
    // Whether Tab (next) or Shift+Tab from the current cell leaves the grid: from its last or
    // its first data cell, and always when the grid does not move between cells by Tab.
    bool TabLeavesGrid(bool next) const;
    // Gives the focus to the window's next (previous) control after the grid.
    void LeaveGrid(bool next);
    void ClearSelectedCells();
    // A row selection covers the columns that existed when it was made; after the grid grows,
    // the selected row is selected again across all of them.
    void ReselectCurrentRow();
    TextGridModel* model_;
    QAbstractButton* corner_ = nullptr;
};

} // namespace fitrex
