// A spreadsheet's table read into the data table: the hand-written files of data/csv/, one per
// flavour (a Russian spreadsheet's ';' with decimal commas in Windows-1251, an English one's ','
// with points and a byte order mark, tab-separated text, UTF-16 "Unicode text", no heading,
// quoted cells, CR LF, LF and CR alone, padded lines, one column), each read into a table under
// both decimal separators; each bad flavour refused with its message and nothing changed; the
// separator's choice where a file leaves it open; the file the data table's CSV save writes read
// back into the same table; which files "Прочитать" takes for tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/TextFile.h"
#include "model/CellStore.h"
#include "model/CsvFile.h"
#include "model/CsvTable.h"
#include "model/DataFile.h"
#include "model/ModelKinds.h"
#include "model/Workspace.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/LargeFileSupport.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::TempFolder;
using test::WithSeparator;
using test::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

std::string CsvData(const std::string& name) { return std::string(FITREX_MODEL_TEST_DATA) + "/csv/" + name; }

const char* const kNothingRead = " Ничего не прочитано.";

struct GoodFile {
    const char* file;
    int model;
    char separator; // the cell separator the file is read with
    Rows rows;      // the cells as the file holds them, without blanks around them
};

const Rows kRevenue = {{"12,5", "2001"}, {"14,25", "2002"}, {"17", "2003"},
                       {"19,75", "2004"}, {"-0,5", "2005"}, {"1,5E-3", "2006"}};

const GoodFile kGoodFiles[] = {
    {"russian_excel_model1.csv", 1, ';', kRevenue},
    {"russian_lf_model1.csv", 1, ';', kRevenue},
    {"russian_excel_yield_model1.csv", 1, ';',
     {{"18,4", "0"}, {"22,1", "20"}, {"25,3", "40"}, {"27,9", "60"}, {"30,2", "80"}, {"31,8", "100"}, {"33,1", "120"},
      {"33,9", "140"}, {"34,6", "160"}, {"34,8", "180"}}},
    {"english_bom_model2.csv", 2, ',',
     {{"3.25", "310", "18.5"}, {"4.5", "355.5", "17.25"}, {"5", "402", "16"}, {"2.75", "298.25", "19.75"}}},
    {"tabs_model3.txt", 3, '\t',
     {{"3.1", "1", "4.5", "0.2"}, {"4.7", "2", "3.9", "0.9"}, {"5.2", "3", "5.1", "0.4"}, {"7.9", "4", "4.2", "1.6"},
      {"8.4", "5", "6.3", "1.1"}, {"10.6", "6", "5.5", "2.3"}}},
    {"no_header_model1.csv", 1, ';', {{"2,473", "1"}, {"4,077", "2"}, {"6,723", "3"}, {"11,084", "4"}}},
    {"quoted_model1.csv", 1, ',', {{"1,5", "10"}, {"2.25", "20"}, {"3", "30"}, {"-4,125E+1", "40"}}},
    {"one_column_model4.csv", 4, '\0', {{"20,008"}, {"10,017"}, {"6,692"}, {"5,01"}, {"4"}}},
    {"padded_model1.csv", 1, ';', {{"1,5", "1"}, {"2,5", "2"}, {"3,5", "3"}}},
    {"mac_cr_model1.csv", 1, ';', {{"1,25", "10"}, {"2,5", "20"}, {"3,75", "30"}}},
    {"utf16_model1.txt", 1, '\t', {{"12,5", "2001"}, {"14,25", "2002"}, {"17", "2003"}}},
};

TEST(CsvTable, EachFlavourReadsIntoTheTable)
{
    for (const GoodFile& f : kGoodFiles) {
        SCOPED_TRACE(f.file);
        const CsvTableRecord record = ReadCsvTable(CsvData(f.file), fitrex::ModelOfNumber(f.model));
        ASSERT_EQ(record.stop, CsvTableStop::None) << record.stopMessage;
        EXPECT_EQ(record.modelKind, fitrex::ModelOfNumber(f.model));
        EXPECT_EQ(record.cellSeparator, f.separator);
        EXPECT_EQ(record.rows, f.rows);
        std::string name = f.file;
        EXPECT_EQ(record.arrayName, name.substr(0, name.rfind('.')));
    }
}

