// The data file: the writer against hand-written golden files (every model, both separators),
// the reader by line positions (closing blanks, the count brought into 3..1000, short files, a
// model line that names no model, a report read by mistake, a bad count line, a file of the
// other locale), a round trip through a calculation run, and saves that fail without touching
// the file that was there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/MessageText.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "model/CalculationRun.h"
#include "model/DataFile.h"
#include "model/DataTable.h"
#include "model/ModelKinds.h"
#include "model/ResultsTable.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/LargeFileSupport.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::GoldenBytes;
using test::GoldenLines;
using test::GoldenPath;
using test::kGoldenDate;
using test::ReadBytes;
using test::TempFolder;
using test::WithSeparator;
using test::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

std::string ModelText(int kind) { return std::string(ModelTexts[static_cast<std::size_t>(kind - 1)]); }

// A data table as the workspace holds it after "Сохранить" has copied the cells, and the
// control texts that go with it.
struct WrittenTable {
    const char* golden; // golden/datafile_<golden>_<point|comma>.rtf
    int kind;
    std::vector<std::vector<double>> columns; // Y, X1, X2, X3 as far as the model uses them
    const char* name;
    const char* zText;
};

const WrittenTable kWrittenTables[] = {
    // Y = 1.5, 2, 3 and X1 = 1, 2, 3: the smallest pair-regression table.
    {"model1", 1, {{1.5, 2, 3}, {1, 2, 3}}, "Массив_01", "100"},
    // The general number form: 15 significant digits, exponents beyond e = 15 and below -3.
    {"model2", 2,
     {{-12.5, 0.00012, 1e20, 2.473}, {1990, 1991, 1992, 1993}, {123456789012345678.0, 0.1 + 0.2, 1.0 / 3.0, 0.000015}},
     "Опыт 2", "100"},
    // The Z text is written as it stands, also where the model hides it.
    {"model3", 3, {{10, 20, 30.25}, {1, 2, 3}, {-4, 5, 6}, {7.5, 8, 9.125}}, "Данные_3", " 12.5 "},
    {"model4", 4, {{20.008, 10.017, 6.692, 5, 1.671}}, "Ряд", "75"},
};

std::unique_ptr<TWorkspace> WorkspaceOf(const WrittenTable& t, char separator)
{
    auto ws = std::make_unique<TWorkspace>();
    ws->DecimalComma = separator == ',';
    ws->ModelKind = fitrex::ModelOfNumber(t.kind);
    ws->Count = static_cast<int>(t.columns[0].size());
    WorkspaceDataArray* arrays[] = {&ws->Y, &ws->X1, &ws->X2, &ws->X3};
    for (std::size_t c = 0; c < 4; ++c) {
        // Columns the model does not use, and rows beyond Count, hold what an earlier table left;
        // none of it may show.
        arrays[c]->fill(777.0);
        (*arrays[c])[0] = 0.0;
        if (c < t.columns.size())
            for (std::size_t i = 0; i < t.columns[c].size(); ++i)
                (*arrays[c])[i + 1] = t.columns[c][i];
    }
    return ws;
}

std::string GoldenName(const char* base, char separator)
{
    return std::string("datafile_") + base + (separator == ',' ? "_comma" : "_point") + ".rtf";
}

class DataFileBySeparator : public ::testing::TestWithParam<char> {
protected:
    char sep() const { return GetParam(); }
    std::string S(const char* pointText) const { return WithSeparator(pointText, sep()); }
    TempFolder folder;
    FakeUiServices ui;
};

TEST_P(DataFileBySeparator, WriterGivesTheGoldenFileOfEachModel)
{
    for (const WrittenTable& t : kWrittenTables) {
        SCOPED_TRACE(t.golden);
        const auto ws = WorkspaceOf(t, sep());
        const DataEntryControls controls{t.name, ws->Count, ModelText(t.kind), t.zText};
        const std::string path = folder.File(std::string(t.golden) + ".rtf");
        WriteDataFile(path, *ws, controls, kGoldenDate);
        EXPECT_EQ(ReadBytes(path), GoldenBytes(GoldenName(t.golden, sep())));
    }
}

