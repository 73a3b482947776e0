// "Сохранить" and "Прочитать" of the data entry window and "Сохранить" of the results window, as
// a user drives them: the dialogs they ask, the files they write, a saved table read back into
// a disturbed window (which then looks as before and gives the same results table), a file of
// the other locale, and every way a reading or a saving stops; tables from spreadsheets (CSV,
// tab-separated text) read, dropped and refused, and the table's own CSV read back. Under both
// decimal separators.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <cerrno>
#include <iconv.h>
#include <cstring>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FixedWidthText.h"
#include "core/LocaleSettings.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "model/CsvFile.h"
#include "model/DataFile.h"
#include "model/ModelKinds.h"
#include "model/Report.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/InstantClock.h"
#include "tests/support/LargeFileSupport.h"
#include "tests/support/Separators.h"
#include "windows/TextGrid.h"
#include "windows/Unit2.h"
#include "windows/Vvod1.h"

namespace {

using fitrex::FakeUiServices;
using fitrex::FileDialogRequest;
using fitrex::ModelTexts;
using fitrex::test::GoldenBytes;
using fitrex::test::GoldenPath;
using fitrex::test::kGoldenDate;
using fitrex::test::ReadBytes;
using fitrex::test::TempFolder;
using fitrex::test::WithSeparator;

QString U(const std::string& text) { return QString::fromStdString(text); }
std::string WindowsData(const std::string& name) { return std::string(FITREX_WINDOWS_DATA) + "/" + name; }
std::string CsvData(const std::string& name) { return std::string(FITREX_CSV_DATA) + "/" + name; }

// A UTF-8 text's bytes each read as a Windows-1251 letter, as a program that expects that code
// page shows them (for the bytes that text holds, all of which the code page defines).
std::string Windows1251Reading(const std::string& utf8)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8, out(utf8.size() * 3, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}
std::string ModelText(int kind) { return std::string(ModelTexts[static_cast<std::size_t>(kind - 1)]); }

// Everything of the data entry window that a user sees of the table and its settings.
struct WindowLook {
    std::string selector;
    int modelKind;
    std::string name;
    int count;
    int wsCount;
    int rows;
    int cols;
    std::vector<int> widths;
    std::vector<std::vector<std::string>> cells; // [row][col] of the shown grid
    std::string zText;
    bool zShown;
    bool operator==(const WindowLook&) const = default;
};

void PrintTo(const WindowLook& look, std::ostream* os)
{
    *os << "model " << look.modelKind << " \"" << look.selector << "\", name \"" << look.name << "\", count "
        << look.count << ", " << look.rows << "x" << look.cols << ", Z \"" << look.zText << "\"";
}

class DataFileWindow : public ::testing::TestWithParam<char> {
protected:
    DataFileWindow()
    {
        form = std::make_unique<TForm1>(ui, ws, fitrex::LocaleSettings{GetParam(), "dd.MM.yyyy"},
                                        fitrex::test::InstantClock());
        results = std::make_unique<TForm2>(ui, ws);
        form->ResultsWindow = results.get();
        form->Today = [] { return std::string(kGoldenDate); };
        results->Today = form->Today;
        results->ArrayNameText = [this] { return form->Edit1->text().toStdString(); };
        ui.onModal = [this](QDialog& dialog) {
            if (&dialog == results.get()) {
                shownResults = results->Table().cells;
                if (insideResults)
                    insideResults();
            }
            return 0;
        };
        form->show();
    }
    ~DataFileWindow() override
    {
        form.reset();
        results.reset();
    }

    char sep() const { return GetParam(); }
    std::string S(const std::string& pointText) const { return WithSeparator(pointText, sep()); }
    std::string Golden(const char* base) const
    {
        return std::string("datafile_") + base + (sep() == ',' ? "_comma" : "_point") + ".rtf";
    }
    const std::string& Cell(int col, int row) const { return form->StringGrid1->Cell(col, row); }
    void SetCell(int col, int row, const std::string& text) { form->StringGrid1->SetCell(col, row, text); }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void SelectModel(int kind) { form->ComboBox1->setCurrentIndex(kind - 1); }
    bool ZShown() const { return form->Edit2->isVisibleTo(form.get()); }

    void Save(const std::string& path)
    {
        ui.saveAnswers.push_back(path);
        Click(form->SpeedButton2);
    }
    void Read(const std::string& path)
    {
        ui.openAnswers.push_back(path);
        Click(form->SpeedButton9);
    }
    // "Выполнить расчет"; the results table as the results window showed it.
    std::vector<std::array<std::string, fitrex::kResultsColumnCount>> Run()
    {
        shownResults.clear();
        Click(form->SpeedButton1);
        EXPECT_FALSE(shownResults.empty()) << "no results window";
        return shownResults;
    }

    WindowLook Look() const
    {
        const fitrex::TextGrid& grid = *form->StringGrid1;
        WindowLook look{form->ComboBox1->currentText().toStdString(), fitrex::ModelNumber(ws.ModelKind), form->Edit1->text().toStdString(),
                        form->SpinEdit1->value(), ws.Count, grid.RowCount(), grid.ColCount(), {}, {},
                        form->Edit2->text().toStdString(), ZShown()};
        for (int col = 0; col < grid.ColCount(); ++col)
            look.widths.push_back(grid.ColWidth(col));
        for (int row = 0; row < grid.RowCount(); ++row) {
            look.cells.emplace_back();
            for (int col = 0; col < grid.ColCount(); ++col)
                look.cells.back().push_back(grid.Cell(col, row));
        }
        return look;
    }