// Applied without a window: the model, the row count, the cells with the locale's separator
// (row numbers in column 0), the transform flag cleared; the cells outside the rows read stay.
TEST(CsvTable, AppliedTableTakesTheLocalesSeparator)
{
    for (const char separator : {',', '.'}) {
        for (const GoodFile& f : kGoodFiles) {
            SCOPED_TRACE(std::string(f.file) + " " + separator);
            TWorkspace ws;
            SetDecimalSeparator(ws, separator);
            ws.ModelKind = Model::PairRegression;
            ws.ZApplied = true;
            CellStore cells;
            cells.SetCell(1, 7, "kept");
            cells.SetCell(4, 1, "kept");
            const DataEntryControls controls = ApplyCsvTable(ReadCsvTable(CsvData(f.file), fitrex::ModelOfNumber(f.model)), ws, cells);
            const int rows = static_cast<int>(f.rows.size());
            EXPECT_EQ(ws.ModelKind, fitrex::ModelOfNumber(f.model));
            EXPECT_EQ(ws.Count, rows);
            EXPECT_FALSE(ws.ZApplied);
            EXPECT_EQ(controls.rowCount, rows);
            EXPECT_EQ(controls.modelText, ModelTexts[static_cast<std::size_t>(f.model - 1)]);
            for (int r = 1; r <= rows; ++r) {
                EXPECT_EQ(cells.Cell(0, r), std::to_string(r));
                const auto& row = f.rows[static_cast<std::size_t>(r - 1)];
                for (std::size_t c = 0; c < row.size(); ++c) {
                    std::string expected = row[c];
                    std::replace(expected.begin(), expected.end(), separator == ',' ? '.' : ',', separator);
                    EXPECT_EQ(cells.Cell(static_cast<int>(c) + 1, r), expected) << c + 1 << "," << r;
                }
            }
            if (rows < 7) {
                EXPECT_EQ(cells.Cell(1, 7), "kept");
            }
            if (f.model < 3) {
                EXPECT_EQ(cells.Cell(4, 1), "kept");
            }
        }
    }
}

struct BadFile {
    const char* file;
    int model;
    // The message after the file's path has taken the place of @.
    std::string message;
    CsvTableStop stop = CsvTableStop::Refused;
    CellAddress badCell{};
};

const BadFile kBadFiles[] = {
    {"too_few_columns_model2.csv", 2,
     "В строке 2 файла «@» ячеек — 2, а столбцов у модели «Множественная корреляция Y=F(X1,X2)» — 3 (Y, X1, X2)."},
    {"ragged_model1.csv", 1, "В строке 4 файла «@» ячеек — 3, а столбцов у модели «Регрессионные модели» — 2 (Y, X1)."},
    {"russian_excel_model1.csv", 4,
     "В строке 2 файла «@» ячеек — 2, а столбцов у модели «Автокорреляция (параметр Y)» — 1 (Y)."},
    {"blank_line_inside_model1.csv", 1, "Строка 3 файла «@» пуста, а столбцов у модели «Регрессионные модели» — 2 (Y, X1)."},
    {"bad_cell_model1.csv", 1, "'два' is not a valid floating point value", CsvTableStop::BadCell, {2, 3}},
    {"empty.csv", 1, "В файле «@» нет ни одной строки с числами."},
    {"header_only.csv", 1, "В файле «@» нет ни одной строки с числами."},
    {"two_rows_model1.csv", 1, "В файле «@» строк данных — 2, а в таблице их должно быть не меньше 3."},
    {"unclosed_quote_model1.csv", 1, "В файле «@» кавычка, открытая в строке 3, не закрыта."},
    {"binary.csv", 1, "Файл «@» — не таблица, а двоичный файл: в строке 2 стоит знак с кодом 26."},
};

std::string Expected(const BadFile& f, const std::string& path)
{
    std::string message = f.message;
    if (const auto at = message.find('@'); at != std::string::npos)
        message.replace(at, 1, path);
    return f.stop == CsvTableStop::Refused ? message + kNothingRead : message;
}