TEST_P(DataFileBySeparator, ReaderSplitsTheGoldenFilesKeepingTheClosingBlanks)
{
    struct Case {
        const char* golden;
        int kind;
        const char* name;
        int count;
        Rows rows; // with "." for the separator
        const char* zText;
    };
    const Case cases[] = {
        {"model1", 1, "Массив_01", 3, {{"1.5 ", "1"}, {"2 ", "2"}, {"3 ", "3"}}, "100"},
        {"model2", 2, "Опыт 2", 4,
         {{"-12.5 ", "1990 ", "1.23456789012346E17"}, {"0.00012 ", "1991 ", "0.3"},
          {"1E20 ", "1992 ", "0.333333333333333"}, {"2.473 ", "1993 ", "1.5E-5"}},
         "100"},
        {"model3", 3, "Данные_3", 3, {{"10 ", "1 ", "-4 ", "7.5"}, {"20 ", "2 ", "5 ", "8"}, {"30.25 ", "3 ", "6 ", "9.125"}},
         " 12.5 "},
        // Autocorrelation puts the whole line into the Y column; its Z text is read all the same.
        {"model4", 4, "Ряд", 5, {{"20.008"}, {"10.017"}, {"6.692"}, {"5"}, {"1.671"}}, "75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const DataFileRecord r = ReadDataFile(GoldenPath(GoldenName(c.golden, sep())));
        EXPECT_EQ(r.stop, DataFileStop::None);
        EXPECT_EQ(r.modelText, ModelText(c.kind));
        EXPECT_EQ(r.modelKind, fitrex::ModelOfNumber(c.kind));
        EXPECT_EQ(r.arrayName, c.name);
        EXPECT_EQ(r.countText, std::to_string(c.count));
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.rowCount, c.count);
        Rows expected = c.rows;
        for (auto& row : expected)
            for (auto& piece : row)
                piece = S(piece.c_str());
        EXPECT_EQ(r.rows, expected);
        EXPECT_EQ(r.zText, c.zText);
    }
}

