#pragma once
// The data file of "Сохранить" and "Прочитать" in the data entry window: one data table with its
// model, array name, row count and Z constant, as plain Windows-1251 text with CR LF line ends
// (usually named *.rtf all the same). Line by line, N being the row count:
//
//    1  six blanks, Исходные данные программы "Fitrex"      10  Исходные данные:
//    2  19 blanks and the date (short date format)           11  column heading of the model
//    3  empty                                                12  rule: 31 "-" (model 1), 40 else
//    4  the model selector's text                            13 .. 12+N  one data line per row
//    5  Имя массива:                                         13+N  the rule again
//    6  the array name                                       14+N  empty
//    7  Количество данных:                                   15+N  Значение параметра Z
//    8  N                                                    16+N  the Z edit box's text
//    9  empty                                                17+N  empty
//
// Writer and reader know only line positions. The reader checks one line: line 4 must name a
// model, else the file is refused before anything is taken from it (a results report, a table
// saved in another code page); the other fixed lines are not checked. Numbers are read with
// either decimal separator, so a file saved under another locale reads as well: the reading
// gives them the locale's.
//
// The reader parses into a DataFileRecord and changes nothing itself: the data entry window
// applies the record to its controls in the order the reading defines (selector, model, layout,
// name, count, rows, Z), and a command-line program puts it into a cell store with
// PutRowsIntoCells. Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "core/MessageSink.h"
#include "model/DataEntryControls.h"
#include "model/CellStore.h"
#include "model/Workspace.h"

namespace fitrex {

// The lines of the data file, without line ends: lines 4, 6, 8 and 16 + N are the texts of
// `controls`; the data lines come from the workspace arrays (rows 1..Count, the columns of
// ws.ModelKind), never from the cell texts. The data lines hold the general number form of
// Y, X1, X2, X3 as far as ws.ModelKind uses them (the Y alone for autocorrelation and for
// Model::None, as the table check and the copy into the arrays take it), joined by single
// blanks, with the workspace's decimal separator.
std::vector<std::string> DataFileLines(const TWorkspace& ws, const DataEntryControls& controls,
                                       std::string_view dateText);

// False, after a warning box that names the text and the character, when a text of the controls
// cannot be written as one line of the file: a character that Windows-1251 cannot hold, or a
// line break (it would move every line after it). Nothing has been written then.
bool CheckDataFileTexts(const DataEntryControls& controls, MessageSink& messages);

// Writes DataFileLines to path as every file is saved (core/SaveFile.h): a failure throws
// FileError and leaves an old file of that name as it was.
void WriteDataFile(const std::string& path, const TWorkspace& ws, const DataEntryControls& controls,
                   std::string_view dateText);

// How far the reading got.
enum class DataFileStop {
    None,            // the whole layout was read (a short file reads as empty lines)
    NoModel,         // line 4 names no model: nothing is taken from the file
    CountNotInteger, // line 8 is not a whole number: name and model were read, nothing after
};

// A data file as read, by line positions.
struct DataFileRecord {
    std::string modelText; // line 4, as it stood
    // The model whose text line 4 is, None when it names none; the rest is read by it.
    Model modelKind = Model::None;
    std::string arrayName; // line 6
    std::string countText; // line 8
    // Line 8 as a whole number, and the row count M it gives: brought into 3..1000 as the
    // row-count spin box takes it. Both 0 when the reading stopped at line 8.
    int count = 0;
    int rowCount = 0;
    // rows[r - 1][c - 1] is the text of cell (c, r) for r = 1..rowCount and the model's data
    // columns c = 1..; the pieces keep their closing blanks.
    std::vector<std::vector<std::string>> rows;
    std::string zText; // line 16 + M

    DataFileStop stop = DataFileStop::None;
    // The message of the stop: for NoModel the file error (which line, what stands there, that
    // nothing was read), for CountNotInteger the conversion message ("'...' is not a valid
    // integer value"); empty if none.
    std::string stopMessage;
};

// Parses the lines of a file (without line ends; missing lines read as empty).
DataFileRecord ParseDataFile(const std::vector<std::string>& lines);

// Reads and parses a file, reading only the lines the layout takes (17 + N at most; the rest
// of a file, however large, is never read). A file that cannot be opened or read, or a line
// too long for any text file of the program (core/TextFile.h), throws FileError. A stop names
// the file in its message.
DataFileRecord ReadDataFile(const std::string& path);

// Splits a data line into `columns` pieces: every piece but the last runs from the current
// position up to and including the next blank (or to the end of the line), the next one starts
// after that blank, and the last takes the rest. One column takes the whole line.
std::vector<std::string> SplitDataLine(std::string_view line, int columns);

// The number of data columns of a model in the file: 2 for pair regression, 3 and 4 for the
// multiple correlations on two and three arguments, and 1 for autocorrelation (and for None).
int DataColumnsOfModel(Model model);

// Puts a record's rows into a table: row numbers 1..rowCount into column 0 and the pieces into
// columns 1.. of rows 1..rowCount, as texts, a number written with the other decimal separator
// given `decimalSeparator` (core/NumberText.h). Cells outside those stay as they were.
void PutRowsIntoCells(const DataFileRecord& record, CellStore& cells, char decimalSeparator);

// A reading without a window, with the data entry window's effects on the workspace and the
// table: a record whose line 4 names no model throws its FileError and changes nothing;
// otherwise ModelKind becomes that model, ZApplied becomes false (the array name changed), then
// a record that stopped at its count line throws its ConversionError; otherwise Count becomes
// the row count and the rows go into `cells` with the workspace's decimal separator. Returns
// what the calculation run then reads from the controls: the array name, the row count, the
// model text (no Z text).
DataEntryControls ApplyDataFile(const DataFileRecord& record, TWorkspace& ws, CellStore& cells);

} // namespace fitrex