    FakeUiServices ui;
    TWorkspace ws;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> results;
    std::vector<std::array<std::string, fitrex::kResultsColumnCount>> shownResults;
    std::function<void()> insideResults;
    TempFolder folder;
};

TEST_P(DataFileWindow, SaveAsksItsDialogAndWritesTheTableFromTheArrays)
{
    form->Edit1->setText(U("Массив_01"));
    // The data lines hold the numbers, not the texts as typed.
    const char* y[] = {" 1.50", "2", "+3"};
    const char* x[] = {"1", "2.000", "3 "};
    for (int row = 1; row <= 3; ++row) {
        SetCell(1, row, S(y[row - 1]));
        SetCell(2, row, S(x[row - 1]));
    }
    const std::string path = folder.File("Массив_01.rtf");
    Save(path);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.saveRequests, (std::vector<FileDialogRequest>{{"", "Массив_01", {"*.rtf", "*.txt", "*.*"}, "rtf"}}));
    EXPECT_EQ(ReadBytes(path), GoldenBytes(Golden("model1")));
    EXPECT_EQ(ws.ArrayName, "Массив_01");
    EXPECT_EQ(ws.Y[1], 1.5);
    // The cells stay as typed.
    EXPECT_EQ(Cell(1, 1), S(" 1.50"));
}

TEST_P(DataFileWindow, SaveStopsBeforeTheDialogAtAGapABadCellOrATextTheFileCannotHold)
{
    SetCell(1, 1, "1");
    Click(form->SpeedButton2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Имеются не заполненные ячейки X1 !");

    ui.Clear();
    for (int row = 1; row <= 3; ++row)
        SetCell(1, row, "1"), SetCell(2, row, "2");
    SetCell(2, 2, "2x");
    Click(form->SpeedButton2);
    EXPECT_EQ(ui.errors, std::vector<std::string>{"'2x' is not a valid floating point value"});

    ui.Clear();
    SetCell(2, 2, "2");
    form->Edit1->setText(U("Ω-серия"));
    Click(form->SpeedButton2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, fitrex::MessageKind::Warning);
    EXPECT_EQ(ui.messages[0].text,
              "Имя массива содержит символ «Ω», которого нет в кодировке Windows-1251. Файл не записан.");
    EXPECT_TRUE(ui.saveRequests.empty());
    EXPECT_TRUE(folder.Contents().empty());

    // Cancelling the dialog writes nothing.
    ui.Clear();
    form->Edit1->setText(U("Массив_01"));
    Click(form->SpeedButton2);
    EXPECT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(folder.Contents().empty());
}

TEST_P(DataFileWindow, FailedSaveShowsTheFileErrorAndKeepsThePreviousFile)
{
    for (int row = 1; row <= 3; ++row)
        SetCell(1, row, std::to_string(row)), SetCell(2, row, std::to_string(row));
    const std::string missing = folder.File("missing/data.rtf");
    Save(missing);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(missing), std::string::npos) << ui.errors[0];

    // Over a folder of that name: the folder and what it holds stay.
    ui.Clear();
    const std::string target = folder.File("data.rtf");
    fitrex::test::fs::create_directory(target);
    fitrex::test::WriteBytes(target + "/kept.txt", "kept");
    Save(target);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ReadBytes(target + "/kept.txt"), "kept");
    EXPECT_EQ(folder.Contents(), std::vector<std::string>{"data.rtf"});
}

// The user's check: save, disturb everything, read the same file — the window looks as before
// (cells that were followed by a blank in the file keep it, which nobody sees and every number
// reading ignores), and a run gives the same results table. For every model in turn.
TEST_P(DataFileWindow, SavedTableReadBackLooksAsBeforeAndGivesTheSameResults)
{
    struct Case {
        int kind;
        int rows;
        const char* name;
        const char* zText;
    };
    const Case cases[] = {
        {1, 12, "Продажи 1990-2001", "100"},
        {2, 12, "Продажи и погода", "250.5"},
        {3, 12, "Три аргумента", "100"},
        {4, 20, "Ряд", "75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ui.Clear();
        SelectModel(c.kind);
        form->Edit1->setText(U(c.name));
        form->Edit2->setText(U(S(c.zText)));
        form->SpinEdit1->setValue(c.rows);
        for (int row = 1; row <= c.rows; ++row) {
            const double year = 1989 + row;
            const double values[] = {1234567.89012345 + 40321.5 * row + (row % 3) * 1717.25, year,
                                     14.2 + 0.37 * row - (row % 4) * 0.11, 612.125 - 3.5 * row + (row % 5) * 7.75};
            const double series = 100.0 + 10.0 * (row % 7) - 0.123456789012345 * row;
            for (int col = 1; col <= 4; ++col)
                SetCell(col, row, fitrex::FloatToText(c.kind == 4 && col == 1 ? series : values[col - 1], sep()));
        }
        for (int row = 1; row <= c.rows; ++row) // numbered as a user's one-step changes would leave them
            SetCell(0, row, std::to_string(row));
        const auto resultsBefore = Run();
        const WindowLook before = Look();
        const std::string path = folder.File("table" + std::to_string(c.kind) + ".rtf");
        Save(path);
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];

        SelectModel(c.kind % 4 + 1);
        form->Edit1->setText(U("Другое"));
        form->SpinEdit1->setValue(5);
        Click(form->SpeedButton3); // "Очистить"
        form->Edit2->setText(U("1"));
        ws.ZApplied = true;
        ASSERT_NE(Look(), before);

        Read(path);
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
        EXPECT_FALSE(ws.ZApplied);
        WindowLook after = Look();
        const int lastColumn = after.cols - 1;
        for (int row = 1; row <= c.rows; ++row)
            for (int col = 1; col < lastColumn; ++col) {
                std::string& text = after.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                ASSERT_EQ(text.back(), ' ') << col << "," << row;
                text.pop_back();
            }
        EXPECT_EQ(after, before);
        EXPECT_EQ(Run(), resultsBefore);
    }
}