// Save, clear, read, run: the same results as before saving, for every model. The data are a
// user's: years as X, large means, values with all 15 significant digits.
TEST_P(DataFileBySeparator, RoundTripThroughARunGivesTheSameResults)
{
    struct Case {
        int kind;
        std::vector<std::vector<double>> columns;
    };
    std::vector<double> years, sales, temperature, rainfall, series;
    for (int i = 0; i < 12; ++i) {
        years.push_back(1990 + i);
        sales.push_back(1234567.89012345 + 40321.5 * i + (i % 3) * 1717.25);
        temperature.push_back(14.2 + 0.37 * i - (i % 4) * 0.11);
        rainfall.push_back(612.125 - 3.5 * i + (i % 5) * 7.75);
    }
    for (int i = 1; i <= 20; ++i)
        series.push_back(100.0 + 10.0 * (i % 7) - 0.123456789012345 * i);
    const Case cases[] = {
        {1, {sales, years}},
        {2, {sales, years, temperature}},
        {3, {sales, years, temperature, rainfall}},
        {4, {series}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ui.Clear();
        auto ws = std::make_unique<TWorkspace>();
        ws->DecimalComma = sep() == ',';
        ws->ModelKind = fitrex::ModelOfNumber(c.kind);
        const int rows = static_cast<int>(c.columns[0].size());
        CellStore cells;
        for (std::size_t col = 0; col < c.columns.size(); ++col)
            for (int row = 1; row <= rows; ++row)
                cells.SetCell(static_cast<int>(col) + 1, row,
                              FloatToText(c.columns[col][static_cast<std::size_t>(row - 1)], sep()));
        const DataEntryControls controls{"Продажи", rows, ModelText(c.kind)};
        ASSERT_TRUE(CalculationRun(*ws, cells, controls, ui).Execute());
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        const auto before = std::make_unique<TWorkspace>(*ws);
        const ResultsTable tableBefore = BuildResultsTable(*ws);

        const std::string path = folder.File("roundtrip.rtf");
        WriteDataFile(path, *ws, {controls.arrayName, rows, controls.modelText, "100"}, kGoldenDate);
        ClearTableValues(cells);
        ws->ModelKind = fitrex::ModelOfNumber(c.kind % 4 + 1); // line 4 puts the model back
        const DataEntryControls read = ApplyDataFile(ReadDataFile(path), *ws, cells);
        EXPECT_EQ(read.arrayName, controls.arrayName);
        EXPECT_EQ(read.rowCount, rows);
        EXPECT_EQ(read.modelText, controls.modelText);
        ASSERT_TRUE(CalculationRun(*ws, cells, read, ui).Execute());

        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(*ws == *before) << "the second run left other numbers in the workspace";
        EXPECT_EQ(BuildResultsTable(*ws).cells, tableBefore.cells);
    }
}

// Two blanks between two numbers: in a pair-regression line the second piece starts with a
// blank and still converts; in a plane line the middle piece is a lone blank, which fills the
// cell for the table check but is no number.
TEST_P(DataFileBySeparator, TwoBlanksBetweenNumbers)
{
    std::vector<std::string> lines = GoldenLines(GoldenName("model1", sep()));
    lines[12] = S("1.5  2");
    auto ws = std::make_unique<TWorkspace>();
    ws->DecimalComma = sep() == ',';
    ws->ModelKind = Model::PairRegression;
    DataFileRecord r = ParseDataFile(lines);
    EXPECT_EQ(r.rows[0], (std::vector<std::string>{S("1.5 "), " 2"}));
    CellStore cells;
    PutRowsIntoCells(r, cells, sep());
    CalculationRun pair(*ws, cells, {r.arrayName, r.rowCount, r.modelText}, ui);
    ASSERT_TRUE(pair.CheckTable(fitrex::Model::PairRegression));
    pair.TableToArrays();
    EXPECT_EQ(ws->Y[1], 1.5);
    EXPECT_EQ(ws->X1[1], 2.0);

    lines = GoldenLines(GoldenName("model2", sep()));
    lines[12] = "1  2 3";
    r = ParseDataFile(lines);
    EXPECT_EQ(r.rows[0], (std::vector<std::string>{"1 ", " ", "2 3"}));
    PutRowsIntoCells(r, cells, sep());
    ws->ModelKind = Model::MultipleX1X2;
    CalculationRun plane(*ws, cells, {r.arrayName, r.rowCount, r.modelText}, ui);
    ASSERT_TRUE(plane.CheckTable(fitrex::Model::MultipleX1X2));
    try {
        plane.TableToArrays();
        FAIL() << "a lone blank converted";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "' ' is not a valid floating point value");
    }
    EXPECT_TRUE(ui.messages.empty());
}