// Each bad flavour is refused with its message, and applying it changes nothing: neither the
// workspace nor a cell.
TEST(CsvTable, EachBadFlavourIsRefusedChangingNothing)
{
    for (const BadFile& f : kBadFiles) {
        SCOPED_TRACE(f.file);
        const std::string path = CsvData(f.file);
        const CsvTableRecord record = ReadCsvTable(path, fitrex::ModelOfNumber(f.model));
        EXPECT_EQ(record.stop, f.stop);
        EXPECT_EQ(record.stopMessage, Expected(f, path));
        EXPECT_TRUE(record.rows.empty());
        if (f.stop == CsvTableStop::BadCell) {
            EXPECT_EQ(record.badCell, f.badCell);
        }

        TWorkspace ws;
        ws.ModelKind = Model::MultipleX1X2X3;
        ws.Count = 5;
        ws.ZApplied = true;
        const TWorkspace before = ws;
        CellStore cells;
        cells.SetCell(1, 1, "9");
        try {
            ApplyCsvTable(record, ws, cells);
            ADD_FAILURE() << "applied";
        } catch (const CellConversionError& e) {
            EXPECT_EQ(f.stop, CsvTableStop::BadCell);
            EXPECT_EQ(e.what(), Expected(f, path));
            EXPECT_EQ(e.cell, f.badCell);
        } catch (const FileError& e) {
            EXPECT_EQ(f.stop, CsvTableStop::Refused);
            EXPECT_EQ(e.what(), Expected(f, path));
        }
        EXPECT_EQ(ws, before);
        EXPECT_EQ(cells.Cell(1, 1), "9");
        EXPECT_EQ(cells.Cell(0, 1), "");
    }
}

// The same bad cell in a UTF-8 file and in a Windows-1251 one is quoted alike: each encoding is
// recognised. A long one is quoted in part.
TEST(CsvTable, BadCellIsQuotedInTheFilesEncoding)
{
    const std::string utf8 = "1;1\n2;2\n3;четыре\n";
    for (const std::string& bytes : {utf8, EncodeWindows1251(utf8), "\xEF\xBB\xBF" + utf8}) {
        const CsvTableRecord record = ParseCsvTable(bytes, fitrex::Model::PairRegression, "t.csv");
        EXPECT_EQ(record.stop, CsvTableStop::BadCell);
        EXPECT_EQ(record.stopMessage, "'четыре' is not a valid floating point value");
        EXPECT_EQ(record.badCell, (CellAddress{2, 3}));
    }
    const std::string longCell(5000, '7');
    const CsvTableRecord record = ParseCsvTable("1;1\n2;2\n3;" + longCell + "x\n", fitrex::Model::PairRegression, "t.csv");
    EXPECT_EQ(record.stopMessage, "'" + std::string(80, '7') + "…' is not a valid floating point value");
}

// A line far wider than any model is counted to its last cell that holds anything (without
// keeping a megabyte of empty cells); the empty cells a spreadsheet pads its lines with are none.
TEST(CsvTable, WideLineIsCountedToItsLastCell)
{
    const std::string wide = "1;2\n3;4\n5" + std::string(1 << 20, ';') + "6\n";
    EXPECT_EQ(ParseCsvTable(wide, fitrex::Model::PairRegression, "w.csv").stopMessage,
              "В строке 3 файла «w.csv» ячеек — 1048577, а столбцов у модели «Регрессионные модели» — 2 (Y, X1)." +
                  std::string(kNothingRead));
    const CsvTableRecord padded = ParseCsvTable("1;2\n3;4\n5;6" + std::string(1 << 20, ';') + "\n", fitrex::Model::PairRegression, "w.csv");
    ASSERT_EQ(padded.stop, CsvTableStop::None) << padded.stopMessage;
    EXPECT_EQ(padded.rows.back(), (std::vector<std::string>{"5", "6"}));
}

