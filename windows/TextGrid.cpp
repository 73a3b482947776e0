/*
 * Shows a table of texts in a Qt table view whose first row and column are fixed headings, with
 * the texts held in one cell store. Grid coordinates count those headings from 0, while the
 * model's indexes start at the first data cell, so grid cell (3, 5) is model index row 4, column
 * 2. Typed text goes from the editor through the delegate into the model and its store, and the
 * view repaints on the model's signals. Code that writes straight to the store must refresh the
 * grid afterwards. Copying and pasting are only announced as signals, for the owner to carry out.
 */
#include "windows/TextGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>

#include "model/QtText.h"

namespace fitrex {

namespace {
constexpr int kDefaultRowHeight = 24;
// Serves both as the first width of a data column and as the width of the fixed column.
constexpr int kDefaultColWidth = 64;

// The row step of Enter (+1) or Shift+Enter (-1), from the main keys or the keypad; nothing
// for any other key or modifier.
std::optional<int> EnterStep(const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return std::nullopt;
    // Enter on the keypad arrives with the keypad flag set; removing it lets both Enter keys
    // compare equal to "no modifier". Ctrl+Enter still matches neither test and gives nothing.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier)
        return 1;
    if (modifiers == Qt::ShiftModifier)
        return -1;
    return std::nullopt;
}
} // namespace

// The model shows the data cells (column >= 1, row >= 1) as its items and the fixed row and
// column as header texts; every text lives in the store.
class TextGridModel : public QAbstractTableModel {
public:
    TextGridModel(bool editable, QObject* parent) : QAbstractTableModel(parent), editable_(editable) {}

    CellStore store;
    // Both counts include the fixed row or column, so they never fall below 1, and 1 means there
    // are no data cells. A grid of 5 columns and 10 rows has 4 by 9 model items.
    int cols = 1;
    int rows = 1;

    // Qt also asks for the children of a cell; a table has none, so a valid parent must give 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows - 1; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : cols - 1; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Display and edit roles return the same text, so an editor opens with exactly what the
        // cell shows. Other roles get an empty value, which leaves fonts and colours to the view.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return ToQString(store.Cell(index.column() + 1, index.row() + 1));
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Refusing here as well as in flags() means that a read-only grid keeps its texts even
        // when setData is called directly, as ClearSelectedCells does.
        if (!editable_ || !index.isValid() || role != Qt::EditRole)
            return false;
        store.SetCell(index.column() + 1, index.row() + 1, value.toString().toStdString());
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return ToQString(store.Cell(section + 1, 0));
        return ToQString(store.Cell(0, section + 1));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable_)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Changes the counts, rows first, and leaves the store alone: texts outside the new size stay
    // there and show again if the grid grows back. Counts below 1 become 1.
    void Resize(int newCols, int newRows)
    {
        newCols = std::max(newCols, 1);
        newRows = std::max(newRows, 1);
        if (newRows < rows) {
            // The range is in model rows, both ends included, and must be announced before the
            // count changes. Going from 10 grid rows to 4 removes model rows 3 to 8, which leaves
            // three.
            beginRemoveRows({}, newRows - 1, rows - 2);
            rows = newRows;
            endRemoveRows();
        } else if (newRows > rows) {
            // The mirror case: from 4 grid rows to 10, model rows 3 to 8 are new. An unchanged
            // count sends no signal, so the selection is not disturbed.
            beginInsertRows({}, rows - 1, newRows - 2);
            rows = newRows;
            endInsertRows();
        }
        if (newCols < cols) {
            beginRemoveColumns({}, newCols - 1, cols - 2);
            cols = newCols;
            endRemoveColumns();
        } else if (newCols > cols) {
            beginInsertColumns({}, cols - 1, newCols - 2);
            cols = newCols;
            endInsertColumns();
        }
    }