// A file saved under the other locale puts the same cells into the table as one saved under
// this locale: every number with this locale's separator. The record itself keeps the texts as
// the file has them.
TEST_P(DataFileBySeparator, FileOfTheOtherLocaleGivesTheSameCells)
{
    const char other = sep() == ',' ? '.' : ',';
    for (const WrittenTable& t : kWrittenTables) {
        SCOPED_TRACE(t.golden);
        const DataFileRecord own = ReadDataFile(GoldenPath(GoldenName(t.golden, sep())));
        const DataFileRecord foreign = ReadDataFile(GoldenPath(GoldenName(t.golden, other)));
        ASSERT_EQ(foreign.stop, DataFileStop::None);
        CellStore ownCells, foreignCells;
        PutRowsIntoCells(own, ownCells, sep());
        PutRowsIntoCells(foreign, foreignCells, sep());
        for (int row = 0; row <= own.rowCount + 1; ++row)
            for (int col = 0; col <= 4; ++col)
                EXPECT_EQ(foreignCells.Cell(col, row), ownCells.Cell(col, row)) << col << "," << row;
        // The file's own texts stay in the record: the other separator is still there.
        bool otherSeparatorInRecord = false;
        for (const auto& row : foreign.rows)
            for (const std::string& piece : row)
                otherSeparatorInRecord = otherSeparatorInRecord || piece.find(other) != std::string::npos;
        EXPECT_TRUE(otherSeparatorInRecord);
    }
    // Through ApplyDataFile, with the workspace's separator, and on to the same run.
    auto ws = std::make_unique<TWorkspace>();
    SetDecimalSeparator(*ws, sep());
    CellStore cells;
    const DataEntryControls controls = ApplyDataFile(ReadDataFile(GoldenPath(GoldenName("model3", other))), *ws, cells);
    EXPECT_EQ(cells.Cell(4, 1), S("7.5"));
    EXPECT_EQ(cells.Cell(1, 3), S("30.25 "));
    CalculationRun run(*ws, cells, controls, ui);
    ASSERT_TRUE(run.CheckTable(fitrex::Model::MultipleX1X2X3));
    run.TableToArrays();
    EXPECT_EQ(ws->X3[3], 9.125);
}

INSTANTIATE_TEST_SUITE_P(Separators, DataFileBySeparator, ::testing::Values(',', '.'), test::SeparatorName);