// Where the file itself does not say how its cells are separated.
TEST(CsvTable, SeparatorWhereTheFileLeavesItOpen)
{
    struct Case {
        const char* what;
        std::string bytes;
        int model;
        char separator;
        Rows rows;
    };
    const Case cases[] = {
        {"one column with decimal commas, for the one column of autocorrelation", "1,5\n2,25\n3\n", 4, '\0',
         {{"1,5"}, {"2,25"}, {"3"}}},
        {"commas without points separate cells for a model of two columns", "1,5\n2,25\n3,4\n", 1, ',',
         {{"1", "5"}, {"2", "25"}, {"3", "4"}}},
        {"a ';' wins over the commas of decimal numbers", "1,5;2\n2,5;3\n3,5;4\n", 1, ';',
         {{"1,5", "2"}, {"2,5", "3"}, {"3,5", "4"}}},
        {"a tab wins over ';' and ','", "Y; мм\tX, с\n1,5\t2\n2,5\t3\n3,5\t4\n", 1, '\t',
         {{"1,5", "2"}, {"2,5", "3"}, {"3,5", "4"}}},
        {"a tab inside quotes separates nothing", "\"a\tb\";c\n1;2\n3;4\n5;6\n", 1, ';', {{"1", "2"}, {"3", "4"}, {"5", "6"}}},
        {"a ';' inside quotes separates nothing", "\"x;y\",z\n1.5,2\n2.5,3\n3.5,4\n", 1, ',',
         {{"1.5", "2"}, {"2.5", "3"}, {"3.5", "4"}}},
        {"a line break inside a quoted heading", "\"Y\r\n(мм)\";X\r\n1;2\r\n3;4\r\n5;6\r\n", 1, ';',
         {{"1", "2"}, {"3", "4"}, {"5", "6"}}},
        {"a first row with a number in it is data", "Y;1\n1;2\n3;4\n", 1, ';', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvTableRecord record = ParseCsvTable(c.bytes, fitrex::ModelOfNumber(c.model), "t.csv");
        EXPECT_EQ(record.cellSeparator, c.separator);
        if (c.rows.empty()) {
            EXPECT_EQ(record.stop, CsvTableStop::BadCell);
            EXPECT_EQ(record.stopMessage, "'Y' is not a valid floating point value");
            EXPECT_EQ(record.badCell, (CellAddress{1, 1}));
        } else {
            EXPECT_EQ(record.stop, CsvTableStop::None) << record.stopMessage;
            EXPECT_EQ(record.rows, c.rows);
        }
    }
}

// At most 1000 rows: the message says how many the file has; a file of 1000 rows (and the
// spreadsheet's empty lines after them) reads.
TEST(CsvTable, MoreRowsThanTheTableTakesAreRefusedWithTheirCount)
{
    const auto table = [](int rows, const std::string& tail) {
        std::string text = "Y;X\r\n";
        for (int i = 1; i <= rows; ++i)
            text += std::to_string(i) + ",5;" + std::to_string(1990 + i) + "\r\n";
        return text + tail;
    };
    for (const int rows : {1001, 2500}) {
        const CsvTableRecord record = ParseCsvTable(table(rows, ""), fitrex::Model::PairRegression, "big.csv");
        EXPECT_EQ(record.stop, CsvTableStop::Refused);
        EXPECT_EQ(record.stopMessage, "В файле «big.csv» строк данных — " + std::to_string(rows) +
                                          ", а в таблице их может быть не больше 1000." + kNothingRead);
    }
    // Empty lines between rows are rows, also beyond the 1000 kept.
    const CsvTableRecord gaps = ParseCsvTable(table(999, "\r\n\r\n1;2\r\n"), fitrex::Model::PairRegression, "big.csv");
    EXPECT_EQ(gaps.stopMessage, "В файле «big.csv» строк данных — 1002, а в таблице их может быть не больше 1000." +
                                    std::string(kNothingRead));
    const CsvTableRecord full = ParseCsvTable(table(1000, ";\r\n;;\r\n\r\n"), fitrex::Model::PairRegression, "big.csv");
    ASSERT_EQ(full.stop, CsvTableStop::None) << full.stopMessage;
    ASSERT_EQ(full.RowCount(), 1000);
    EXPECT_EQ(full.rows.back(), (std::vector<std::string>{"1000,5", "2990"}));
}

// A file far larger than any table is refused after reading no more than the limit; so is one
// of zeros without a line end.
TEST(CsvTable, HugeFileIsRefusedWithoutReadingIt)
{
    TempFolder folder;
    const std::string path = folder.File("disk.csv");
    test::WriteSparseFile(path, "1;2\n", off_t{512} << 20);
    const long long before = test::BytesReadByThisProcess();
    const CsvTableRecord record = ReadCsvTable(path, fitrex::Model::PairRegression);
    const long long read = test::BytesReadByThisProcess() - before;
    EXPECT_EQ(record.stop, CsvTableStop::Refused);
    EXPECT_EQ(record.stopMessage, "Файл «" + path + "» больше 16 МБ, а таблица из 1000 строк не бывает так велика." +
                                      std::string(kNothingRead));
    if (before >= 0) {
        EXPECT_LE(read, static_cast<long long>(kMaxTableFileBytes) + (1 << 20));
    }
    EXPECT_THROW(ReadCsvTable(folder.File("missing.csv"), fitrex::Model::PairRegression), FileError);
}

// The array name is the file's name without its folder and extension, as the data file can
// hold it.
TEST(CsvTable, ArrayNameFromTheFilesName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/data/Урожай 2024.csv", "Урожай 2024"},
        {"/data/опыт.v2.CSV", "опыт.v2"},
        {"/data/№7 — ✓ Ω.csv", "№7 — _ _"},
        {"/data/две\nстроки.csv", "две_строки"},
        {"/data/\xFF\xFE.csv", "__"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ParseCsvTable("1;1\n2;2\n3;3\n", fitrex::Model::PairRegression, path).arrayName, name) << path;
        EXPECT_EQ(ParseCsvTable("", fitrex::Model::PairRegression, path).arrayName, name) << path;
    }
}

