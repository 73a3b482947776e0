#include "windows/Unit2.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "model/CsvFile.h"
#include "model/QtText.h"
#include "model/Report.h"
#include "model/SystemLocale.h"
#include "windows/ButtonKeys.h"
#include "windows/EventGuard.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/TextGrid.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int kClientWidth = 632;
constexpr int kClientHeight = 406;
constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 29;
// Columns that no layout has sized yet show at this width.
constexpr int kDefaultColumnWidth = 64;
constexpr int kLabel1Width = 440;

using fitrex::ToQString;

// A button of the top band, sized to its fixed place in the band's layout.
QPushButton* MakeBandButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(ToQString(text), parent);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // Tab reaches the buttons, but a click does not take the focus from the table, so the
    // arrow keys go on moving its selection. No button is a default one: Enter in the table
    // presses none, Enter on a focused button presses it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The top or the bottom band of the window.
QFrame* MakeBand(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedHeight(kPanelHeight);
    return panel;
}

} // namespace

TForm2::TForm2(fitrex::WindowServices& ui, TWorkspace& workspace, QWidget* parent)
    : QDialog(parent), Today([] { return fitrex::CurrentDateText(fitrex::ReadSystemLocale()); }), ui_(ui),
      ws_(workspace)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(ToQString("  Просмотр результатов расчета"));
    // A fixed border with the close icon only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = MakeBand(this);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(8, 4, 8, 4);
    top->setSpacing(6);
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont nameFont = Label2->font();
    nameFont.setBold(true);
    Label2->setFont(nameFont);
    SpeedButton2 = MakeBandButton("График", Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = MakeBandButton("Сохранить", Panel1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton1 = MakeBandButton("Закрыть", Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    top->addWidget(Label2, 1);
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton3);
    top->addWidget(SpeedButton1);
    outer->addWidget(Panel1);

    StringGrid1 = new fitrex::TextGrid(fitrex::TextGrid::Mode::RowSelect, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetColCount(fitrex::kResultsColumnCount);
    StringGrid1->SetRowCount(2);
    for (int c = 0; c < fitrex::kResultsColumnCount; ++c)
        StringGrid1->SetColWidth(c, kDefaultColumnWidth);
    outer->addWidget(StringGrid1, 1);

    Panel2 = MakeBand(this);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(8, 4, 8, 4);
    bottom->setSpacing(6);
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(kLabel1Width);
    QFont hintFont = Label1->font();
    // An Arial-metric face (Liberation Sans here): the hint must fit the label's fixed width,
    // which the wider default face does not.
    hintFont.setFamily(QStringLiteral("Arial"));
    hintFont.setBold(true);
    hintFont.setPixelSize(20);
    Label1->setFont(hintFont);
    QPalette maroon = Label1->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label1->setPalette(maroon);
    CheckBox1 = new QCheckBox(ToQString("Доверительные границы"), Panel2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setFocusPolicy(Qt::TabFocus);
    bottom->addWidget(Label1);
    bottom->addStretch(1);
    bottom->addWidget(CheckBox1);
    outer->addWidget(Panel2);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // A click counts even on the row that is already selected; a keyboard move shows up as a
    // move of the selection.
    connect(StringGrid1, &fitrex::TextGrid::CellClicked, this, [this](int, int) { StringGrid1Click(); });
    connect(StringGrid1, &fitrex::TextGrid::SelectionMoved, this, [this](int, int) {
        if (!filling_)
            StringGrid1Click();
    });

    connect(StringGrid1, &fitrex::TextGrid::CopyRequested, this, [this](bool whole) { CopyResults(whole); });
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyRow = new QAction(ToQString("Копировать строку\tCtrl+C"), StringGrid1);
    copyRow->setObjectName(QStringLiteral("CopyRowAction"));
    connect(copyRow, &QAction::triggered, this, [this] { CopyResults(false); });
    auto* copyTable = new QAction(ToQString("Копировать таблицу\tCtrl+Shift+C"), StringGrid1);
    copyTable->setObjectName(QStringLiteral("CopyTableAction"));
    connect(copyTable, &QAction::triggered, this, [this] { CopyResults(true); });
    auto* saveCsv = new QAction(ToQString("Сохранить таблицу в CSV…"), StringGrid1);
    saveCsv->setObjectName(QStringLiteral("SaveCsvAction"));
    connect(saveCsv, &QAction::triggered, this, [this] { SaveResultsCsv(); });
    StringGrid1->addActions({copyRow, copyTable, saveCsv});
    // The same menu on the formulas' labels.
    StringGrid1->verticalHeader()->setContextMenuPolicy(Qt::ActionsContextMenu);
    StringGrid1->verticalHeader()->addActions({copyRow, copyTable, saveCsv});
    ComparisonEntry = fitrex::AddComparisonEntry(*StringGrid1, [this] { OpenFormulaComparison(); });
    StringGrid1->verticalHeader()->addAction(ComparisonEntry);
    fitrex::EnterPressesFocusedButton(this);
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window system's own show (restoring after a minimise) is no new opening.
    if (!event->spontaneous())
        FormActivate();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as "Закрыть" does. The table signals its own clipboard keys;
    // these come from the buttons and the check box.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        SpeedButton1Click();
    else if (event->key() == Qt::Key_C && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        CopyResults(true);
    else if (event->matches(QKeySequence::Copy))
        CopyResults(false);
    else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TForm2::FormActivate()
{
    fitrex::RunGuarded(ui_, [this] {
        // A plot range fixed by hand belongs to the results it was fixed for.
        ws_.ScaleEdited = false;
        Label2->setText(ToQString(fitrex::ModelName(ws_.ModelKind)));
        SpeedButton2->setEnabled(ws_.ModelKind != fitrex::Model::MultipleX1X2X3);
        FillResultsTable();
        StringGrid1->setFocus(Qt::OtherFocusReason);
    });
}

void TForm2::FillResultsTable()
{
    table_ = fitrex::BuildResultsTable(ws_);
    filling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filling_};

    StringGrid1->SetColCount(fitrex::kResultsColumnCount);
    StringGrid1->SetRowCount(table_.rowCount);
    for (int c = 0; c < fitrex::kResultsColumnCount; ++c) {
        if (const auto& width = table_.columnWidths[static_cast<std::size_t>(c)])
            StringGrid1->SetColWidth(c, *width);
    }
    fitrex::CellStore& store = StringGrid1->Store();
    for (int r = 0; r < table_.rowCount; ++r)
        for (int c = 0; c < fitrex::kResultsColumnCount; ++c)
            store.SetCell(c, r, table_.Cell(c, r));
    StringGrid1->Refresh();

    // The selection starts on the first data row and stays where the user left it as long as
    // the table still has that row; otherwise it goes to the last row there is.
    const int last = table_.DataRowCount();
    const int row = StringGrid1->Row();
    if (last >= 1) {
        if (row < 1)
            StringGrid1->SetRow(1);
        else if (row > last)
            StringGrid1->SetRow(last);
        else
            StringGrid1->SetRow(row);
    }
    // Whatever column the user last moved to, each table is shown from its first column: the
    // new layout may have nothing there.
    StringGrid1->ShowRowFromFirstColumn(StringGrid1->Row());

    ComparisonEntry->setEnabled(ws_.ModelKind == fitrex::Model::PairRegression);
    SpeedButton2->setVisible(table_.plotVisible);
    CheckBox1->setVisible(table_.boundsVisible);
    Label1->setText(ToQString(table_.label1));
    Label2->setText(ToQString(table_.label2));
}

void TForm2::StringGrid1Click()
{
    fitrex::RunGuarded(ui_, [this] {
        // The plot's equation text is built anew for the newly chosen row.
        ws_.FormulaTextReady = false;
    });
}

void TForm2::SpeedButton1Click()
{
    fitrex::RunGuarded(ui_, [this] { close(); });
}

void TForm2::SpeedButton2Click()
{
    fitrex::RunGuarded(ui_, [this] {
        // The decision reads the r the user sees in the table as last filled; a negative r is
        // a falling relation and is plotted, only a row without a result is refused.
        if (!fitrex::RequestPlot(ws_, table_, StringGrid1->Row(), CheckBox1->isChecked())) {
            ui_.ShowMessage(fitrex::MessageKind::Information, fitrex::kNoResultMessage, fitrex::MessageButton::Cancel);
            return;
        }
        if (PlotWindow != nullptr)
            ui_.ShowModal(*PlotWindow);
    });
}

void TForm2::SpeedButton3Click()
{
    fitrex::RunGuarded(ui_, [this] {
        const std::string name = ArrayNameText ? ArrayNameText() : ws_.ArrayName;
        if (!fitrex::CheckReportTexts(ws_, ui_))
            return;
        const std::optional<std::string> path =
            ui_.AskSaveFileName({"", name + "_f", {"*.rtf", "*.txt", "Oll Files (*.*)"}, "rtf"});
        if (!path)
            return;
        // The regression tables repeat the texts of the table as the user sees it.
        fitrex::WriteReport(*path, ws_, table_, Today());
    });
}

void TForm2::CopyResults(bool wholeTable)
{
    fitrex::RunGuarded(ui_, [this, wholeTable] {
        const int row = StringGrid1->Row();
        if (!wholeTable && row < 1)
            return;
        const fitrex::CellBlock block = wholeTable ? fitrex::ResultsBlock(table_, 0, table_.rowCount - 1)
                                                   : fitrex::ResultsBlock(table_, row, row);
        if (!block.empty())
            QGuiApplication::clipboard()->setText(ToQString(fitrex::WriteCellBlock(block)));
    });
}

void TForm2::SaveResultsCsv()
{
    fitrex::RunGuarded(ui_, [this] {
        const std::string name = ArrayNameText ? ArrayNameText() : ws_.ArrayName;
        const std::optional<std::string> path =
            ui_.AskSaveFileName({"", name + "_f", {fitrex::kCsvFilter}, "csv"});
        if (path)
            fitrex::WriteCsvFile(*path, fitrex::ResultsBlock(table_, 0, table_.rowCount - 1));
    });
}

void TForm2::OpenFormulaComparison()
{
    fitrex::RunGuarded(ui_, [this] {
        if (ws_.ModelKind == fitrex::Model::PairRegression && ComparisonWindow != nullptr)
            ui_.ShowModal(*ComparisonWindow);
    });
}
