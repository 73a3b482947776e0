#pragma once
// The program's tables as CSV files for spreadsheets, without a window: the data entry
// window's table, the results table and the comparison of the formulas, written alike by the
// windows' context menus and by fitrex-batch.
//
// The file is UTF-8 with a byte order mark (so that a spreadsheet takes the encoding), cells
// are separated by ";" (the list separator of the locales that write a decimal comma, and a
// character no number holds) and lines end with CR LF. Blanks around a cell's text are dropped
// (the tables show numbers right-aligned); a cell holding ";", a double quote, CR or LF is
// enclosed in double quotes with its quotes doubled (RFC 4180). Every line has as many cells
// as the longest. The texts are the tables' own, so numbers carry the decimal separator the
// table shows: the locale's.
#include <string>

#include "model/CellBlock.h"

namespace fitrex {

inline constexpr char kCsvSeparator = ';';

// The whole file's bytes.
std::string CsvText(const CellBlock& rows);

// Writes the rows as CsvText with SaveFile (core/SaveFile.h), as every file of the program is
// saved. A failure throws FileError and leaves an old file as it was.
void WriteCsvFile(const std::string& path, const CellBlock& rows);

// The save dialog of a table's CSV file.
inline constexpr const char* kCsvFilter = "Таблицы CSV (*.csv)";

} // namespace fitrex
