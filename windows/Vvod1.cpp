#include "windows/Vvod1.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <optional>

#include "art/ArtResources.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "model/CalculationRun.h"
#include "model/CellBlock.h"
#include "model/CsvFile.h"
#include "model/CsvTable.h"
#include "model/DataFile.h"
#include "model/DataTable.h"
#include "model/ModelKinds.h"
#include "model/QtText.h"
#include "model/SystemLocale.h"
#include "windows/ButtonKeys.h"
#include "windows/DecimalSeparatorFilter.h"
#include "windows/EventGuard.h"
#include "windows/FileDropFilter.h"

TForm1* Form1 = nullptr;

namespace {

using fitrex::ToQString;

// The window is laid out by hand, as designed: every control at its place in pixels.
QFrame* MakePanelAt(QWidget* parent, int x, int y, int w, int h)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(x, y, w, h);
    return panel;
}

QPushButton* MakeButtonAt(QWidget* parent, const char* text, int x, int y, int w, int h)
{
    auto* button = new QPushButton(ToQString(text), parent);
    button->setGeometry(x, y, w, h);
    return button;
}

QLabel* MakeLabelAt(QWidget* parent, const char* text, int x, int y, int w, int h)
{
    auto* label = new QLabel(ToQString(text), parent);
    label->setGeometry(x, y, w, h);
    return label;
}

// The row-count spin box takes whatever whole number is typed: a value outside the range is
// brought to the nearer bound at once, and a text without a number counts as the lower bound.
class RowCountSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (!c.isDigit() && c != ' ' && c != '+' && c != '-')
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }

    int valueFromText(const QString& text) const override
    {
        int value = 0;
        if (!fitrex::TryTextToInt(text.toStdString(), value))
            return minimum();
        return std::clamp(value, minimum(), maximum());
    }

    void fixup(QString& input) const override { input = textFromValue(valueFromText(input)); }
};

// The edit boxes a data file fills (the selector's text, the array name, the Z text) hold any
// line the file reader takes: an edit box would cut a text after 32 767 characters without a
// word, and the next save would write the cut text.
void TakeAFileLine(QLineEdit* edit) { edit->setMaxLength(static_cast<int>(fitrex::kMaxTextLineBytes)); }

constexpr int kClientWidth = 632;
constexpr int kClientHeight = 411;
constexpr int kTopHeight = 69;
constexpr int kMiddleHeight = 268;
constexpr int kBottomHeight = 73;
constexpr int kLeftWidth = 214;
constexpr int kRightWidth = 416;
constexpr int kDataRowHeight = 24;

// The data file's dialogs. The save dialog proposes the array name; the open dialog always
// proposes the same name, and offers a spreadsheet's tables too.
const fitrex::FileDialogRequest kSaveDataFile{"", "", {"*.rtf", "*.txt", "*.*"}, "rtf"};
const fitrex::FileDialogRequest kOpenDataFile{"", "Massiv_01", {"*.rtf", fitrex::kCsvFilter, "*.txt", "*.*"}, "rtf"};

} // namespace