TEST_P(DataFileWindow, ReadingAsksItsDialogAndCancelChangesOnlyTheFirstColumns)
{
    SelectModel(3);
    form->StringGrid1->SetColWidth(0, 70);
    form->StringGrid1->SetColWidth(1, 120);
    SetCell(1, 0, "changed");
    const WindowLook before = Look();
    Click(form->SpeedButton9);
    EXPECT_EQ(ui.openRequests, (std::vector<FileDialogRequest>{
                                   {"", "Massiv_01", {"*.rtf", "Таблицы CSV (*.csv)", "*.txt", "*.*"}, "rtf"}}));
    WindowLook expected = before;
    expected.widths[0] = 45;
    expected.widths[1] = 80;
    expected.cells[0][1] = "Y-функция";
    EXPECT_EQ(Look(), expected);
    EXPECT_TRUE(ui.errors.empty());
}

// An autocorrelation file hides the Z controls and still fills the Z edit box.
TEST_P(DataFileWindow, AutocorrelationFileFillsTheHiddenZEditBox)
{
    form->SpinEdit1->setValue(9);
    Read(GoldenPath(Golden("model4")));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(form->ComboBox1->currentText(), U(ModelText(4)));
    EXPECT_EQ(ws.ModelKind, fitrex::Model::Autocorrelation);
    EXPECT_EQ(form->StringGrid1->ColCount(), 2);
    EXPECT_FALSE(ZShown());
    EXPECT_EQ(form->Edit2->text(), U("75"));
    EXPECT_EQ(form->Edit1->text(), U("Ряд"));
    EXPECT_EQ(form->SpinEdit1->value(), 5);
    EXPECT_EQ(ws.Count, 5);
    EXPECT_EQ(form->StringGrid1->RowCount(), 6);
    EXPECT_EQ(Cell(1, 1), S("20.008"));
    EXPECT_EQ(Cell(1, 5), S("1.671"));
    EXPECT_EQ(Cell(0, 5), "5");
    // The reading sets the model itself; the selector's change operation does not run on top.
    EXPECT_EQ(Cell(0, 0), "№ п/п");
}

// A count line that is no whole number ends the reading in the error box after the selector,
// the model, its layout and the name were set; the rest of the window stays as it was.
TEST_P(DataFileWindow, BadCountLineStopsAfterTheName)
{
    std::vector<std::string> lines = fitrex::TextFileReader(GoldenPath(Golden("model3"))).Lines();
    lines[7] = "три";
    const std::string path = folder.File("bad.rtf");
    fitrex::WriteTextFile(path, lines);
    SetCell(1, 2, "kept");
    form->Edit2->setText(U("55"));
    ws.ZApplied = true;
    Read(path);
    EXPECT_EQ(ui.errors, std::vector<std::string>{"'три' is not a valid integer value"});
    EXPECT_EQ(form->ComboBox1->currentText(), U(ModelText(3)));
    EXPECT_EQ(ws.ModelKind, fitrex::Model::MultipleX1X2X3);
    EXPECT_EQ(form->StringGrid1->ColCount(), 5);
    EXPECT_EQ(Cell(4, 0), "Х3-аргумент");
    EXPECT_EQ(form->StringGrid1->ColWidth(4), 90);
    EXPECT_FALSE(ZShown());
    EXPECT_EQ(form->Edit1->text(), U("Данные_3"));
    EXPECT_FALSE(ws.ZApplied);
    EXPECT_EQ(form->SpinEdit1->value(), 3);
    EXPECT_EQ(Cell(1, 2), "kept");
    EXPECT_EQ(form->Edit2->text(), U("55"));
}