TEST(DataFileSplit, EveryPieceButTheLastEndsAfterItsBlank)
{
    struct Case {
        const char* line;
        int columns;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"1.5 1", 2, {"1.5 ", "1"}},
        {"1.5", 2, {"1.5", ""}},
        {"", 3, {"", "", ""}},
        {"a b c d", 2, {"a ", "b c d"}},
        {"a b", 4, {"a ", "b", "", ""}},
        {" 1 2", 2, {" ", "1 2"}},
        {"1 2 ", 3, {"1 ", "2 ", ""}},
        {"1 2 3", 1, {"1 2 3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDataLine(c.line, c.columns), c.pieces) << '"' << c.line << "\" in " << c.columns;
}

// The data lines and the Z text follow the count as the spin box takes it: a count of 2000 fills
// 1000 rows and reads what follows out of place, the fourth line after the 1000th row becoming
// the Z text.
TEST(DataFileRead, CountIsBroughtIntoThreeToAThousand)
{
    std::vector<std::string> lines = {"", "", "", ModelText(1), "Имя массива:", "Длинный", "Количество данных:", "2000",
                                      "", "Исходные данные:", "   Y      X1", std::string(31, '-')};
    for (int i = 1; i <= 2000; ++i)
        lines.push_back(std::to_string(i) + " " + std::to_string(2 * i));
    const DataFileRecord r = ParseDataFile(lines);
    EXPECT_EQ(r.count, 2000);
    EXPECT_EQ(r.rowCount, 1000);
    ASSERT_EQ(r.rows.size(), 1000u);
    EXPECT_EQ(r.rows[999], (std::vector<std::string>{"1000 ", "2000"}));
    EXPECT_EQ(r.zText, "1004 2008");

    struct Case {
        const char* countLine;
        int count;
        int rowCount;
    };
    const Case cases[] = {{"1", 1, 3},        {"-7", -7, 3},          {"3", 3, 3},
                          {"  12", 12, 12},   {"+1000", 1000, 1000},  {"1001", 1001, 1000}};
    for (const Case& c : cases) {
        lines[7] = c.countLine;
        const DataFileRecord s = ParseDataFile(lines);
        EXPECT_EQ(s.stop, DataFileStop::None) << c.countLine;
        EXPECT_EQ(s.count, c.count) << c.countLine;
        EXPECT_EQ(s.rowCount, c.rowCount) << c.countLine;
        EXPECT_EQ(s.rows.size(), static_cast<std::size_t>(c.rowCount)) << c.countLine;
        EXPECT_EQ(s.zText, std::to_string(c.rowCount + 4) + " " + std::to_string(2 * (c.rowCount + 4))) << c.countLine;
    }
}

TEST(DataFileRead, CountLineThatIsNoWholeNumberStopsAfterTheName)
{
    std::vector<std::string> lines = GoldenLines(GoldenName("model3", '.'));
    for (const char* bad : {"3.0", "x", "", "12 rows", "99999999999"}) {
        lines[7] = bad;
        const DataFileRecord r = ParseDataFile(lines);
        EXPECT_EQ(r.stop, DataFileStop::CountNotInteger) << bad;
        EXPECT_EQ(r.stopMessage, std::string("'") + bad + "' is not a valid integer value");
        EXPECT_EQ(r.modelKind, Model::MultipleX1X2X3);
        EXPECT_EQ(r.arrayName, "Данные_3");
        EXPECT_EQ(r.rowCount, 0);
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(r.zText, "");
    }
}

// A file shorter than the layout reads as empty lines from its end on.
TEST(DataFileRead, ShortFileReadsAsEmptyLines)
{
    std::vector<std::string> lines = GoldenLines(GoldenName("model1", '.'));
    lines[7] = "5";
    lines.resize(14); // the heading lines and the first two data lines
    DataFileRecord r = ParseDataFile(lines);
    EXPECT_EQ(r.stop, DataFileStop::None);
    EXPECT_EQ(r.rows, (Rows{{"1.5 ", "1"}, {"2 ", "2"}, {"", ""}, {"", ""}, {"", ""}}));
    EXPECT_EQ(r.zText, "");

    lines.resize(6); // up to the name: the count line is missing
    r = ParseDataFile(lines);
    EXPECT_EQ(r.arrayName, "Массив_01");
    EXPECT_EQ(r.stop, DataFileStop::CountNotInteger);
    EXPECT_EQ(r.stopMessage, "'' is not a valid integer value");

    // An empty file has no model line either.
    r = ParseDataFile({});
    EXPECT_EQ(r.modelText, "");
    EXPECT_EQ(r.stop, DataFileStop::NoModel);
    EXPECT_EQ(r.stopMessage, "В строке 4 должно стоять название модели расчета, а строка пуста. Ничего не прочитано.");
}

// A line 4 that names no model ends the reading there: without a model the rows cannot be
// split into columns. The message says which line, quotes it (its first 80 characters at
// most) and says that nothing was read.
TEST(DataFileRead, ModelLineThatNamesNoModelStopsTheReadingThere)
{
    const auto repeat = [](const std::string& text, int times) {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    };
    const std::string x70 = std::string(70, 'x');
    struct Case {
        std::string line;
        std::string quoted;
    };
    const Case cases[] = {
        {"Регрессия", "«Регрессия»"},
        {"регрессионные модели", "«регрессионные модели»"}, // the texts are compared exactly
        {ModelText(1) + " ", "«" + ModelText(1) + " »"},
        {std::string(150, 'x') + repeat("ж", 50), "«" + std::string(80, 'x') + "…»"},
        // Characters are counted, not bytes: a two-byte letter is one.
        {x70 + repeat("ж", 10), "«" + x70 + repeat("ж", 10) + "»"},
        {x70 + repeat("ж", 11), "«" + x70 + repeat("ж", 10) + "…»"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = GoldenLines(GoldenName("model3", '.'));
        lines[3] = c.line;
        const DataFileRecord r = ParseDataFile(lines);
        EXPECT_EQ(r.modelText, c.line);
        EXPECT_EQ(r.modelKind, Model::None);
        EXPECT_EQ(r.stop, DataFileStop::NoModel);
        EXPECT_EQ(r.stopMessage,
                  "В строке 4 должно стоять название модели расчета, а стоит " + c.quoted + ". Ничего не прочитано.");
        EXPECT_EQ(r.arrayName, "");
        EXPECT_EQ(r.countText, "");
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(r.zText, "");
    }
}

// Applied without a window, such a record throws its file error and changes nothing.
TEST(DataFileRead, ApplyingARecordWithoutAModelChangesNothing)
{
    std::vector<std::string> lines = GoldenLines(GoldenName("model3", '.'));
    lines[3] = "Регрессия";
    const DataFileRecord record = ParseDataFile(lines);
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = Model::MultipleX1X2;
    ws->ZApplied = true;
    ws->Count = 7;
    CellStore cells;
    cells.SetCell(1, 1, "kept");
    const auto before = std::make_unique<TWorkspace>(*ws);
    try {
        ApplyDataFile(record, *ws, cells);
        FAIL() << "no file error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.what(), record.stopMessage);
    }
    EXPECT_TRUE(*ws == *before);
    EXPECT_EQ(cells.Cell(1, 1), "kept");
    EXPECT_EQ(cells.Cell(0, 1), "");
}

// A results report read by mistake: its line 4 is empty, and the message names the file.
TEST(DataFileRead, ReportReadByMistake)
{
    const std::string path = GoldenPath("report_model1_point.rtf");
    const DataFileRecord r = ReadDataFile(path);
    EXPECT_EQ(r.modelText, "");
    EXPECT_EQ(r.modelKind, Model::None);
    EXPECT_EQ(r.stop, DataFileStop::NoModel);
    EXPECT_EQ(r.stopMessage, "В строке 4 файла «" + path +
                                 "» должно стоять название модели расчета, а строка пуста. Ничего не прочитано.");
    EXPECT_EQ(r.arrayName, "");
}

TEST(DataFileRead, RowsGoIntoTheCellsWithTheirNumbers)
{
    std::vector<std::string> lines = GoldenLines(GoldenName("model2", '.'));
    const DataFileRecord r = ParseDataFile(lines);
    CellStore cells;
    cells.SetCell(4, 1, "X3 of an earlier table");
    cells.SetCell(1, 5, "row 5 of an earlier table");
    PutRowsIntoCells(r, cells, '.');
    EXPECT_EQ(cells.Cell(0, 1), "1");
    EXPECT_EQ(cells.Cell(0, 4), "4");
    EXPECT_EQ(cells.Cell(1, 1), "-12.5 ");
    EXPECT_EQ(cells.Cell(3, 4), "1.5E-5");
    // Cells the file does not reach keep their texts.
    EXPECT_EQ(cells.Cell(4, 1), "X3 of an earlier table");
    EXPECT_EQ(cells.Cell(1, 5), "row 5 of an earlier table");
    EXPECT_EQ(cells.Cell(0, 5), "");
}

// Without a window a stopped reading has the window's effects on the workspace up to the stop.
TEST(DataFileRead, ApplyingAStoppedRecordSetsTheModelAndThrowsTheConversionError)
{
    std::vector<std::string> lines = GoldenLines(GoldenName("model3", '.'));
    lines[7] = "x";
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = Model::PairRegression;
    ws->ZApplied = true;
    CellStore cells;
    cells.SetCell(1, 1, "kept");
    try {
        ApplyDataFile(ParseDataFile(lines), *ws, cells);
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    EXPECT_EQ(ws->ModelKind, Model::MultipleX1X2X3);
    EXPECT_FALSE(ws->ZApplied);
    EXPECT_EQ(ws->Count, 3);
    EXPECT_EQ(cells.Cell(1, 1), "kept");
}

TEST(DataFileRead, UnreadableFileEndsWithTheFileError)
{
    TempFolder folder;
    for (const std::string& path : {folder.File("absent.rtf"), folder.File("")}) {
        try {
            ReadDataFile(path);
            FAIL() << "read " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// What a user would pick by mistake: a binary file, every byte value among its lines (NUL and
// the one byte the code page leaves undefined too), is read by the same line positions and
// stops at its line 8 with the integer message quoting that line as decoded, readably.
TEST(DataFileRead, BinaryFileReadsByLinePositionsAndStopsAtItsCountLine)
{
    std::vector<std::string> lineBytes;
    for (int line = 0; line < 12; ++line) {
        std::string bytes;
        for (int i = 0; i < 40; ++i) {
            const char b = static_cast<char>((line * 40 + i * 7) % 256);
            bytes.push_back(b == '\n' ? '\0' : b);
        }
        lineBytes.push_back(bytes);
    }
    std::string file;
    for (const std::string& bytes : lineBytes)
        file += bytes + "\n";
    TempFolder folder;
    const std::string path = folder.File("picture.bmp");
    WriteBytes(path, file);

    const DataFileRecord record = ReadDataFile(path);
    EXPECT_EQ(record.modelText, DecodeWindows1251(lineBytes[3]));
    EXPECT_EQ(record.modelKind, Model::None);
    EXPECT_EQ(record.stop, DataFileStop::NoModel);
    EXPECT_EQ(record.stopMessage, "В строке 4 файла «" + path + "» должно стоять название модели расчета, а стоит «" +
                                      QuotedInMessage(DecodeWindows1251(lineBytes[3])) + "». Ничего не прочитано.");
    EXPECT_EQ(record.arrayName, "");
    EXPECT_TRUE(record.rows.empty());
}

// A file of hundreds of megabytes is read only as far as its layout goes: a table of 1000 rows
// followed by 512 MB (sparse, so the test costs no room) reads as the table alone, and the
// reading touches little more than the table's lines.
TEST(DataFileRead, HugeFileReadsOnlyTheLinesOfItsLayout)
{
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = Model::MultipleX1X2X3;
    ws->Count = 1000;
    for (int i = 1; i <= 1000; ++i)
        ws->Y[i] = i + 0.5, ws->X1[i] = 1990 + i, ws->X2[i] = -i, ws->X3[i] = 1.0 / i;
    const std::vector<std::string> lines = DataFileLines(*ws, {"Большой", 1000, ModelText(3), "100"}, kGoldenDate);
    TempFolder folder;
    const std::string table = folder.File("table.rtf");
    WriteTextFile(table, lines);
    const std::string tableBytes = ReadBytes(table);
    const std::string huge = folder.File("huge.rtf");
    test::WriteSparseFile(huge, tableBytes, off_t{512} << 20);

    const long long before = test::BytesReadByThisProcess();
    ASSERT_GE(before, 0) << "/proc/self/io does not count this process's reading";
    const DataFileRecord record = ReadDataFile(huge);
    EXPECT_LT(test::BytesReadByThisProcess() - before, static_cast<long long>(tableBytes.size()) + (1 << 20));

    const DataFileRecord expected = ReadDataFile(table);
    EXPECT_EQ(record.stop, DataFileStop::None);
    EXPECT_EQ(record.modelKind, Model::MultipleX1X2X3);
    EXPECT_EQ(record.arrayName, "Большой");
    EXPECT_EQ(record.rowCount, 1000);
    EXPECT_EQ(record.rows, expected.rows);
    EXPECT_EQ(record.rows[999], (std::vector<std::string>{"1000.5 ", "2990 ", "-1000 ", "0.001"}));
    EXPECT_EQ(record.zText, "100");
}

// A file of 512 MB of zeros has no line end at all: its first line is longer than any text of
// the program, and the reading ends with the file error after reading about that much.
TEST(DataFileRead, FileOfZerosEndsWithTheFileError)
{
    TempFolder folder;
    const std::string path = folder.File("zeros.img");
    test::WriteSparseFile(path, "", off_t{512} << 20);
    const long long before = test::BytesReadByThisProcess();
    try {
        ReadDataFile(path);
        FAIL() << "a file of zeros was read";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_LT(test::BytesReadByThisProcess() - before, 4 * static_cast<long long>(kMaxTextLineBytes));
}

// ---------------------------------------------------------------- failed saves

class DataFileSave : public ::testing::Test {
protected:
    DataFileSave() : ws(WorkspaceOf(kWrittenTables[0], '.')) {}
    DataEntryControls Controls() const { return {"Массив_01", 3, ModelText(1), "100"}; }
    void ExpectFileErrorNaming(const std::string& path, const DataEntryControls& controls)
    {
        try {
            WriteDataFile(path, *ws, controls, kGoldenDate);
            FAIL() << "saved " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    TempFolder folder;
    std::unique_ptr<TWorkspace> ws;
};

TEST_F(DataFileSave, IntoAMissingFolderOrOverAFolderFailsAndChangesNothing)
{
    ExpectFileErrorNaming(folder.File("missing/data.rtf"), Controls());
    EXPECT_TRUE(folder.Contents().empty());

    const std::string target = folder.File("data.rtf");
    test::fs::create_directory(target);
    WriteBytes(target + "/inside.txt", "kept");
    ExpectFileErrorNaming(target, Controls());
    EXPECT_TRUE(test::fs::is_directory(target));
    EXPECT_EQ(ReadBytes(target + "/inside.txt"), "kept");
    EXPECT_EQ(folder.Contents(), std::vector<std::string>{"data.rtf"});
}

// A save that runs out of room part-way leaves the previous file exactly as it was, and no
// temporary file behind.
TEST_F(DataFileSave, SaveThatRunsOutOfRoomKeepsThePreviousFile)
{
    const std::string path = folder.File("data.rtf");
    WriteDataFile(path, *ws, Controls(), kGoldenDate);
    const std::string previous = ReadBytes(path);
    ASSERT_EQ(previous, GoldenBytes("datafile_model1_point.rtf"));

    ws->Count = 1000;
    for (int i = 1; i <= 1000; ++i)
        ws->Y[i] = ws->X1[i] = 1.0 / 3.0 + i;
    {
        const test::ScopedFileSizeLimit limit(4096);
        ExpectFileErrorNaming(path, {"Массив_01", 1000, ModelText(1), "100"});
    }
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(folder.Contents(), std::vector<std::string>{"data.rtf"});
}

TEST_F(DataFileSave, TextsThatCannotStandInTheFileAreRefusedBeforeWriting)
{
    struct Case {
        DataEntryControls controls;
        const char* message;
    };
    const Case cases[] = {
        {{"Ω-серия", 3, ModelText(1), "100"},
         "Имя массива содержит символ «Ω», которого нет в кодировке Windows-1251. Файл не записан."},
        {{"Массив_01", 3, ModelText(1), "√2"},
         "Значение параметра Z содержит символ «√», которого нет в кодировке Windows-1251. Файл не записан."},
        {{"Массив_01", 3, "Модель ☺", "100"},
         "Название модели расчета содержит символ «☺», которого нет в кодировке Windows-1251. Файл не записан."},
        {{"две\nстроки", 3, ModelText(1), "100"},
         "Имя массива содержит перевод строки, а в файле это должна быть одна строка. Файл не записан."},
    };
    for (const Case& c : cases) {
        FakeUiServices ui;
        EXPECT_FALSE(CheckDataFileTexts(c.controls, ui));
        EXPECT_EQ(ui.messages, (std::vector<FakeUiServices::Message>{
                                   {MessageKind::Warning, c.message, MessageButton::Ok}}));
    }
    FakeUiServices ui;
    // Every letter of the code page is fine, "№" and "«»" included.
    EXPECT_TRUE(CheckDataFileTexts({"Ёлка №5 «Ъ»", 3, ModelText(4), "-1,5e3"}, ui));
    EXPECT_TRUE(ui.messages.empty());

    // Written anyway, such a text fails before anything reaches the file.
    const std::string path = folder.File("data.rtf");
    WriteDataFile(path, *ws, Controls(), kGoldenDate);
    const std::string previous = ReadBytes(path);
    ExpectFileErrorNaming(path, cases[0].controls);
    EXPECT_EQ(ReadBytes(path), previous);
}

} // namespace
} // namespace fitrex
