/*
 * Measures the pair-regression formulas in y and shows them in a sortable table, with a plot and a
 * details panel for the current row. FormActivate computes comparison_, FillTable turns it into
 * model items, and the sort proxy orders them for the view. Each cell carries its formula number,
 * and later steps use that number rather than the row to find the selected formula. Refinements
 * are kept apart in refinements_ and allRefined_; both are dropped at each opening, and
 * allRefined_ also decides which column layout the table, the clipboard text and the CSV use. Both
 * must therefore be reset before the table is refilled. Slots do their work inside RunGuarded, and
 * the workspace is held by const reference and only read.
 */
#include "windows/FormulaComparisonWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/ComparisonPlot.h"
#include "model/ComparisonTable.h"
#include "model/ComparisonTexts.h"
#include "model/CsvFile.h"
#include "model/QtText.h"
#include "windows/ButtonKeys.h"
#include "windows/EventGuard.h"
#include "windows/Grfunc.h"

namespace fitrex {
namespace {

// The sort key of a cell; a cell without one (an undefined figure) sorts last either way.
constexpr int kSortRole = Qt::UserRole + 1;
// The formula number, stored on every cell of a row, so any index of the view can be turned back
// into a formula whatever the sort order.
constexpr int kFormulaRole = Qt::UserRole + 2;

const QColor kBestBackground(226, 240, 217);
const QColor kExcludedText(128, 128, 128);

// Sorts by the numeric or text key in kSortRole instead of the displayed text, which would put
// "10" before "9" and depends on the decimal separator.
class ComparisonSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QVariant a = left.data(kSortRole), b = right.data(kSortRole);
        // Qt sorts descending by calling this with the sides exchanged, so a fixed answer would
        // lift the undefined cells to the top. Two undefined cells are ordered by formula number.
        if (!a.isValid() || !b.isValid()) {
            if (a.isValid() == b.isValid())
                return left.data(kFormulaRole).toInt() < right.data(kFormulaRole).toInt();
            // Descending order reverses the answer; undefined figures stay at the bottom.
            return sortOrder() == Qt::AscendingOrder ? a.isValid() : !a.isValid();
        }
        // Only the note column stores a string key, and a column never mixes strings with numbers,
        // so testing the left side is enough.
        if (a.typeId() == QMetaType::QString)
            return a.toString() < b.toString();
        if (a.toDouble() != b.toDouble())
            return a.toDouble() < b.toDouble();
        // Equal figures fall back to the formula number, which makes the order repeatable:
        // formulas 4 and 9 with the same R² come as 4, 9 ascending and 9, 4 descending.
        return left.data(kFormulaRole).toInt() < right.data(kFormulaRole).toInt();
    }
};