TForm1::TForm1(fitrex::WindowServices& ui, TWorkspace& workspace, const fitrex::LocaleSettings& locale,
               const fitrex::MonotonicClock& clock, QWidget* parent)
    : QWidget(parent), Today([locale] { return fitrex::CurrentDateText(locale); }), ui_(ui), ws_(workspace)
{
    setWindowTitle(ToQString("  Корреляция (ввод и редактирование данных)"));
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    Panel1 = MakePanelAt(this, 0, 0, kClientWidth, kTopHeight);
    Panel2 = MakePanelAt(this, 0, kTopHeight, kLeftWidth, kMiddleHeight);
    Panel3 = MakePanelAt(this, kClientWidth - kRightWidth, kTopHeight, kRightWidth, kMiddleHeight);
    Panel4 = MakePanelAt(this, 0, kClientHeight - kBottomHeight, kClientWidth, kBottomHeight);

    // Top band: the model selector, "Пример", "Очистить" and the About button.
    Label4 = MakeLabelAt(Panel1, "Выбор модели расчета", 12, 8, 320, 18);
    ComboBox1 = new QComboBox(Panel1);
    // Wide enough for the longest model text with room to spare: a text wider than the field
    // scrolls, and its ends touch the border and the arrow.
    ComboBox1->setGeometry(12, 28, 320, 26);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view text : fitrex::ModelTexts)
        ComboBox1->addItem(ToQString(text));
    ComboBox1->setCurrentIndex(0);
    TakeAFileLine(ComboBox1->lineEdit());
    SpeedButton7 = MakeButtonAt(Panel1, "Пример", 342, 20, 100, 32);
    SpeedButton3 = MakeButtonAt(Panel1, "Очистить", 452, 20, 100, 32);
    SpeedButton3->setToolTip(ToQString("Очистить массив данных"));
    SpeedButton4 = MakeButtonAt(Panel1, "", 576, 14, 44, 42);
    SpeedButton4->setIcon(QIcon(QString::fromLatin1(fitrex::art::AboutButton)));
    SpeedButton4->setIconSize(QSize(32, 32));
    SpeedButton4->setToolTip(ToQString("О программе"));

    // Left panel: the array name, the row count, the Z constant and its two buttons.
    Label1 = MakeLabelAt(Panel2, "Имя массива данных", 12, 10, 190, 18);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setGeometry(12, 30, 190, 26);
    TakeAFileLine(Edit1);
    Label2 = MakeLabelAt(Panel2, "Количество данных", 12, 70, 190, 18);
    SpinEdit1 = new RowCountSpinBox(Panel2);
    SpinEdit1->setGeometry(12, 90, 100, 26);
    SpinEdit1->setRange(MinDataRows, MaxDataRows);
    SpinEdit1->setValue(3);
    Label3 = MakeLabelAt(Panel2, "Z = ", 12, 144, 30, 18);
    Edit2 = new QLineEdit(QStringLiteral("100"), Panel2);
    Edit2->setGeometry(44, 140, 100, 26);
    TakeAFileLine(Edit2);
    SpeedButton6 = MakeButtonAt(Panel2, "Преобразовать в Y=(Z-Y)", 12, 180, 190, 32);
    SpeedButton8 = MakeButtonAt(Panel2, "Вернуть преобразование", 12, 220, 190, 32);
    QFont bold = SpeedButton8->font();
    bold.setBold(true);
    SpeedButton8->setFont(bold);
    SpeedButton8->setStyleSheet(QStringLiteral("color: #800000;"));

    // Right panel: the data table fills it.
    StringGrid1 = new fitrex::TextGrid(fitrex::TextGrid::Mode::Editable, Panel3);
    StringGrid1->setGeometry(Panel3->contentsRect());
    StringGrid1->SetRowHeight(kDataRowHeight);

    // Bottom band, left to right.
    SpeedButton2 = MakeButtonAt(Panel4, "Сохранить", 12, 20, 130, 34);
    SpeedButton9 = MakeButtonAt(Panel4, "Прочитать", 152, 20, 130, 34);
    SpeedButton1 = MakeButtonAt(Panel4, "Выполнить расчет", 320, 20, 160, 34);
    SpeedButton5 = MakeButtonAt(Panel4, "Выход", 520, 20, 100, 34);

    // The buttons' pictures, beside their captions.
    const std::pair<QPushButton*, const char*> glyphs[] = {
        {SpeedButton7, fitrex::art::ExampleGlyph}, {SpeedButton3, fitrex::art::ClearGlyph},
        {SpeedButton2, fitrex::art::SaveGlyph},    {SpeedButton9, fitrex::art::OpenGlyph},
        {SpeedButton1, fitrex::art::RunGlyph},     {SpeedButton5, fitrex::art::ExitGlyph},
    };
    for (const auto& [button, glyph] : glyphs) {
        button->setIcon(QIcon(QString::fromLatin1(glyph)));
        button->setIconSize(QSize(24, 24));
    }

    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { SpinEdit1Change(v); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(SpeedButton9, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });
    connect(StringGrid1, &fitrex::TextGrid::PasteRequested, this, [this] { PasteIntoTable(); });
    connect(StringGrid1, &fitrex::TextGrid::CopyRequested, this, [this](bool) { CopyTableCells(); });
    auto* saveCsv = new QAction(ToQString("Сохранить таблицу в CSV…"), StringGrid1);
    saveCsv->setObjectName(QStringLiteral("SaveCsvAction"));
    connect(saveCsv, &QAction::triggered, this, [this] { SaveTableCsv(); });
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    StringGrid1->addAction(saveCsv);
    fitrex::EnterPressesFocusedButton(this);

    fitrex::DecimalSeparatorFilter::InstallOn(this, [this] { return ws_.DecimalComma; });
    fitrex::FileDropFilter::InstallOn(this, [this](const std::string& path) { DropDataFile(path); });
    FormCreate(locale, clock);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(const fitrex::LocaleSettings& locale, const fitrex::MonotonicClock& clock)
{
    fitrex::SetDecimalSeparator(ws_, locale.decimalSeparator);
    fitrex::WaitForSecondTicks(clock, 3);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
}