// The file "Сохранить таблицу в CSV…" writes of the data table (headings, Y and the model's X
// columns, blanks dropped, the locale's separator) reads back into the same table, for every
// model under both separators.
TEST(CsvTable, TheDataTablesCsvReadsBackIntoTheSameTable)
{
    const Rows headings = {{"Y-функция", "Х1-аргумент", "Х2-аргумент", "Х3-аргумент"}};
    const Rows values = {{"   2.473", "1", "  16.000", "   1.000"},
                         {"-12.5", "1990", "1E20", "0.00012"},
                         {"1.5E-5", "  -0.25", "123456789012345", "3"},
                         {"0", "7", "8", "9.125"}};
    for (const char separator : {',', '.'}) {
        for (int model = 1; model <= 4; ++model) {
            SCOPED_TRACE(std::to_string(model) + " " + separator);
            const std::size_t columns = static_cast<std::size_t>(DataColumnsOfModel(fitrex::ModelOfNumber(model)));
            CellBlock block = {std::vector<std::string>(headings[0].begin(), headings[0].begin() + columns)};
            Rows expected;
            for (const auto& row : values) {
                auto& line = block.emplace_back();
                auto& trimmed = expected.emplace_back();
                for (std::size_t c = 0; c < columns; ++c) {
                    line.push_back(WithSeparator(row[c], separator));
                    trimmed.push_back(std::string(TrimBlanks(line.back())));
                }
            }
            TempFolder folder;
            const std::string path = folder.File("Массив_01.csv");
            WriteCsvFile(path, block);
            ASSERT_TRUE(IsTableFile(path));
            const CsvTableRecord record = ReadCsvTable(path, fitrex::ModelOfNumber(model));
            ASSERT_EQ(record.stop, CsvTableStop::None) << record.stopMessage;
            EXPECT_EQ(record.rows, expected);
            EXPECT_EQ(record.arrayName, "Массив_01");
            TWorkspace ws;
            SetDecimalSeparator(ws, separator);
            CellStore cells;
            ApplyCsvTable(record, ws, cells);
            for (std::size_t r = 0; r < expected.size(); ++r)
                for (std::size_t c = 0; c < columns; ++c)
                    EXPECT_EQ(cells.Cell(static_cast<int>(c) + 1, static_cast<int>(r) + 1), expected[r][c]);
        }
    }
}

// A .csv is a table; a .txt is one unless it is a data file saved with the type *.txt; any
// other name is a data file.
TEST(CsvTable, WhichFilesAreTables)
{
    TempFolder folder;
    TWorkspace ws;
    ws.ModelKind = Model::PairRegression;
    const std::string dataTxt = folder.File("Массив_01.txt");
    WriteDataFile(dataTxt, ws, {"Массив_01", 3, std::string(ModelTexts[0]), "100"}, "05.03.2024");
    const std::string tableTxt = folder.File("table.TXT");
    WriteBytes(tableTxt, "1\t2\n3\t4\n5\t6\n");
    const std::string shortTxt = folder.File("short.txt");
    WriteBytes(shortTxt, "1\t2\n");
    const std::pair<std::string, bool> cases[] = {
        {CsvData("russian_excel_model1.csv"), true},
        {folder.File("missing.CSV"), true},
        {tableTxt, true},
        {shortTxt, true},
        {CsvData("tabs_model3.txt"), true},
        {dataTxt, false},
        {folder.File("missing.txt"), false},
        {folder.File("Массив_01.rtf"), false},
        {folder.File("csv"), false},
    };
    for (const auto& [path, table] : cases)
        EXPECT_EQ(IsTableFile(path), table) << path;
}

} // namespace
} // namespace fitrex