// A count line that is no number is quoted in the message as a message shows a text: a megabyte
// of digits gives a line, not a box no one can read, and control characters are shown by name.
TEST_P(DataFileWindow, CountLineIsQuotedReadablyInTheMessage)
{
    struct Case {
        const char* what;
        std::string line;
        std::string quoted;
    };
    const Case cases[] = {
        {"1 MiB of digits", std::string(std::size_t{1} << 20, '7'), std::string(80, '7') + "…"},
        {"an ESC sequence", "\x1B[2J3", "\\x1B[2J3"},
        {"a tab", "3\t", "3\\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Clear();
        std::vector<std::string> lines = fitrex::TextFileReader(GoldenPath(Golden("model1"))).Lines();
        lines[7] = c.line;
        const std::string path = folder.File("count.rtf");
        fitrex::WriteTextFile(path, lines);
        Read(path);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_EQ(ui.errors[0], "'" + c.quoted + "' is not a valid integer value");
        EXPECT_LT(ui.errors[0].size(), 1024u);
    }
}

// The texts a data file puts into edit boxes (the array name, the Z text)
// are taken whole, also beyond the 32 767 characters an edit box holds by default, and saved
// again unchanged.
TEST_P(DataFileWindow, LongTextsOfTheFileAreReadAndSavedAgainWhole)
{
    std::string name;
    for (int i = 0; i < 4000; ++i)
        name += "Опыт_" + std::to_string(i % 10) + "abcd";
    ASSERT_EQ(fitrex::CharacterCount(name), 40000u);
    // Compared whole, reported by their lengths (a failure would print 40 000 characters).
    const auto same = [](const std::string& shown, const std::string& expected) -> ::testing::AssertionResult {
        if (shown == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << fitrex::CharacterCount(shown) << " characters instead of "
                                             << fitrex::CharacterCount(expected);
    };
    const std::string z = std::string(39999, '1') + "5";
    std::vector<std::string> lines = fitrex::TextFileReader(GoldenPath(Golden("model1"))).Lines();
    const std::size_t zLine = 15 + 3; // line 16 + N of the file, N = 3
    ASSERT_GT(lines.size(), zLine);
    lines[5] = name;
    lines[zLine] = z;
    const std::string path = folder.File("long.rtf");
    fitrex::WriteTextFile(path, lines);

    Read(path);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(same(form->Edit1->text().toStdString(), name));
    EXPECT_TRUE(same(form->Edit2->text().toStdString(), z));

    const std::string saved = folder.File("saved.rtf");
    Save(saved);
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
    const std::vector<std::string> again = fitrex::TextFileReader(saved).Lines();
    ASSERT_GT(again.size(), zLine);
    EXPECT_TRUE(same(again[5], name));
    EXPECT_TRUE(same(again[zLine], z));
}

// A file whose model line names no model is refused with the file error, and nothing of it is
// taken: a results report read by mistake (its line 4 is empty), and the pair-regression table
// saved by an editor in UTF-8, whose model line reads as other letters in Windows-1251. The
// window stays exactly as it was, and runs as before.
TEST_P(DataFileWindow, FileWhoseModelLineNamesNoModelIsRefusedChangingNothing)
{
    struct Case {
        std::string path;
        std::string found; // the end of the message after "должно стоять название модели расчета, а "
    };
    const std::string utf8 = WindowsData("regression_utf8.rtf");
    const Case cases[] = {
        {GoldenPath("report_model1_point.rtf"), "строка пуста"},
        // The UTF-8 bytes of "Регрессионные модели", each read as a Windows-1251 letter.
        {utf8, "стоит «" + Windows1251Reading(ModelText(1)) + "»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ui.Clear();
        SelectModel(2);
        Click(form->SpeedButton7); // "Пример"
        form->Edit1->setText(U("Урожай"));
        form->Edit2->setText(U("7"));
        ws.ZApplied = true;
        const auto resultsBefore = Run();
        const WindowLook before = Look();
        Read(c.path);
        EXPECT_EQ(ui.errors, std::vector<std::string>{"В строке 4 файла «" + c.path +
                                                      "» должно стоять название модели расчета, а " + c.found +
                                                      ". Ничего не прочитано."});
        EXPECT_EQ(Look(), before);
        EXPECT_TRUE(ws.ZApplied);
        EXPECT_EQ(Run(), resultsBefore);
    }
}

// A file saved under a Russian locale (decimal commas) read under a point locale, and a point
// file under a Russian one: the numbers show with this locale's separator, and the run gives
// the results table of the same file saved under this locale.
TEST_P(DataFileWindow, FileOfTheOtherLocaleReadsAndRunsAsThisLocalesFile)
{
    const std::string own = sep() == ',' ? "comma" : "point";
    const std::string other = sep() == ',' ? "point" : "comma";
    for (const char* table : {"regression", "plane2"}) {
        SCOPED_TRACE(table);
        ui.Clear();
        Read(WindowsData(std::string(table) + "_" + own + ".rtf"));
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
        const WindowLook ownLook = Look();
        const auto ownResults = Run();

        SelectModel(4);
        Click(form->SpeedButton3); // "Очистить"
        Read(WindowsData(std::string(table) + "_" + other + ".rtf"));
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
        EXPECT_EQ(Look(), ownLook);
        const auto otherResults = Run();
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
        EXPECT_EQ(otherResults, ownResults);
    }
    // What the cells show: this locale's separator, the file's closing blanks kept.
    EXPECT_EQ(Cell(1, 1), S("3.5 "));
    EXPECT_EQ(Cell(3, 2), S("0.5"));
    Read(WindowsData("regression_" + other + ".rtf"));
    EXPECT_EQ(Cell(1, 4), S("15.25 "));
    EXPECT_EQ(Cell(2, 4), "2004");
    EXPECT_EQ(form->Edit2->text(), U(S("12.5")));
    // The Z text converts: the transform runs on it.
    Click(form->SpeedButton6);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(Cell(1, 4), S("-2.75"));
}

// A data file dragged from a file manager: the drag enters, moves and drops on `target`, and the
// events that follow the drop run. True when the window accepted the drop.
bool DropOn(QWidget* target, const QList<QUrl>& urls, const QString& text = QString())
{
    QMimeData data;
    data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

// A file dropped on the window, on its name box or on its table reads as "Прочитать" reads it
// with that file chosen, without a dialog; the name box does not take the file's address as
// typed text.
TEST_P(DataFileWindow, DroppedFileReadsAsTheOpenDialogsChoice)
{
    for (int kind : {1, 3, 4}) {
        SCOPED_TRACE(kind);
        const std::string path = GoldenPath(Golden(("model" + std::to_string(kind)).c_str()));
        SelectModel(kind % 4 + 1);
        form->Edit1->setText(U("Другое"));
        Read(path);
        const WindowLook read = Look();

        for (QWidget* target : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->Edit1),
                                static_cast<QWidget*>(form->StringGrid1->viewport())}) {
            SelectModel(kind % 4 + 1);
            form->Edit1->setText(U("Другое"));
            Click(form->SpeedButton3); // "Очистить"
            ui.Clear();
            ASSERT_NE(Look(), read);
            EXPECT_TRUE(DropOn(target, {QUrl::fromLocalFile(U(path))}, QUrl::fromLocalFile(U(path)).toString()));
            EXPECT_TRUE(ui.openRequests.empty());
            EXPECT_TRUE(ui.errors.empty());
            EXPECT_EQ(Look(), read);
        }
    }
}

// Under X the drop fetches the drag's data once more, and a source may answer with nothing: the
// file the drag carried when it entered is read.
TEST_P(DataFileWindow, DropWhoseDataComesBackEmptyReadsTheFileTheDragCarried)
{
    const std::string path = GoldenPath(Golden("model3"));
    Read(path);
    const WindowLook read = Look();
    SelectModel(1);
    Click(form->SpeedButton3); // "Очистить"
    ui.Clear();

    QMimeData entering;
    entering.setUrls({QUrl::fromLocalFile(U(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &entering, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QMimeData dropped;
    dropped.setData("text/uri-list", QByteArray()); // the addresses' format, without addresses
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(Look(), read);
}

// Several files, or an address that is no local file, are refused and change nothing; a
// dropped file that cannot be read ends with the file error, as its reading would.
TEST_P(DataFileWindow, DropOfSeveralFilesOrARemoteOneIsRefused)
{
    const QUrl model1 = QUrl::fromLocalFile(U(GoldenPath(Golden("model1"))));
    const QUrl model3 = QUrl::fromLocalFile(U(GoldenPath(Golden("model3"))));
    const WindowLook before = Look();
    EXPECT_FALSE(DropOn(form->Edit1, {model1, model3}));
    EXPECT_FALSE(DropOn(form.get(), {QUrl("https://example.org/data.rtf")}));
    EXPECT_EQ(Look(), before);
    EXPECT_TRUE(ui.errors.empty());

    const std::string missing = folder.File("missing.rtf");
    EXPECT_TRUE(DropOn(form.get(), {QUrl::fromLocalFile(U(missing))}));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(missing), std::string::npos) << ui.errors[0];
}

TEST_P(DataFileWindow, UnreadableFileEndsWithTheFileError)
{
    const WindowLook before = Look();
    const std::string path = folder.File("");
    Read(path);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(path), std::string::npos) << ui.errors[0];
    EXPECT_EQ(Look(), before);
}

// A save of the data file that runs out of room part-way shows the file error with the reason,
// and the file saved before stays exactly as it was.
TEST_P(DataFileWindow, SaveThatRunsOutOfRoomShowsTheFileErrorAndKeepsThePreviousFile)
{
    Click(form->SpeedButton7); // "Пример"
    const std::string path = folder.File("data.rtf");
    Save(path);
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
    const std::string previous = ReadBytes(path);

    form->ApplyRowCount(1000);
    for (int row = 1; row <= 1000; ++row)
        SetCell(1, row, S("1234.5678")), SetCell(2, row, std::to_string(1990 + row));
    {
        const fitrex::test::ScopedFileSizeLimit limit(4096);
        Save(path);
    }
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(path), std::string::npos) << ui.errors[0];
    EXPECT_NE(ui.errors[0].find(std::strerror(EFBIG)), std::string::npos) << ui.errors[0];
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(folder.Contents(), std::vector<std::string>{"data.rtf"});
}

// "Сохранить" of the results window where the report cannot be written: into a folder that
// does not exist, over a folder of the report's name, and running out of room part-way. Each
// shows the file error with its reason once, and what was there stays exactly as it was.
TEST_P(DataFileWindow, ReportSaveThatFailsShowsTheFileErrorAndKeepsWhatWasThere)
{
    Click(form->SpeedButton7); // "Пример"
    const std::string report = folder.File("report.rtf");
    const std::string missing = folder.File("missing/report.rtf");
    const std::string asFolder = folder.File("folder.rtf");
    fitrex::test::fs::create_directory(asFolder);
    fitrex::test::WriteBytes(asFolder + "/kept.txt", "kept");
    fitrex::test::WriteBytes(report, "an earlier report\r\n");
    struct Case {
        std::string path;
        int reason;
        bool outOfRoom;
    };
    const Case cases[] = {{missing, ENOENT, false}, {asFolder, EISDIR, false}, {report, EFBIG, true}};
    for (const Case& c : cases) {
        ui.Clear();
        insideResults = [&] {
            ui.saveAnswers.push_back(c.path);
            if (c.outOfRoom) {
                const fitrex::test::ScopedFileSizeLimit limit(512);
                Click(results->SpeedButton3);
            } else {
                Click(results->SpeedButton3);
            }
        };
        Run();
        ASSERT_EQ(ui.errors.size(), 1u) << c.path;
        EXPECT_NE(ui.errors[0].find(c.path), std::string::npos) << ui.errors[0];
        EXPECT_NE(ui.errors[0].find(std::strerror(c.reason)), std::string::npos) << ui.errors[0];
    }
    EXPECT_EQ(ReadBytes(report), "an earlier report\r\n");
    EXPECT_EQ(ReadBytes(asFolder + "/kept.txt"), "kept");
    EXPECT_EQ(folder.Contents(), (std::vector<std::string>{"folder.rtf", "report.rtf"}));
}

// Files a user may pick by mistake end cleanly: 512 MB of zeros (sparse: no room taken) with no
// line end stops with the file error before anything is applied; a binary file is refused at
// its line 4, which names no model, and nothing is applied either.
TEST_P(DataFileWindow, HugeOrBinaryFileEndsCleanly)
{
    const WindowLook before = Look();
    const std::string zeros = folder.File("disk.img");
    fitrex::test::WriteSparseFile(zeros, "", off_t{512} << 20);
    Read(zeros);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(zeros), std::string::npos) << ui.errors[0];
    EXPECT_EQ(Look(), before);

    ui.Clear();
    std::string binary;
    for (int i = 0; i < 1024; ++i) {
        const char byte = static_cast<char>((i * 37) % 256);
        binary.push_back(byte == '\n' ? '\0' : byte);
    }
    for (int line = 0; line < 8; ++line)
        binary.insert(static_cast<std::size_t>(line) * 100, "\n");
    const std::string picture = folder.File("picture.bmp");
    fitrex::test::WriteBytes(picture, binary);
    Read(picture);
    const fitrex::DataFileRecord record = fitrex::ReadDataFile(picture);
    ASSERT_EQ(record.stop, fitrex::DataFileStop::NoModel);
    EXPECT_EQ(ui.errors, std::vector<std::string>{fitrex::FileError(record.stopMessage).what()});
    EXPECT_EQ(Look(), before);
}

// "Сохранить" of the results window: the dialog proposes the name in the data entry window
// followed by "_f" and writes the report of the table it shows, dated by the injected date.
TEST_P(DataFileWindow, ResultsWindowSavesTheReportOfItsTable)
{
    Click(form->SpeedButton7); // "Пример"
    const std::string path = folder.File("report.rtf");
    insideResults = [&] {
        form->Edit1->setText(U("Пример_1")); // as if typed after the run: the proposal follows it
        ui.saveAnswers.push_back(path);
        Click(results->SpeedButton3);
    };
    Run();
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.saveRequests,
              (std::vector<FileDialogRequest>{{"", "Пример_1_f", {"*.rtf", "*.txt", "Oll Files (*.*)"}, "rtf"}}));
    std::string expected;
    for (const std::string& line : fitrex::ReportLines(ws, results->Table(), kGoldenDate))
        expected += fitrex::EncodeWindows1251(line) + "\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
    const std::vector<std::string> lines = fitrex::TextFileReader(path).Lines();
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[1], "                   05.03.2024");
    EXPECT_EQ(lines[4], "   Имя массива:   Массив_01"); // the name of the run
    EXPECT_EQ(lines[12], S("     1       2.47300       1.00000"));
}

