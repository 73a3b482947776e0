// A spreadsheet's table: any bytes read as "Прочитать" reads a .csv file, for each of the four
// models. The reading ends with the refusal of the whole file (a message that ends "Ничего не
// прочитано."), with a cell that is not a number (the conversion message, the cell's place
// within the table's rows and the model's columns), or with 3..1000 rows of exactly the model's
// columns, each cell a finite number under either decimal separator, without blanks around it.
// A table read is applied under both separators (the row count and every cell as the table
// shows it), and that table written as the data table's CSV save writes it reads back into the
// same cells. The array name is the file's, as the data file can hold it.
#include <cmath>
#include <string>
#include <string_view>

#include "core/NumberText.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTargets.h"
#include "model/CellBlock.h"
#include "model/CsvFile.h"
#include "model/CsvTable.h"
#include "model/DataFile.h"
#include "model/FileLineCheck.h"
#include "model/ModelKinds.h"

namespace fitrex::fuzz {
namespace {

// A name with a character Windows-1251 cannot hold: the array name takes "_" for it.
const std::string kPath = "/fuzz/Ряд ✓.csv";
const std::string kArrayName = "Ряд _";

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void RequireNumberCell(const std::string& cell)
{
    FUZZ_REQUIRE(!cell.empty() && cell.front() != ' ' && cell.back() != ' ', "a cell with blanks around it: '" + cell + "'");
    for (const char separator : {',', '.'}) {
        double value = 0;
        FUZZ_REQUIRE(TryTextToFloat(WithDecimalSeparator(cell, separator), value, separator),
                     "a cell of the table is not a number: '" + cell + "'");
        FUZZ_REQUIRE(std::isfinite(value), "a cell of the table is not finite: '" + cell + "'");
    }
}

// The table as the data entry window's CSV save writes it: its headings, then the cells.
CellBlock AsTheDataTableWritesIt(const CellStore& cells, int rows, int columns)
{
    static const char* const headings[] = {"Y-функция", "Х1-аргумент", "Х2-аргумент", "Х3-аргумент"};
    CellBlock block(1);
    for (int c = 0; c < columns; ++c)
        block[0].emplace_back(headings[c]);
    CellBlock values = CopyCells(cells, {1, 1, columns, rows});
    block.insert(block.end(), values.begin(), values.end());
    return block;
}

void CheckTable(const CsvTableRecord& record, Model model)
{
    const int columns = DataColumnsOfModel(model);
    const int rows = record.RowCount();
    FUZZ_REQUIRE(rows >= MinDataRows && rows <= MaxDataRows, "a table of " + std::to_string(rows) + " rows was read");
    for (const auto& row : record.rows) {
        FUZZ_REQUIRE(static_cast<int>(row.size()) == columns, "a row that is not as wide as the model");
        for (const std::string& cell : row)
            RequireNumberCell(cell);
    }
    for (const char separator : {',', '.'}) {
        TWorkspace ws;
        SetDecimalSeparator(ws, separator);
        ws.ZApplied = true;
        CellStore cells;
        const DataEntryControls controls = ApplyCsvTable(record, ws, cells);
        FUZZ_REQUIRE(ws.ModelKind == model && ws.Count == rows && !ws.ZApplied && controls.rowCount == rows,
                     "the table applied does not give the workspace its model and rows");
        const CellBlock shown = CopyCells(cells, {1, 1, columns, rows});
        for (std::size_t r = 0; r < shown.size(); ++r)
            for (std::size_t c = 0; c < shown[r].size(); ++c)
                FUZZ_REQUIRE(shown[r][c] == WithDecimalSeparator(record.rows[r][c], separator),
                             "a cell applied is not the cell read with the table's separator");
        const CsvTableRecord back = ParseCsvTable(CsvText(AsTheDataTableWritesIt(cells, rows, columns)), model, kPath);
        FUZZ_REQUIRE(back.stop == CsvTableStop::None, "the table's own CSV is refused: " + back.stopMessage);
        FUZZ_REQUIRE(back.rows == shown, "the table's own CSV reads back into other cells");
    }
}

} // namespace

int FuzzCsvTable(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const Model model : AllModels) {
        const CsvTableRecord record = ParseCsvTable(bytes, model, kPath);
        FUZZ_REQUIRE(record.modelKind == model, "the table was read for another model");
        FUZZ_REQUIRE(record.arrayName == kArrayName && !FileLineProblem("", record.arrayName),
                     "the array name is not the file's as the data file can hold it: " + record.arrayName);
        switch (record.stop) {
        case CsvTableStop::Refused:
            FUZZ_REQUIRE(record.rows.empty(), "a refused table has rows");
            FUZZ_REQUIRE((StartsWith(record.stopMessage, "В файле «" + kPath + "» ") ||
                          StartsWith(record.stopMessage, "Файл «" + kPath + "» ") ||
                          StartsWith(record.stopMessage, "В строке ") || StartsWith(record.stopMessage, "Строка ")) &&
                             EndsWith(record.stopMessage, " Ничего не прочитано."),
                         "a refusal that is not specified: " + record.stopMessage);
            break;
        case CsvTableStop::BadCell:
            FUZZ_REQUIRE(record.rows.empty(), "a table with a bad cell has rows");
            FUZZ_REQUIRE(StartsWith(record.stopMessage, "'") &&
                             EndsWith(record.stopMessage, "' is not a valid floating point value"),
                         "a conversion message that is not specified: " + record.stopMessage);
            FUZZ_REQUIRE(record.badCell.col >= 1 && record.badCell.col <= DataColumnsOfModel(model) &&
                             record.badCell.row >= 1 && record.badCell.row <= MaxDataRows,
                         "a bad cell outside the table");
            break;
        case CsvTableStop::None:
            CheckTable(record, model);
            break;
        }
    }
    return 0;
}

} // namespace fitrex::fuzz