void TForm1::FormActivate()
{
    ApplyArrayName("Массив_01");
    StringGrid1->SetRowCount(4);
    // The pair-regression layout, which also sets ModelKind.
    ApplyLayout(fitrex::Model::PairRegression);
    SpinEdit1->setRange(MinDataRows, MaxDataRows);
    ws_.ZApplied = false;
}

void TForm1::ApplyLayout(fitrex::Model model)
{
    const fitrex::TableLayout layout = fitrex::LayoutOfModel(model);
    StringGrid1->SetColCount(static_cast<int>(layout.headings.size()));
    for (std::size_t col = 0; col < layout.widths.size(); ++col)
        StringGrid1->SetColWidth(static_cast<int>(col), layout.widths[col]);
    fitrex::WriteLayoutTexts(StringGrid1->Store(), layout);
    StringGrid1->Refresh();
    SetZControlsVisible(layout.zControlsShown);
    ws_.ModelKind = model;
}

void TForm1::SetZControlsVisible(bool visible)
{
    Label3->setVisible(visible);
    Edit2->setVisible(visible);
    SpeedButton6->setVisible(visible);
    SpeedButton8->setVisible(visible);
}

void TForm1::ComboBox1Change()
{
    fitrex::RunGuarded(ui_, [this] {
        const fitrex::Model model = fitrex::ModelOfText(ComboBox1->currentText().toStdString());
        if (model != fitrex::Model::None)
            ApplyLayout(model);
    });
}

void TForm1::SpinEdit1Change(int value)
{
    fitrex::RunGuarded(ui_, [this, value] {
        ws_.Count = value;
        StringGrid1->SetRowCount(value + 1);
        // Only the last row and the one just past it are numbered: a jump by more than one
        // leaves the rows in between unnumbered.
        StringGrid1->SetCell(0, value, fitrex::IntToText(value));
        StringGrid1->SetCell(0, value + 1, fitrex::IntToText(value + 1));
    });
}

void TForm1::Edit1Change() { ws_.ZApplied = false; }

void TForm1::ApplyArrayName(const std::string& name)
{
    {
        const QSignalBlocker quiet(Edit1);
        Edit1->setText(ToQString(name));
    }
    Edit1Change();
}

void TForm1::ApplyRowCount(int count)
{
    {
        const QSignalBlocker quiet(SpinEdit1);
        SpinEdit1->setValue(count);
    }
    // The spin box brings the count into its range.
    SpinEdit1Change(SpinEdit1->value());
}

void TForm1::ApplyModelText(const std::string& text)
{
    const QSignalBlocker quiet(ComboBox1);
    // A model's text also selects its item, so that the list opens on it.
    const int item = ComboBox1->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        ComboBox1->setCurrentIndex(item);
    ComboBox1->setEditText(ToQString(text));
}

fitrex::DataEntryControls TForm1::Controls() const
{
    return {Edit1->text().toStdString(), SpinEdit1->value(), ComboBox1->currentText().toStdString(),
            Edit2->text().toStdString()};
}

fitrex::CalculationRun TForm1::MakeRun()
{
    StringGrid1->CommitEdit();
    return fitrex::CalculationRun(ws_, StringGrid1->Store(), Controls(), ui_);
}

bool TForm1::CheckTable(fitrex::Model model) { return MakeRun().CheckTable(model); }
void TForm1::TableToArrays() { MakeRun().TableToArrays(); }
void TForm1::RunPairRegression() { MakeRun().RunPairRegression(); }
void TForm1::RunMultiple2() { MakeRun().RunMultiple2(); }
void TForm1::RunMultiple3() { MakeRun().RunMultiple3(); }
void TForm1::RunAutocorrelation() { MakeRun().RunAutocorrelation(); }

template <class Body>
void TForm1::RunOverCells(Body&& body)
{
    std::optional<fitrex::CellAddress> badCell;
    fitrex::RunGuarded(ui_, [&] {
        try {
            body();
        } catch (const fitrex::CellConversionError& e) {
            badCell = e.cell;
            throw;
        }
    });
    // After the conversion message, shown by the guard as it stands.
    if (badCell)
        ShowCell(*badCell);
}

void TForm1::ShowEmptyCell(const fitrex::CalculationRun& run)
{
    if (const std::optional<fitrex::CellAddress> cell = run.EmptyCell())
        ShowCell(*cell);
}

void TForm1::ShowCell(fitrex::CellAddress cell)
{
    // Current, selected and in view, with the focus, so that typing mends it at once.
    StringGrid1->SetCurrentCell(cell.col, cell.row);
    StringGrid1->setFocus();
}