// "Сохранить таблицу в CSV…" in the table's context menu: the headings and the rows shown, Y
// then the model's X columns (no row numbers), the cell being edited included, as typed; a
// save that runs out of room keeps the previous file.
TEST_P(DataFileWindow, TableSavesAsCsvInTheModelsColumns)
{
    SelectModel(2);
    form->Edit1->setText(U("Опыт 7"));
    const char* cells[3][3] = {{"1.5", "10", "-2.25"}, {"  2", "20", "1E-5"}, {"3.75", "30", ""}};
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
            SetCell(col, row, S(cells[row - 1][col - 1]));
    // The last cell is being edited when the menu is chosen.
    form->StringGrid1->SetCurrentCell(3, 3);
    form->StringGrid1->setFocus();
    QTest::keyClick(form->StringGrid1, '4');
    ASSERT_TRUE(form->StringGrid1->IsEditing());
    auto* entry = form->StringGrid1->findChild<QAction*>(QStringLiteral("SaveCsvAction"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(form->StringGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(form->StringGrid1->actions().contains(entry));

    const std::string path = folder.File("table.csv");
    ui.saveAnswers.push_back(path);
    entry->trigger();
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.saveRequests, (std::vector<FileDialogRequest>{{"", "Опыт 7", {"Таблицы CSV (*.csv)"}, "csv"}}));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "Y-функция;Х1-аргумент;Х2-аргумент\r\n" +
                                   S("1.5;10;-2.25\r\n2;20;1E-5\r\n3.75;30;4\r\n"));

    SetCell(1, 1, S("1000000.5"));
    {
        const fitrex::test::ScopedFileSizeLimit limit(16);
        ui.saveAnswers.push_back(path);
        entry->trigger();
    }
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(path), std::string::npos) << ui.errors[0];
    EXPECT_NE(ReadBytes(path).find(S("1.5;10")), std::string::npos);
    EXPECT_EQ(folder.Contents(), std::vector<std::string>{"table.csv"});
}