    // Turns a grid position into the matching model signal. A position outside the table sends
    // nothing, and neither does (0, 0), which belongs to no header section and is repainted by
    // TextGrid::SetCell.
    void CellChanged(int col, int row)
    {
        if (row == 0 && col >= 1 && col < cols) {
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        } else if (col == 0 && row >= 1 && row < rows) {
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        } else if (col >= 1 && row >= 1 && col < cols && row < rows) {
            const QModelIndex i = index(row - 1, col - 1);
            emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
        }
    }

    void AllChanged()
    {
        // With only the fixed column or row left, the last section would be -1, so those signals
        // are held back.
        if (cols > 1)
            emit headerDataChanged(Qt::Horizontal, 0, cols - 2);
        if (rows > 1)
            emit headerDataChanged(Qt::Vertical, 0, rows - 2);
        if (cols > 1 && rows > 1)
            emit dataChanged(index(0, 0), index(rows - 2, cols - 2), {Qt::DisplayRole, Qt::EditRole});
    }

private:
    // Set once from the grid's mode.
    bool editable_;
};

// Remembers the editor it opened, so that a button can end the edit and keep the text.
class TextGridDelegate : public QStyledItemDelegate {
public:
    explicit TextGridDelegate(TextGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    // Becomes null by itself when Qt deletes the editor, so later users can test it instead of
    // holding a dangling pointer.
    QPointer<QWidget> editor;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* created = QStyledItemDelegate::createEditor(parent, option, index);
        // Qt declares createEditor const, yet the new editor has to be remembered for CommitEdit
        // and InsertIntoEditor.
        const_cast<TextGridDelegate*>(this)->editor = created;
        return created;
    }

protected:
    // The view installs its delegate as event filter on the editor, so these keys are seen before
    // the editor gets them. Returning true keeps a handled key from it; the rest go on to Qt's own
    // handling.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editorWidget = qobject_cast<QWidget*>(object);
        if (editorWidget != nullptr && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Tab in an editor normally commits and opens the next cell's editor, wrapping from
            // the last cell to the first. From the last cell (or with Ctrl) it commits and
            // leaves the grid.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                // Shift+Tab normally arrives as Key_Backtab, but Tab with the Shift flag is read
                // as backwards too.
                const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                if ((key->modifiers() & Qt::ControlModifier) || grid_->TabLeavesGrid(next)) {
                    Commit(editorWidget);
                    grid_->LeaveGrid(next);
                    return true;
                }
            }
            // Enter commits and goes on to the cell below (Shift+Enter above), as a spreadsheet
            // does; without this it would commit and stay.
            if (const auto step = EnterStep(*key)) {
                // The commit comes first because moving the current cell changes what the view
                // regards as being edited. In the last row the move is clamped, so Enter there
                // commits and stays.
                Commit(editorWidget);
                grid_->MoveCurrentRow(*step);
                return true;
            }
            // Ctrl+V is the window's to decide (a block closes the editor, a single cell goes
            // into it); a grid that nobody pastes into leaves it to the editor.
            if (key->matches(QKeySequence::Paste) &&
                grid_->isSignalConnected(QMetaMethod::fromSignal(&TextGrid::PasteRequested))) {
                emit grid_->PasteRequested();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    void Commit(QWidget* editorWidget)
    {
        // The view answers commitData by writing the editor's text to the model, so this must
        // precede closing. NoHint keeps the view from opening a neighbouring cell's editor.
        emit commitData(editorWidget);
        emit closeEditor(editorWidget, QAbstractItemDelegate::NoHint);
    }

    TextGrid* grid_;
};

// The fixed first column. Below the last row it shows the table's background rather than
// the header's grey, so that the column ends with the table.
class FixedColumnHeader : public QHeaderView {
public:
    explicit FixedColumnHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QHeaderView::paintEvent(event);
        const int last = count() - 1;
        // The position already allows for scrolling. Three rows of 24 pixels, unscrolled, end at
        // 48 + 24 = 72, and the fill starts there; with no rows it starts at 0 and covers the
        // whole column.
        const int end = last >= 0 ? sectionViewportPosition(last) + sectionSize(last) : 0;
        if (end < viewport()->height()) {
            QPainter painter(viewport());
            painter.fillRect(QRect(0, end, viewport()->width(), viewport()->height() - end),
                             palette().brush(QPalette::Base));
        }
    }
};