// The table's Ctrl+C copies the whole table, not the current cell as a view does by default.
class ComparisonTableView : public QTableView {
public:
    ComparisonTableView(std::function<void()> copy, QWidget* parent) : QTableView(parent), copy_(std::move(copy)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Handled before the base class sees the key, because the view's own copy would overwrite
        // the clipboard with the current cell.
        if (event->matches(QKeySequence::Copy)) {
            copy_();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    std::function<void()> copy_;
};

// The plot surface that redraws itself when its size changes.
class ComparisonPlotView : public TGrFunction {
public:
    explicit ComparisonPlotView(QWidget* parent) : TGrFunction(parent) {}
    // Set by the owner after construction, so it can still be empty when an early resize arrives.
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class takes in the new size first, and only then does the callback draw.
        // Calling an empty std::function would throw, hence the test.
        TGrFunction::resizeEvent(event);
        if (resized)
            resized();
    }
};

QString Q(const std::string& text) { return ToQString(text); }

// Gives the number by which a cell of the linearised table is sorted. An empty result means that
// FillTable stores no key and the cell sinks to the bottom; the note column also ends here empty,
// as FillTable gives it a text key itself.
std::optional<double> SortKey(const FormulaFigures& f, int column)
{
    if (column == kCompareFormula || column == kCompareCoefficientCount)
        return column == kCompareFormula ? f.formula : f.coefficientCount;
    if (column == kCompareTableR)
        return f.r;
    // The formula number, the coefficient count and r are answered above because they do not need
    // the figures in y. Everything below reads inY, which may be dereferenced only after this
    // test.
    if (!f.Measured())
        return std::nullopt;
    const YFigures& m = *f.inY;
    switch (column) {
    // A measured formula can still lack a rank, so the rank is tested separately from Measured().
    case kCompareRank: return f.rank ? std::optional<double>(*f.rank) : std::nullopt;
    case kCompareSse: return m.sse;
    case kCompareS: return m.s;
    case kCompareR2: return m.r2;
    case kCompareAdjR2: return m.adjR2;
    case kCompareAicc: return m.aicc;
    case kCompareDeltaAicc: return f.deltaAicc;
    default: return std::nullopt;
    }
}

// The sort key of a cell of the refined ranking ("Уточнить все").
std::optional<double> RefinedSortKey(const FormulaFigures& f, const RefinedComparison& all, int column)
{
    if (column == kRefinedFormula || column == kRefinedCoefficientCount)
        return column == kRefinedFormula ? f.formula : f.coefficientCount;
    if (!f.Measured())
        return std::nullopt;
    // The linearised figures are answered before the refinement is looked at, so a formula whose
    // refinement failed still sorts properly in these three columns.
    switch (column) {
    case kRefinedLinearisedSse: return f.inY->sse;
    case kRefinedLinearisedAicc: return f.inY->aicc;
    case kRefinedLinearisedRank: return f.rank ? std::optional<double>(*f.rank) : std::nullopt;
    default: break;
    }
    const RefinementResult& r = all.Of(f.formula);
    // Without convergence there are no refined figures to compare; the row goes last in every
    // refined column.
    if (!r.converged)
        return std::nullopt;
    // Formula numbers start at 1 and the ranking arrays at 0, so formula 6 is found in slot 5.
    const auto slot = static_cast<std::size_t>(f.formula - 1);
    switch (column) {
    case kRefinedRank: return all.ranking.rank[slot] ? std::optional<double>(*all.ranking.rank[slot]) : std::nullopt;
    case kRefinedSse: return r.inY.sse;
    case kRefinedS: return r.inY.s;
    case kRefinedR2: return r.inY.r2;
    case kRefinedAicc: return r.inY.aicc;
    case kRefinedDeltaAicc: return all.ranking.deltaAicc[slot];
    default: return std::nullopt;
    }
}

// Makes a read-only cell for the details table. The item has no owner until setItem hands it to
// the table.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Creates the action as a child of the table, which therefore owns it, and returns it so that the
// caller can enable or disable it.
QAction* AddComparisonEntry(QWidget& table, std::function<void()> open)
{
    auto* entry = new QAction(ToQString("Сравнение формул…"), &table);
    entry->setObjectName(QStringLiteral("ComparisonEntry"));
    entry->setShortcut(QKeySequence(kComparisonShortcut));
    // The shortcut works while the focus is anywhere in the table's window, not just in the table.
    entry->setShortcutContext(Qt::WindowShortcut);
    // Some platforms hide shortcuts in context menus by default, so showing it is requested
    // explicitly.
    entry->setShortcutVisibleInContextMenu(true);
    QObject::connect(entry, &QAction::triggered, &table, [open = std::move(open)] { open(); });
    // With this policy Qt builds the context menu from the widget's own actions; without it the
    // entry would answer to its shortcut but appear in no menu.
    table.setContextMenuPolicy(Qt::ActionsContextMenu);
    table.addAction(entry);
    return entry;
}

// Builds the widgets and connections only; the figures come with FormActivate. The references to
// the services and the workspace are kept, so both must outlive the window.
FormulaComparisonWindow::FormulaComparisonWindow(WindowServices& ui, const TWorkspace& workspace, QWidget* parent)
    : QDialog(parent), ui_(ui), ws_(workspace)
{
    setObjectName(QStringLiteral("FormulaComparisonWindow"));
    setWindowTitle(ToQString("Сравнение формул"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(1200, 920);
    setMinimumSize(960, 640);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(8);

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    outer->addWidget(Summary);

    Rows = new QStandardItemModel(0, kComparisonColumnCount, this);
    SortedRows = new ComparisonSortModel(this);
    SortedRows->setSourceModel(Rows);

    auto* table = new ComparisonTableView([this] { CopyTable(); }, this);
    Table = table;
    Table->setObjectName(QStringLiteral("Table"));
    // The view works on the proxy, so indexes taken from the table are in sorted order and must
    // not be used directly on Rows. This call also creates the selection model that is connected
    // at the end of the constructor.
    Table->setModel(SortedRows);
    Table->setSortingEnabled(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setAlternatingRowColors(false);
    Table->setWordWrap(false);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->horizontalHeader()->setHighlightSections(false);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    PlotBox = new QGroupBox(ToQString("Остатки выбранной формулы"), this);
    auto* plotLayout = new QVBoxLayout(PlotBox);
    auto* views = new QHBoxLayout;
    ResidualsView = new QRadioButton(ToQString("Остатки y − ŷ"), PlotBox);
    CurveView = new QRadioButton(ToQString("Кривая на данных"), PlotBox);
    // Checked before the toggled signal is connected, so the initial choice does not start a
    // drawing.
    ResidualsView->setChecked(true);
    views->addWidget(ResidualsView);
    views->addWidget(CurveView);
    views->addStretch(1);
    plotLayout->addLayout(views);
    auto* plot = new ComparisonPlotView(PlotBox);
    Plot = plot;
    Plot->setObjectName(QStringLiteral("Plot"));
    Plot->setMinimumSize(420, 300);
    // A resize before the first opening does no harm: the table has no current row yet, and
    // DrawPlot returns without drawing a formula.
    plot->resized = [this] { DrawPlot(); };
    plotLayout->addWidget(Plot, 1);

    DetailsBox = new QGroupBox(this);
    auto* detailsLayout = new QVBoxLayout(DetailsBox);
    auto* refineRow = new QHBoxLayout;
    RefineButton = new QPushButton(ToQString("Уточнить в Y"), DetailsBox);
    RefineButton->setObjectName(QStringLiteral("RefineButton"));
    RefineButton->setToolTip(ToQString("Метод наименьших квадратов в единицах y от нескольких начал (линеаризация, "
                                       "взвешенная линеаризация, кривые через точки данных); таблица результатов "
                                       "не меняется"));
    refineRow->addWidget(RefineButton);
    auto* refineHint = new QLabel(ToQString("наименьшие квадраты в y от нескольких начал"), DetailsBox);
    refineHint->setEnabled(false);
    refineRow->addWidget(refineHint, 1);
    detailsLayout->addLayout(refineRow);
    // Six columns: the coefficient's name and the five cells of a FormulaDetailRow. ShowDetails
    // fills them in this order.
    Details = new QTableWidget(0, 6, DetailsBox);
    Details->setObjectName(QStringLiteral("Details"));
    QStringList detailHeaders;
    for (std::string_view heading : kFormulaDetailHeaders)
        detailHeaders.append(ToQString(heading));
    Details->setHorizontalHeaderLabels(detailHeaders);
    Details->verticalHeader()->hide();
    Details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Details->setSelectionMode(QAbstractItemView::NoSelection);
    Details->setFocusPolicy(Qt::NoFocus);
    Details->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // ShowDetails makes the table high enough for its rows, so it needs no vertical scrolling.
    Details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Details->horizontalHeader()->setStretchLastSection(true);
    // One fixed row height lets ShowDetails work out the table's height from the number of rows
    // alone.
    const int detailRow = Details->fontMetrics().height() + 6;
    Details->verticalHeader()->setDefaultSectionSize(detailRow);
    const int detailWidths[6] = {44, 108, 78, 188, 108, 78};
    for (int c = 0; c < 6; ++c)
        Details->setColumnWidth(c, detailWidths[c]);
    detailsLayout->addWidget(Details);
    DetailsNote = new QLabel(DetailsBox);
    DetailsNote->setObjectName(QStringLiteral("DetailsNote"));
    DetailsNote->setWordWrap(true);
    DetailsNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    detailsLayout->addWidget(DetailsNote);
    detailsLayout->addStretch(1);

    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(PlotBox);
    lower->addWidget(DetailsBox);
    lower->setStretchFactor(0, 5);
    lower->setStretchFactor(1, 6);
    lower->setChildrenCollapsible(false);
    // These are the starting widths; the stretch factors above decide how later changes of the
    // window's size are shared out.
    lower->setSizes({540, 640});
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Table);
    split->addWidget(lower);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 3);
    split->setChildrenCollapsible(false);
    // The table's 21 rows in view above the plot.
    split->setSizes({Table->verticalHeader()->defaultSectionSize() * 22 + 8, 380});
    outer->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    RefineAllButton = new QPushButton(ToQString("Уточнить все"), this);
    RefineAllButton->setObjectName(QStringLiteral("RefineAllButton"));
    RefineAllButton->setToolTip(ToQString("Метод наименьших квадратов в единицах y для каждой подобранной формулы; "
                                          "ранг — по AICc уточненных подгонок; таблица результатов не меняется"));
    CopyButton = new QPushButton(ToQString("Копировать таблицу"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setToolTip(ToQString("Таблица в буфер обмена, столбцы через табуляцию (Ctrl+C)"));
    CloseButton = new QPushButton(ToQString("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Push buttons inside a QDialog are auto-default unless told otherwise, so each one has to be
    // switched off here.
    for (QPushButton* b : {RefineButton, RefineAllButton, CopyButton, CloseButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(RefineAllButton);
    buttons->addStretch(1);
    buttons->addWidget(CopyButton);
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);

    // The table's context menu: copying, and the table as a CSV file; the plot's: its picture.
    auto* copyEntry = new QAction(ToQString("Копировать таблицу\tCtrl+C"), Table);
    // The text after the tab is only displayed as a key hint. The action registers no shortcut of
    // its own, as a second Ctrl+C in the same window would be ambiguous and fire neither.
    copyEntry->setObjectName(QStringLiteral("CopyTableAction"));
    connect(copyEntry, &QAction::triggered, this, [this] { CopyTable(); });
    auto* csvEntry = new QAction(ToQString("Сохранить таблицу в CSV…"), Table);
    csvEntry->setObjectName(QStringLiteral("SaveCsvAction"));
    connect(csvEntry, &QAction::triggered, this, [this] { SaveTableCsv(); });
    Table->setContextMenuPolicy(Qt::ActionsContextMenu);
    Table->addActions({copyEntry, csvEntry});
    auto* pictureEntry = new QAction(ToQString("Сохранить рисунок…"), Plot);
    pictureEntry->setObjectName(QStringLiteral("SavePictureAction"));
    connect(pictureEntry, &QAction::triggered, this, [this] { SavePicture(); });
    Plot->setContextMenuPolicy(Qt::ActionsContextMenu);
    Plot->addAction(pictureEntry);

    // Covers Ctrl+C when the focus is outside the table, for example on a button or in the plot.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, [this] { CopyTable(); });
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyTable(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { RunGuarded(ui_, [this] { close(); }); });
    connect(RefineButton, &QPushButton::clicked, this, [this] { RefineSelected(); });
    connect(RefineAllButton, &QPushButton::clicked, this, [this] { RefineAll(); });
    // The two radio buttons exclude each other, so this one toggles at every change of view;
    // connecting both would draw twice.
    connect(ResidualsView, &QRadioButton::toggled, this, [this] { DrawPlot(); });
    // As in the program's other windows: Enter presses the focused button, never a default one
    // (Enter in the table must not refine or close).
    EnterPressesFocusedButton(this);
    // Has to come after setModel, which replaces the selection model. The handler may also run
    // while FillTable removes rows, when there is no current row; ShowDetails and DrawPlot both
    // treat that as formula 0.
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        RunGuarded(ui_, [this] {
            ShowDetails();
            DrawPlot();
        });
    });
}

FormulaComparisonWindow::~FormulaComparisonWindow() = default;

void FormulaComparisonWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring after a minimise.
    // Treating it as an opening would throw away the user's refinements and selection.
    if (!event->spontaneous())
        FormActivate();
}

// Read from the workspace at each use rather than stored, so texts follow the setting in force
// when they are made.
char FormulaComparisonWindow::Separator() const { return DecimalSeparatorOf(ws_); }

void FormulaComparisonWindow::FormActivate()
{
    RunGuarded(ui_, [this] {
        comparison_ = CompareFormulas(ws_);
        // Earlier refinements belong to the previous measurement. They must go before FillTable,
        // because a remaining allRefined_ would select the refined columns.
        refinements_.clear();
        allRefined_.reset();
        Summary->setText(Q(ComparisonSummary(comparison_, ws_.ArrayName)));
        FillTable();
        Table->sortByColumn(kCompareRank, Qt::AscendingOrder);
        // Without a best formula the first one is selected, so the lower half still has something
        // to show.
        SelectFormula(comparison_.best != 0 ? comparison_.best : 1);
        // Called directly because the selection signal fires only when the current row changes,
        // and the lower half must match the new figures in any case.
        ShowDetails();
        DrawPlot();
        Table->setFocus(Qt::OtherFocusReason);
    });
}

// Rebuilds headers, rows and widths in one of two layouts: the linearised table, or the refined
// ranking once allRefined_ is set. The selection is lost with the rows, so callers sort and select
// again afterwards.
void FormulaComparisonWindow::FillTable()
{
    const char sep = Separator();
    const RefinedComparison* all = AllRefined();
    Table->setSortingEnabled(false);
    Rows->setRowCount(0);
    const int columns = all ? static_cast<int>(kRefinedColumnCount) : static_cast<int>(kComparisonColumnCount);
    Rows->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        Rows->setHeaderData(c, Qt::Horizontal, ToQString(all ? RefinedComparisonHeaders[slot] : ComparisonHeaders[slot]));
        const std::string_view tip = all ? RefinedComparisonHeaderTips[slot] : ComparisonHeaderTips[slot];
        // An empty tip is stored as an invalid value, which leaves the header without a tooltip.
        Rows->setHeaderData(c, Qt::Horizontal, tip.empty() ? QVariant() : QVariant(ToQString(tip)), Qt::ToolTipRole);
    }
    const int rankColumn = all ? static_cast<int>(kRefinedRank) : static_cast<int>(kCompareRank);
    const int noteColumn = all ? static_cast<int>(kRefinedNote) : static_cast<int>(kCompareNote);
    for (const FormulaFigures& f : comparison_.formulas) {
        // The two row functions feed one vector, so the loop below need not know which layout it
        // fills. Each row must supply a text for every column of its layout.
        std::vector<std::string> texts;
        if (all) {
            const auto row = RefinedComparisonRow(f, *all, sep);
            texts.assign(row.begin(), row.end());
        } else {
            const auto row = ComparisonRow(f, sep);
            texts.assign(row.begin(), row.end());
        }
        const ComparisonRowMark mark = ComparisonRowMarkOf(f, all);
        QList<QStandardItem*> row;
        for (int c = 0; c < columns; ++c) {
            auto* item = new QStandardItem(Q(texts[static_cast<std::size_t>(c)]));
            item->setEditable(false);
            item->setData(f.formula, kFormulaRole);
            // The formula and coefficient-count columns are tested with the kCompare constants in
            // both layouts, so those two columns must keep the same positions in each.
            const bool text = c == kCompareFormula || c == noteColumn;
            const bool centred = c == rankColumn || c == kCompareCoefficientCount || (all && c == kRefinedLinearisedRank);
            item->setTextAlignment(text ? Qt::AlignLeft | Qt::AlignVCenter
                                        : centred ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            // Notes sort by their text. For other columns the key is stored only when there is
            // one; a cell left without it is what lessThan treats as undefined.
            if (c == noteColumn)
                item->setData(Q(texts[static_cast<std::size_t>(c)]), kSortRole);
            else if (const std::optional<double> key = all ? RefinedSortKey(f, *all, c) : SortKey(f, c))
                item->setData(*key, kSortRole);
            // Only the best and the unranked rows are marked and get a tooltip; other rows keep
            // the default look.
            if (mark.standing == RowStanding::Best) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(kBestBackground);
                item->setToolTip(Q(mark.tip));
            } else if (mark.standing == RowStanding::Unranked) {
                item->setForeground(kExcludedText);
                item->setToolTip(Q(mark.tip));
            }
            row.append(item);
        }
        // The model takes ownership of the items here.
        Rows->appendRow(row);
    }
    static const int kLinearisedWidths[kComparisonColumnCount] = {52, 250, 30, 96, 96, 84, 84, 76, 66, 56, 200};
    static const int kRefinedWidths[kRefinedColumnCount] = {48, 232, 26, 84, 90, 76, 84, 90, 84, 88, 90, 200};
    const int* widths = all ? kRefinedWidths : kLinearisedWidths;
    for (int c = 0; c < columns; ++c)
        Table->setColumnWidth(c, widths[c]);
    // Turning sorting back on sorts at once by the column and direction the header still shows,
    // which may stem from the other layout. Callers therefore follow with sortByColumn on the rank
    // column.
    Table->setSortingEnabled(true);
}

int FormulaComparisonWindow::SelectedFormula() const
{
    const QModelIndex current = Table->currentIndex();
    return current.isValid() ? current.data(kFormulaRole).toInt() : 0;
}

void FormulaComparisonWindow::SelectFormula(int formula)
{
    // Rows are searched through the proxy because a formula's row depends on the current sorting.
    // An unknown number leaves the selection as it is.
    for (int r = 0; r < SortedRows->rowCount(); ++r) {
        const QModelIndex index = SortedRows->index(r, 0);
        if (index.data(kFormulaRole).toInt() == formula) {
            // When this changes the current row, the connected handler refreshes the details and
            // the plot.
            Table->setCurrentIndex(index);
            Table->selectRow(r);
            Table->scrollTo(index);
            return;
        }
    }
}

// Reads the proxy from top to bottom, so copied and saved tables keep the user's sorting: with
// formulas 6, 2 and 11 on top, the result starts 6, 2, 11.
std::vector<int> FormulaComparisonWindow::ShownOrder() const
{
    std::vector<int> order;
    for (int r = 0; r < SortedRows->rowCount(); ++r)
        order.push_back(SortedRows->index(r, 0).data(kFormulaRole).toInt());
    return order;
}

// The pointer leads into refinements_ and stays valid until that map is cleared by a new opening
// or by RefineAll, so use it at once and do not keep it.
const RefinementResult* FormulaComparisonWindow::RefinementOf(int formula) const
{
    const auto found = refinements_.find(formula);
    return found == refinements_.end() ? nullptr : &found->second;
}

void FormulaComparisonWindow::CopyTable()
{
    RunGuarded(ui_, [this] {
        const std::vector<int> order = ShownOrder();
        // Once all formulas have been refined, the text takes the refined columns, to match what
        // the table shows.
        QApplication::clipboard()->setText(Q(allRefined_ ? RefinedComparisonTabText(comparison_, *allRefined_, order, Separator())
                                                         : ComparisonTabText(comparison_, order, Separator())));
    });
}

void FormulaComparisonWindow::SaveTableCsv()
{
    RunGuarded(ui_, [this] {
        const std::optional<std::string> path = ui_.AskSaveFileName({"", ws_.ArrayName + "_c", {kCsvFilter}, "csv"});
        // A cancelled dialog gives no path, and nothing is written.
        if (path)
            WriteCsvFile(*path, allRefined_ ? RefinedComparisonBlock(comparison_, *allRefined_, ShownOrder(), Separator())
                                            : ComparisonBlock(comparison_, ShownOrder(), Separator()));
    });
}

void FormulaComparisonWindow::SavePicture()
{
    RunGuarded(ui_, [this] {
        const int formula = SelectedFormula();
        if (formula == 0)
            return;
        // "_g6" for the curve of formula 6, "_r6" for its residuals.
        const std::string name = ws_.ArrayName + (CurveView->isChecked() ? "_g" : "_r") + std::to_string(formula);
        SavePictureWithDialog(ui_, Plot->Surface(), name, saveDoubled_);
    });
}

void FormulaComparisonWindow::RefineSelected()
{
    RunGuarded(ui_, [this] {
        const int formula = SelectedFormula();
        if (formula == 0)
            return;
        RefinementResult result = RefineInY(comparison_, formula, Separator());
        // A failed attempt leaves before anything is stored, so an earlier converged refinement of
        // this formula stays in place.
        if (!result.converged) {
            ui_.ShowMessage(MessageKind::Warning, result.message, MessageButton::Ok);
            return;
        }
        // Replaces an earlier refinement of the same formula. allRefined_ is untouched, so the
        // table and its ranking stay the same and only the lower half is redrawn.
        refinements_[formula] = std::move(result);
        ShowDetails();
        DrawPlot();
    });
}

void FormulaComparisonWindow::RefineAll()
{
    RunGuarded(ui_, [this] {
        // The namespace is needed because the member function of the same name hides the free one.
        allRefined_ = fitrex::RefineAll(comparison_, Separator());
        refinements_.clear();
        // Only converged results are copied, which keeps the rule that RefinementOf returns null
        // for a formula without a usable refinement. Single refinements made earlier are replaced
        // as a whole.
        for (const RefinementResult& r : allRefined_->results)
            if (r.converged)
                refinements_[r.formula] = r;
        Summary->setText(Q(RefinedComparisonSummary(comparison_, *allRefined_, ws_.ArrayName)));
        FillTable();
        // FillTable has just switched to the refined columns, so the sort must name the rank
        // column of that layout.
        Table->sortByColumn(kRefinedRank, Qt::AscendingOrder);
        SelectFormula(allRefined_->ranking.best != 0 ? allRefined_->ranking.best : SelectedFormula());
        ShowDetails();
        DrawPlot();
    });
}

void FormulaComparisonWindow::ShowDetails()
{
    const int formula = SelectedFormula();
    const char sep = Separator();
    Details->setRowCount(0);
    // With no current row the panel is emptied and the button disabled, since Comparison figures
    // exist only for a real formula number.
    if (formula == 0) {
        DetailsBox->setTitle(QString());
        DetailsNote->clear();
        RefineButton->setEnabled(false);
        return;
    }
    const FormulaFigures& f = comparison_.Of(formula);
    const RefinementResult* refined = RefinementOf(formula);
    DetailsBox->setTitle(Q(FormulaDetailsTitle(f)));
    // A formula without figures in y offers nothing to refine, so its button is off.
    RefineButton->setEnabled(f.Measured());
    // The row count sets the height below. For instance, 3 rows of 22 pixels under a 24-pixel
    // header with a frame width of 1 give 24 + 66 + 2 + 2 = 94 pixels.
    const std::vector<FormulaDetailRow> rows = FormulaDetailRows(f, refined, sep);
    // The table is as high as its rows.
    Details->setFixedHeight(Details->horizontalHeader()->sizeHint().height()
                            + static_cast<int>(rows.size()) * Details->verticalHeader()->defaultSectionSize()
                            + 2 * Details->frameWidth() + 2);
    for (const FormulaDetailRow& detail : rows) {
        // The count before the insertion is the index of the new last row.
        const int row = Details->rowCount();
        Details->insertRow(row);
        Details->setItem(row, 0, Cell(Q(detail.name), Qt::AlignCenter));
        // Column 0 holds the name, so cell 0 goes to column 1 and cell 4 to column 5.
        for (int c = 0; c < 5; ++c)
            Details->setItem(row, c + 1, Cell(Q(detail.cells[static_cast<std::size_t>(c)])));
    }
    DetailsNote->setText(Q(FormulaDetailsNote(comparison_, formula, refined, AllRefined(), sep)));
}

void FormulaComparisonWindow::DrawPlot()
{
    RunGuarded(ui_, [this] {
        PlotCanvas& canvas = Plot->Surface();
        // The first repaint would prepare a blank background over what is drawn now.
        if (canvas.FirstPaintPending())
            canvas.FinishFirstPaint();
        const int formula = SelectedFormula();
        // With no selection or no data points the surface keeps what it showed before.
        if (formula == 0 || comparison_.n == 0)
            return;
        // Null when the formula has no converged refinement; both drawing functions are given the
        // pointer as it is.
        const RefinementResult* refined = RefinementOf(formula);
        if (CurveView->isChecked()) {
            PlotBox->setTitle(ToQString("Кривая выбранной формулы на данных"));
            DrawCurvePlot(canvas, comparison_, formula, refined, Separator());
        } else {
            PlotBox->setTitle(ToQString("Остатки выбранной формулы"));
            DrawResidualPlot(canvas, comparison_, formula, refined, Separator());
        }
    });
}

} // namespace fitrex