// ------------------------------------------------------------------ a spreadsheet's table

// A table from a spreadsheet (the hand-written files of tests/model/data/csv), its model and
// its cells as a user types them with a point.
struct CsvFlavour {
    const char* file;
    int model;
    std::vector<std::vector<std::string>> rows;
};

const CsvFlavour kCsvFlavours[] = {
    {"russian_excel_model1.csv", 1,
     {{"12.5", "2001"}, {"14.25", "2002"}, {"17", "2003"}, {"19.75", "2004"}, {"-0.5", "2005"}, {"1.5E-3", "2006"}}},
    {"english_bom_model2.csv", 2,
     {{"3.25", "310", "18.5"}, {"4.5", "355.5", "17.25"}, {"5", "402", "16"}, {"2.75", "298.25", "19.75"}}},
    {"tabs_model3.txt", 3,
     {{"3.1", "1", "4.5", "0.2"}, {"4.7", "2", "3.9", "0.9"}, {"5.2", "3", "5.1", "0.4"}, {"7.9", "4", "4.2", "1.6"},
      {"8.4", "5", "6.3", "1.1"}, {"10.6", "6", "5.5", "2.3"}}},
    {"quoted_model1.csv", 1, {{"1.5", "10"}, {"2.25", "20"}, {"3", "30"}, {"-4.125E+1", "40"}}},
    {"one_column_model4.csv", 4, {{"20.008"}, {"10.017"}, {"6.692"}, {"5.01"}, {"4"}}},
    {"utf16_model1.txt", 1, {{"12.5", "2001"}, {"14.25", "2002"}, {"17", "2003"}}},
};