TextGrid::TextGrid(Mode mode, QWidget* parent)
    : QTableView(parent), model_(new TextGridModel(mode == Mode::Editable, this))
{
    // Installed before the header settings below, which would otherwise be made on the header it
    // replaces.
    setVerticalHeader(new FixedColumnHeader(this));
    // Creates the selection model that the connection to currentChanged further down uses; giving
    // the view another model later would lose that connection.
    setModel(model_);
    setItemDelegate(new TextGridDelegate(this));
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->setHighlightSections(false);
        h->setSectionsClickable(false);
        // Lets SetColWidth and SetRowHeight go down to one pixel instead of stopping at the
        // style's minimum.
        h->setMinimumSectionSize(1);
    }
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    verticalHeader()->setFixedWidth(kDefaultColWidth);
    // A click on a row's fixed first cell selects the row (QTableView's own reaction to a
    // pressed row heading) and counts as a click on the row.
    verticalHeader()->setSectionsClickable(true);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit CellClicked(0, section + 1); });
    // A right press there selects the row too, as on a data cell, so that a context menu
    // opened on a row's fixed cell is about that row.
    verticalHeader()->viewport()->installEventFilter(this);
    SetRowHeight(kDefaultRowHeight);

    if (mode == Mode::Editable) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        // The triggers also tell keyPressEvent whether the grid is editable: with NoEditTriggers
        // it leaves Delete, Backspace and Enter to the base class.
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
    } else {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab goes on to the window's other controls; the arrows move the selection.
        setTabKeyNavigation(false);
    }

    // Cell (0, 0) is drawn on the corner button, which would otherwise select everything.
    setCornerButtonEnabled(false);
    // QTableView has no accessor for its corner button, so it is looked up among the children. The
    // result may be null, hence the tests wherever it is used.
    corner_ = findChild<QAbstractButton*>();
    if (corner_)
        corner_->installEventFilter(this);

    // Reports moves by mouse, keyboard and code alike, so SetCurrentCell triggers it too. Losing
    // the current cell, as when the table is emptied, is not reported.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid())
                    emit SelectionMoved(current.column() + 1, current.row() + 1);
            });
    // Unlike SelectionMoved, this also reports a click on the cell that is already current.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit CellClicked(index.column() + 1, index.row() + 1);
    });
}

TextGrid::~TextGrid() = default;

int TextGrid::ColCount() const { return model_->cols; }
int TextGrid::RowCount() const { return model_->rows; }
void TextGrid::SetColCount(int count)
{
    model_->Resize(count, model_->rows);
    // Columns just added are not part of the existing selection, so a selected row would otherwise
    // be highlighted only in its old columns.
    ReselectCurrentRow();
}

void TextGrid::SetRowCount(int count) { model_->Resize(model_->cols, count); }

