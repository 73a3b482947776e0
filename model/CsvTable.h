#pragma once
// A table from a spreadsheet read into the data table, without a window: a CSV file, or
// tab-separated text, read by "Прочитать" of the data entry window, by a file dropped on it and
// by fitrex-batch --model N. The file holds only the table: the model is the one selected, the
// row count is the number of rows read and the array name comes from the file's name.
//
// How the file is read, step by step:
//  - Encoding: a UTF-8 byte order mark is dropped; UTF-16 with its byte order mark (what a
//    spreadsheet saves as "Unicode text") is decoded; otherwise a text that is valid UTF-8 is
//    UTF-8, and anything else Windows-1251 (which every byte sequence is).
//  - A file holding a control character other than tab, CR and LF is no text (a picture, an
//    archive) and is refused; so is a file of more than kMaxTableFileBytes.
//  - Lines end with CR LF, LF or a CR alone. A cell that begins with a double quote is quoted
//    as RFC 4180 says: it runs to the next lone quote, "" inside it stands for one quote, and it
//    may hold separators and line breaks; a quote that is never closed refuses the file.
//  - The cell separator: a tab if a tab separates cells in any line (outside quotes); else ";"
//    likewise; else "," when the model has two or more columns. For the one column of
//    autocorrelation a file without tab or ";" has no separator, and a comma in it is a
//    decimal comma (a one-column table from a Russian spreadsheet has no separators at all).
//    So a ";"-separated or tab-separated file may carry either decimal separator, and a
//    ","-separated one carries points (a quoted cell "1,5" reads as 1.5 there too).
//  - Blanks around a cell are dropped, so are empty cells at the end of a line (a spreadsheet
//    pads every line to its widest) and lines with nothing in them before the first row and
//    after the last. An empty line between rows is a row, and too short.
//  - The first line none of whose cells is a number is a heading and is passed over (so the
//    file the data table's "Сохранить таблицу в CSV…" writes reads back into the same table).
//  - A number is the program's number form with either decimal separator, cell by cell.
//  - The checks, in this order, each of which refuses the whole file and changes nothing: at
//    least MinDataRows and at most MaxDataRows rows (the message says how many the file has);
//    each row, in file order, with exactly the model's columns (Y, then X1..); each cell of it a
//    number, else the conversion message "'...' is not a valid floating point value" with the
//    cell's place in the table.
//  - The array name is the file's name without its folder and its last extension, with each
//    character that Windows-1251 cannot hold (or a line break) made "_", so that "Сохранить"
//    can write it into the data file.
// Texts are UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/DataEntryControls.h"
#include "model/CellBlock.h"
#include "model/CellStore.h"
#include "model/Workspace.h"

namespace fitrex {

// Far more than any table of MaxDataRows rows takes, and not so much that reading it fills the
// memory.
inline constexpr std::size_t kMaxTableFileBytes = std::size_t{16} << 20;

// Whether "Прочитать" reads the file as a table: a name ending in .csv, or in .txt when its
// fourth line names no model (a data file saved with the type *.txt names one there; a file
// that cannot be read is left to the data file's reading, which says why). Any case.
bool IsTableFile(const std::string& path);

enum class CsvTableStop {
    None,    // the table was read
    Refused, // the file is no table of the model (stopMessage says why)
    BadCell, // a cell is not a number (stopMessage is the conversion message, badCell its place)
};

struct CsvTableRecord {
    Model modelKind = Model::None; // the model it was read for
    std::string arrayName; // from the file's name
    // The separator found: '\t', ';', ',' or 0 for none (one column).
    char cellSeparator = 0;
    // rows[r - 1][c - 1] is the text of cell (c, r) for r = 1.. and the model's data columns
    // c = 1..; each a number with a decimal point or comma, without blanks around it. Empty
    // after a stop.
    CellBlock rows;

    CsvTableStop stop = CsvTableStop::None;
    std::string stopMessage;
    CellAddress badCell; // for BadCell: (column, row) in the data table

    int RowCount() const { return static_cast<int>(rows.size()); }
};

// Parses a file's bytes as a table of model `modelKind`; `path` names the file in the
// messages and gives the array name.
CsvTableRecord ParseCsvTable(std::string_view bytes, Model modelKind, const std::string& path);

// Reads and parses a file. A file that cannot be opened or read throws FileError.
CsvTableRecord ReadCsvTable(const std::string& path, Model modelKind);

// Throws a stopped record's error: FileError for a refusal, CellConversionError for a bad cell.
void ThrowCsvTableStop(const CsvTableRecord& record);

// Puts a read table into a store: row numbers 1..RowCount into column 0 and the texts into
// columns 1.. of those rows, each number with `decimalSeparator`. Other cells stay as they were.
void PutCsvRowsIntoCells(const CsvTableRecord& record, CellStore& cells, char decimalSeparator);

// A reading without a window, with the data entry window's effects: a stopped record throws
// its error and changes nothing; otherwise ModelKind becomes the record's, ZApplied false (the
// array name changed), Count the row count, and the rows go into `cells` with the workspace's
// decimal separator. Returns what the calculation run then reads from the controls.
DataEntryControls ApplyCsvTable(const CsvTableRecord& record, TWorkspace& ws, CellStore& cells);

} // namespace fitrex