void TForm1::SpeedButton1Click()
{
    RunOverCells([this] {
        fitrex::CalculationRun run = MakeRun();
        if (!run.Execute()) {
            ShowEmptyCell(run);
            return;
        }
        if (ResultsWindow != nullptr)
            ui_.ShowModal(*ResultsWindow);
    });
}

void TForm1::SpeedButton3Click()
{
    fitrex::RunGuarded(ui_, [this] {
        StringGrid1->CommitEdit();
        fitrex::ClearTableValues(StringGrid1->Store());
        StringGrid1->Refresh();
    });
}

void TForm1::SpeedButton4Click()
{
    fitrex::RunGuarded(ui_, [this] {
        if (AboutWindow != nullptr)
            ui_.ShowModal(*AboutWindow);
    });
}

void TForm1::SpeedButton5Click() { close(); }

void TForm1::SpeedButton6Click()
{
    RunOverCells([this] {
        StringGrid1->CommitEdit();
        // Rows transformed before a failure stay transformed and must be shown.
        struct RefreshAfter {
            fitrex::TextGrid* grid;
            ~RefreshAfter() { grid->Refresh(); }
        } refresh{StringGrid1};
        fitrex::ApplyZTransform(StringGrid1->Store(), ws_, Edit2->text().toStdString());
    });
}

void TForm1::SpeedButton8Click()
{
    fitrex::RunGuarded(ui_, [this] {
        StringGrid1->CommitEdit();
        fitrex::UndoZTransform(StringGrid1->Store(), ws_);
        StringGrid1->Refresh();
    });
}

void TForm1::SpeedButton7Click()
{
    fitrex::RunGuarded(ui_, [this] {
        StringGrid1->CommitEdit();
        // The example replaces the Y column with untransformed values: the name's change
        // operation clears the transform flag, also when the name was "Массив_01" already.
        ApplyArrayName("Массив_01");
        const fitrex::Model kind = ws_.ModelKind;
        const fitrex::ExampleShape shape = fitrex::ExampleShapeOfModel(kind);
        ApplyRowCount(shape.rowCount);
        if (shape.colCount != 0)
            StringGrid1->SetColCount(shape.colCount);
        fitrex::WriteExampleValues(StringGrid1->Store(), kind, fitrex::DecimalSeparatorOf(ws_));
        StringGrid1->Refresh();
    });
}

void TForm1::SpeedButton2Click()
{
    RunOverCells([this] {
        fitrex::FileDialogRequest request = kSaveDataFile;
        request.proposedName = Edit1->text().toStdString();
        fitrex::CalculationRun run = MakeRun();
        if (!run.CheckTable(ws_.ModelKind)) {
            ShowEmptyCell(run);
            return;
        }
        // The data lines are written from the arrays, so a cell that is not a number stops the
        // saving here, before a file is chosen.
        run.TableToArrays();
        const fitrex::DataEntryControls controls = Controls();
        if (!fitrex::CheckDataFileTexts(controls, ui_))
            return;
        const std::optional<std::string> path = ui_.AskSaveFileName(request);
        if (!path)
            return;
        fitrex::WriteDataFile(*path, ws_, controls, Today());
    });
}

void TForm1::SpeedButton9Click()
{
    RunOverCells([this] {
        PrepareReading();
        const std::optional<std::string> path = ui_.AskOpenFileName(kOpenDataFile);
        if (!path)
            return;
        ReadChosenFile(*path);
    });
}

void TForm1::DropDataFile(const std::string& path)
{
    RunOverCells([this, &path] {
        PrepareReading();
        ReadChosenFile(path);
    });
}

void TForm1::ReadChosenFile(const std::string& path)
{
    if (fitrex::IsTableFile(path))
        ApplyCsvTable(fitrex::ReadCsvTable(path, ws_.ModelKind));
    else
        ApplyDataFile(fitrex::ReadDataFile(path));
}

void TForm1::PrepareReading()
{
    // A cell being edited is ended first, so that its editor cannot write over a read cell.
    StringGrid1->CommitEdit();
    StringGrid1->SetColWidth(0, 45);
    StringGrid1->SetColWidth(1, 80);
    StringGrid1->SetCell(1, 0, "Y-функция");
}