void TextGrid::ReselectCurrentRow()
{
    // Does nothing where single cells are selected, so a block chosen in an editable grid survives
    // a change of columns.
    const QModelIndex current = currentIndex();
    if (selectionBehavior() == QAbstractItemView::SelectRows && current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

const std::string& TextGrid::Cell(int col, int row) const { return model_->store.Cell(col, row); }

void TextGrid::SetCell(int col, int row, const std::string& text)
{
    // Stores the text even when the cell lies outside the present size; it then shows once the
    // grid grows to include it.
    model_->store.SetCell(col, row, text);
    model_->CellChanged(col, row);
    if (col == 0 && row == 0 && corner_)
        corner_->update();
}

// Writes through this reference send no signals, which suits filling many cells at once; call
// Refresh when done.
CellStore& TextGrid::Store() { return model_->store; }
const CellStore& TextGrid::Store() const { return model_->store; }

void TextGrid::Refresh()
{
    model_->AllChanged();
    if (corner_)
        corner_->update();
}

void TextGrid::SetColWidth(int col, int width)
{
    // The fixed column is the vertical header, not a view column, so it needs its own call; grid
    // column 1 is view column 0. A negative column is ignored.
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else if (col > 0)
        setColumnWidth(col - 1, width);
}

int TextGrid::ColWidth(int col) const
{
    if (col == 0)
        return verticalHeader()->width();
    return columnWidth(col - 1);
}

void TextGrid::SetRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    // The heading row keeps the same height as the data rows.
    horizontalHeader()->setFixedHeight(height);
}

int TextGrid::RowHeight() const { return verticalHeader()->defaultSectionSize(); }

int TextGrid::Row() const
{
    const QModelIndex i = currentIndex();
    // 0 stands for "no current cell"; it cannot be mistaken for a data row, since those start at
    // 1.
    return i.isValid() ? i.row() + 1 : 0;
}

int TextGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void TextGrid::SetRow(int row)
{
    // Keeps the current column. Without a current cell Col() gives 0, which is raised to 1, the
    // first data column.
    SetCurrentCell(std::max(Col(), 1), row);
}

void TextGrid::SetCurrentCell(int col, int row)
{
    // index() yields an invalid index for fixed cells and for positions outside the table, so such
    // requests leave the current cell and the selection as they were.
    const QModelIndex i = model_->index(row - 1, col - 1);
    if (!i.isValid())
        return;
    // Where rows are selected the whole row must be named, or only one cell of it would be
    // highlighted.
    const auto flags = selectionBehavior() == QAbstractItemView::SelectRows
                           ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                           : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(i, flags);
    scrollTo(i);
}

void TextGrid::MoveCurrentRow(int step)
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return;
    // With 10 grid rows, a step of +1 from row 9 gives 10, clamped back to 9; a step of -1 from
    // row 1 stays at 1. A valid current cell implies at least two grid rows, so the bounds are in
    // order.
    SetCurrentCell(i.column() + 1, std::clamp(i.row() + 1 + step, 1, model_->rows - 1));
}

bool TextGrid::InsertIntoEditor(const std::string& text)
{
    // A missing editor, or one that is not a line edit, gives null here, and the false result
    // tells the caller that the text went nowhere.
    auto* line = qobject_cast<QLineEdit*>(static_cast<TextGridDelegate*>(itemDelegate())->editor.data());
    if (!IsEditing() || line == nullptr)
        return false;
    // Goes in at the cursor and replaces text selected in the editor; it reaches the store only
    // when the edit is committed.
    line->insert(ToQString(text));
    return true;
}

void TextGrid::ShowRowFromFirstColumn(int row)
{
    // The scroll ranges must fit the table as it is now, not as it was before a new layout.
    updateGeometries();
    // A row outside the table, such as in an empty one, scrolls to the top and leaves the current
    // cell unchanged.
    if (model_->index(row - 1, 0).isValid())
        SetCurrentCell(1, row);
    else
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    // Comes last because making a cell current may scroll sideways; this brings the left edge back
    // into view.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

// Gives the smallest rectangle around the selected cells, in grid coordinates. If the cells (1, 2)
// and (3, 5) are selected separately, the result is columns 1 to 3 and rows 2 to 5, including
// cells that are not selected.
std::optional<CellRange> TextGrid::SelectedRange() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    CellRange range{selected.front().column() + 1, selected.front().row() + 1, 0, 0};
    range.lastCol = range.firstCol;
    range.lastRow = range.firstRow;
    for (const QModelIndex& i : selected) {
        range.firstCol = std::min(range.firstCol, i.column() + 1);
        range.lastCol = std::max(range.lastCol, i.column() + 1);
        range.firstRow = std::min(range.firstRow, i.row() + 1);
        range.lastRow = std::max(range.lastRow, i.row() + 1);
    }
    return range;
}