// Each flavour read through "Прочитать" with its model selected: the model and its layout
// stay, the name is the file's, the count the file's rows, the cells its numbers with this
// locale's separator, the Z text as it was; a run gives the results of the same table typed in.
TEST_P(DataFileWindow, SpreadsheetTableReadsIntoTheSelectedModelAndRuns)
{
    for (const CsvFlavour& f : kCsvFlavours) {
        SCOPED_TRACE(f.file);
        const int rows = static_cast<int>(f.rows.size());
        const int columns = static_cast<int>(f.rows[0].size());
        // The same table typed in by hand.
        ui.Clear();
        SelectModel(f.model);
        Click(form->SpeedButton3); // "Очистить"
        form->SpinEdit1->setValue(rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                SetCell(c, r, S(f.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]));
        const auto typedResults = Run();

        // A disturbed window, then the file.
        SelectModel(f.model);
        Click(form->SpeedButton7); // "Пример": more rows, other values
        form->Edit1->setText(U("Другое"));
        form->Edit2->setText(U("42"));
        ws.ZApplied = true;
        ui.Clear();
        Read(CsvData(f.file));
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(ws.ModelKind, fitrex::ModelOfNumber(f.model));
        EXPECT_EQ(form->ComboBox1->currentText(), U(ModelText(f.model)));
        EXPECT_EQ(form->StringGrid1->ColCount(), columns + 1);
        std::string name = f.file;
        EXPECT_EQ(form->Edit1->text(), U(name.substr(0, name.rfind('.'))));
        EXPECT_EQ(form->SpinEdit1->value(), rows);
        EXPECT_EQ(ws.Count, rows);
        EXPECT_EQ(form->StringGrid1->RowCount(), rows + 1);
        EXPECT_FALSE(ws.ZApplied);
        EXPECT_EQ(form->Edit2->text(), U("42"));
        for (int r = 1; r <= rows; ++r) {
            EXPECT_EQ(Cell(0, r), std::to_string(r));
            for (int c = 1; c <= columns; ++c)
                EXPECT_EQ(Cell(c, r), S(f.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]))
                    << c << "," << r;
        }
        EXPECT_EQ(Run(), typedResults);
    }
}

// A file dropped on the window reads as the dialog's choice of it.
TEST_P(DataFileWindow, DroppedSpreadsheetTableReadsAsTheDialogsChoice)
{
    const std::string path = CsvData("russian_excel_model1.csv");
    Read(path);
    const WindowLook read = Look();
    Click(form->SpeedButton3); // "Очистить"
    form->Edit1->setText(U("Другое"));
    ui.Clear();
    ASSERT_NE(Look(), read);
    EXPECT_TRUE(DropOn(form->StringGrid1->viewport(), {QUrl::fromLocalFile(U(path))}));
    EXPECT_TRUE(ui.openRequests.empty());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(Look(), read);
}