void TForm1::ApplyDataFile(const fitrex::DataFileRecord& record)
{
    // A file that names no model is no data file of ours: nothing of it is taken.
    if (record.stop == fitrex::DataFileStop::NoModel)
        throw fitrex::FileError(record.stopMessage);
    ApplyModelText(record.modelText);
    ws_.ModelKind = record.modelKind;
    ApplyFileLayout(ws_.ModelKind);
    ApplyArrayName(record.arrayName);
    if (record.stop == fitrex::DataFileStop::CountNotInteger)
        throw fitrex::ConversionError(record.stopMessage);
    ApplyRowCount(record.count);
    // The spin box brought the count into 3..1000, as the record did.
    StringGrid1->SetRowCount(record.rowCount + 1);
    // Numbers saved under another locale are shown with this one's separator.
    const char separator = fitrex::DecimalSeparatorOf(ws_);
    fitrex::PutRowsIntoCells(record, StringGrid1->Store(), separator);
    StringGrid1->Refresh();
    Edit2->setText(ToQString(fitrex::WithDecimalSeparator(record.zText, separator)));
}

void TForm1::ApplyCsvTable(const fitrex::CsvTableRecord& record)
{
    fitrex::ThrowCsvTableStop(record);
    ApplyFileLayout(record.modelKind);
    ApplyArrayName(record.arrayName);
    ApplyRowCount(record.RowCount());
    fitrex::PutCsvRowsIntoCells(record, StringGrid1->Store(), fitrex::DecimalSeparatorOf(ws_));
    StringGrid1->Refresh();
}

void TForm1::ApplyFileLayout(fitrex::Model model)
{
    const fitrex::TableLayout layout = fitrex::LayoutOfModel(model);
    const int columns = static_cast<int>(layout.headings.size());
    StringGrid1->SetColCount(columns);
    for (int col = 2; col < columns; ++col) {
        StringGrid1->SetColWidth(col, layout.widths[static_cast<std::size_t>(col)]);
        StringGrid1->SetCell(col, 0, std::string(layout.headings[static_cast<std::size_t>(col)]));
    }
    SetZControlsVisible(layout.zControlsShown);
}

void TForm1::PasteIntoTable()
{
    fitrex::RunGuarded(ui_, [this] {
        const std::string copied = QGuiApplication::clipboard()->text().toStdString();
        const fitrex::TablePaste paste =
            fitrex::PlanTablePaste(copied, std::max(StringGrid1->Col(), 1), std::max(StringGrid1->Row(), 1),
                                   StringGrid1->ColCount() - 1, fitrex::DecimalSeparatorOf(ws_));
        // Nothing copied: nothing to paste, and an open editor stays as it is.
        if (paste.Fits() && paste.Empty())
            return;
        // In an open cell editor a single cell is text for that cell (trimmed, with the
        // locale's separator); a block ends the edit and is pasted from that cell.
        if (StringGrid1->IsEditing() && paste.Fits() && paste.SingleCell()) {
            StringGrid1->InsertIntoEditor(paste.texts.front().front());
            return;
        }
        StringGrid1->CommitEdit();
        if (!paste.Fits()) {
            ui_.ShowMessage(fitrex::MessageKind::Warning, paste.refusal, fitrex::MessageButton::Ok);
            return;
        }
        // The table grows to hold the block through the row count, as if the user had set it;
        // it never shrinks.
        if (paste.target.lastRow > SpinEdit1->value())
            ApplyRowCount(paste.target.lastRow);
        fitrex::WriteTablePaste(StringGrid1->Store(), paste);
        StringGrid1->Refresh();
        StringGrid1->SelectRange(paste.target);
        // Asked with the pasted block in view; "Нет" keeps the table as it now is.
        const std::optional<std::string> question = fitrex::ShortPasteQuestion(paste, SpinEdit1->value());
        if (question && ui_.AskYesNo(*question))
            ApplyRowCount(paste.target.lastRow);
    });
}

void TForm1::SaveTableCsv()
{
    fitrex::RunGuarded(ui_, [this] {
        StringGrid1->CommitEdit();
        const std::optional<std::string> path =
            ui_.AskSaveFileName({"", Edit1->text().toStdString(), {fitrex::kCsvFilter}, "csv"});
        if (!path)
            return;
        // The headings and the rows the grid shows, in the model's columns (Y, then X1...),
        // without the row numbers: a spreadsheet numbers its rows itself.
        const fitrex::CellRange shown{1, 0, StringGrid1->ColCount() - 1, StringGrid1->RowCount() - 1};
        fitrex::WriteCsvFile(*path, fitrex::CopyCells(StringGrid1->Store(), shown));
    });
}

void TForm1::CopyTableCells()
{
    fitrex::RunGuarded(ui_, [this] {
        if (const auto range = StringGrid1->SelectedRange())
            QGuiApplication::clipboard()->setText(
                ToQString(fitrex::WriteCellBlock(fitrex::CopyCells(StringGrid1->Store(), *range))));
    });
}