void TextGrid::SelectRange(const CellRange& range)
{
    const QModelIndex topLeft = model_->index(range.firstRow - 1, range.firstCol - 1);
    if (!topLeft.isValid())
        return;
    // An end beyond the table is cut to its last cell: with 10 grid rows, a last row of 20 becomes
    // 9, which is model row 8.
    const QModelIndex bottomRight = model_->index(std::min(range.lastRow, model_->rows - 1) - 1,
                                                  std::min(range.lastCol, model_->cols - 1) - 1);
    // Only moves the current cell; the next call then selects the block in one go. The current
    // cell is the block's top left, where typing would start.
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    scrollTo(topLeft);
}

bool TextGrid::TabLeavesGrid(bool next) const
{
    // Without key navigation between cells, Tab leaves from anywhere in the grid.
    if (!tabKeyNavigation())
        return true;
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return false;
    // The last data cell in model terms: with 5 columns and 10 rows it is row 8, column 3.
    if (next)
        return i.row() == model_->rows - 2 && i.column() == model_->cols - 2;
    return i.row() == 0 && i.column() == 0;
}

void TextGrid::LeaveGrid(bool next)
{
    // The focus chain's step past the grid, without the grid's own move between cells.
    QAbstractScrollArea::focusNextPrevChild(next);
}

// Qt calls this for a Tab press before keyPressEvent sees it. True means the key is used up;
// inside the table the base class moves between cells.
bool TextGrid::focusNextPrevChild(bool next)
{
    if (TabLeavesGrid(next)) {
        LeaveGrid(next);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void TextGrid::ClearSelectedCells()
{
    // The list is a copy, so the changes made in the loop cannot disturb it.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        model_->setData(i, QString(), Qt::EditRole);
}

void TextGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell is edited its editor has the keys; what it leaves reaches here unhandled.
    if (IsEditing()) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Used for the exact comparisons below, so that a key pressed on the keypad counts like its
    // twin on the main block.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
        LeaveGrid(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    } else if (key == Qt::Key_C && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // True marks the Ctrl+Shift+C variant, false the ordinary copy; what the two put on the
        // clipboard is up to the receiver.
        emit CopyRequested(true);
    } else if (event->matches(QKeySequence::Copy)) {
        emit CopyRequested(false);
    } else if (event->matches(QKeySequence::Paste)) {
        emit PasteRequested();
    } else if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && modifiers == Qt::NoModifier &&
               editTriggers() != QAbstractItemView::NoEditTriggers) {
        ClearSelectedCells();
    } else if (const auto step = EnterStep(*event); step && editTriggers() != QAbstractItemView::NoEditTriggers) {
        MoveCurrentRow(*step);
    } else {
        QTableView::keyPressEvent(event);
        // Leaves the event as the base class marked it, so a key it ignored can still reach the
        // window.
        return;
    }
    event->accept();
}

void TextGrid::CommitEdit()
{
    // A closed editor is deleted a little later, so the remembered pointer alone does not prove
    // that an edit is still going on.
    if (state() != QAbstractItemView::EditingState)
        return;
    auto* delegate = static_cast<TextGridDelegate*>(itemDelegate());
    if (QWidget* editor = delegate->editor.data()) {
        // Writes the text to the model before the editor goes; the other order would lose it.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool TextGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int section = verticalHeader()->logicalIndexAt(press->position().toPoint());
        // The section is -1 below the last row, where a right press selects nothing.
        if (press->button() == Qt::RightButton && section >= 0)
            selectRow(section);
        // The header still gets the press, so its own handling of clicks goes on as usual.
        return false;
    }
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter painter(corner_);
        QStyleOptionHeader option;
        // Copies the disabled button's state and colours, which the lines below override.
        option.initFrom(corner_);
        option.rect = corner_->rect();
        // The button is disabled (no select-all), yet its text reads like the other headings.
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        option.palette.setCurrentColorGroup(QPalette::Active);
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.orientation = Qt::Horizontal;
        option.text = ToQString(model_->store.Cell(0, 0));
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
        // Stops the button from painting itself over the heading just drawn.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace fitrex