// Each bad flavour, through the dialog and dropped, ends in the error box with its message and
// changes nothing; a cell that is no number becomes the current cell (its place in the table).
TEST_P(DataFileWindow, BadSpreadsheetTableChangesNothing)
{
    struct Case {
        std::string path;
        int model;
        std::string message;
        std::optional<std::pair<int, int>> badCell;
    };
    std::string many = "Y;X\r\n";
    for (int i = 1; i <= 1200; ++i)
        many += std::to_string(i) + ",5;" + std::to_string(i) + "\r\n";
    const std::string manyPath = folder.File("many.csv");
    fitrex::test::WriteBytes(manyPath, many);
    const auto in = [](const char* name) { return CsvData(name); };
    const std::string nothing = " Ничего не прочитано.";
    const Case cases[] = {
        {manyPath, 1, "В файле «" + manyPath + "» строк данных — 1200, а в таблице их может быть не больше 1000." + nothing,
         std::nullopt},
        {in("too_few_columns_model2.csv"), 2,
         "В строке 2 файла «" + in("too_few_columns_model2.csv") +
             "» ячеек — 2, а столбцов у модели «Множественная корреляция Y=F(X1,X2)» — 3 (Y, X1, X2)." + nothing,
         std::nullopt},
        {in("bad_cell_model1.csv"), 1, "'два' is not a valid floating point value", std::pair{2, 3}},
        {in("ragged_model1.csv"), 1,
         "В строке 4 файла «" + in("ragged_model1.csv") +
             "» ячеек — 3, а столбцов у модели «Регрессионные модели» — 2 (Y, X1)." + nothing,
         std::nullopt},
        {in("empty.csv"), 1, "В файле «" + in("empty.csv") + "» нет ни одной строки с числами." + nothing, std::nullopt},
        {in("binary.csv"), 1,
         "Файл «" + in("binary.csv") + "» — не таблица, а двоичный файл: в строке 2 стоит знак с кодом 26." + nothing,
         std::nullopt},
    };
    for (const Case& c : cases) {
        for (const bool dropped : {false, true}) {
            SCOPED_TRACE(c.path + (dropped ? " dropped" : " read"));
            SelectModel(c.model);
            Click(form->SpeedButton7); // "Пример": 9 rows
            form->Edit1->setText(U("Урожай"));
            ws.ZApplied = true;
            form->StringGrid1->SetCurrentCell(1, 1);
            const WindowLook before = Look();
            ui.Clear();
            if (dropped)
                EXPECT_TRUE(DropOn(form.get(), {QUrl::fromLocalFile(U(c.path))}));
            else
                Read(c.path);
            EXPECT_EQ(ui.errors, std::vector<std::string>{c.message});
            EXPECT_EQ(Look(), before);
            EXPECT_TRUE(ws.ZApplied);
            const auto current = c.badCell.value_or(std::pair{1, 1});
            EXPECT_EQ(form->StringGrid1->Col(), current.first);
            EXPECT_EQ(form->StringGrid1->Row(), current.second);
        }
    }
}

// "Сохранить таблицу в CSV…" and then "Прочитать" of that file: the same table (without the
// blanks that aligned its numbers) and the same results, for every model.
TEST_P(DataFileWindow, TableSavedAsCsvReadsBackIntoTheSameTable)
{
    auto* entry = form->StringGrid1->findChild<QAction*>(QStringLiteral("SaveCsvAction"));
    ASSERT_NE(entry, nullptr);
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        ui.Clear();
        SelectModel(kind);
        Click(form->SpeedButton7); // "Пример": values right-aligned in 8 characters
        form->Edit1->setText(U("Пример " + std::to_string(kind)));
        const auto resultsBefore = Run();
        WindowLook before = Look();
        const std::string path = folder.File("Пример " + std::to_string(kind) + ".csv");
        ui.saveAnswers.push_back(path);
        entry->trigger();
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];

        Click(form->SpeedButton3); // "Очистить"
        form->Edit1->setText(U("Другое"));
        form->SpinEdit1->setValue(3);
        Read(path);
        ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
        for (std::size_t row = 1; row < before.cells.size(); ++row)
            for (std::size_t col = 1; col < before.cells[row].size(); ++col)
                before.cells[row][col] = std::string(fitrex::TrimBlanks(before.cells[row][col]));
        EXPECT_EQ(Look(), before);
        EXPECT_EQ(Run(), resultsBefore);
    }
}

// A data file saved with the type *.txt is still a data file (its model line decides), and a
// tab-separated .txt a table.
TEST_P(DataFileWindow, TxtFileIsADataFileWhenItNamesItsModel)
{
    SelectModel(3);
    Click(form->SpeedButton7); // "Пример"
    form->Edit1->setText(U("Три аргумента"));
    const std::string path = folder.File("Три аргумента.txt");
    Save(path);
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
    SelectModel(1);
    Read(path);
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
    EXPECT_EQ(ws.ModelKind, fitrex::Model::MultipleX1X2X3);
    EXPECT_EQ(form->SpinEdit1->value(), 9);
    // Split as the data file's lines are: the closing blanks stay.
    EXPECT_EQ(Cell(1, 9), S("90.017 "));
    EXPECT_EQ(Cell(4, 9), "3");
    EXPECT_EQ(form->Edit1->text(), U("Три аргумента"));

    Read(CsvData("tabs_model3.txt"));
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
    EXPECT_EQ(form->Edit1->text(), U("tabs_model3"));
    EXPECT_EQ(form->SpinEdit1->value(), 6);
    EXPECT_EQ(Cell(4, 2), S("0.9"));
}

INSTANTIATE_TEST_SUITE_P(Separators, DataFileWindow, ::testing::Values(',', '.'), fitrex::test::SeparatorName);

} // namespace
