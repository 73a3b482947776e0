#pragma once
// Blocks of cell texts between the program's tables and the clipboard, without a window: a
// block copied from a spreadsheet or a text editor read as rows of cells, cells written out as
// tab-separated lines that a spreadsheet pastes into columns, and the paste of a block into the
// data table with its fit check. The windows only read and write the clipboard. Texts are UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CellStore.h"

namespace fitrex {

// Rows of cell texts; the rows may differ in length.
using CellBlock = std::vector<std::vector<std::string>>;

// A rectangle of cells in grid addresses (column, row), both corners included.
struct CellRange {
    int firstCol = 1;
    int firstRow = 1;
    int lastCol = 1;
    int lastRow = 1;
    bool operator==(const CellRange&) const = default;
};

// The text without the blanks before and after it.
std::string_view TrimBlanks(std::string_view text);

// Reads copied text as a block. Lines end with LF or CR LF; empty lines at the end (a final
// line ending) are dropped. Cells are split by tabs when the text holds a tab (what
// spreadsheets copy; an empty cell stays empty), else by semicolons when it holds one, else by
// runs of blanks. Blanks around a cell are dropped, so right-aligned numbers read cleanly.
CellBlock ReadCellBlock(std::string_view text);

// Tab-separated lines, each ended by LF. Blanks around a text are dropped (numbers are shown
// right-aligned with blanks), and a tab or line break inside a text becomes a blank, so that
// every text lands in a column of its own.
std::string WriteCellBlock(const CellBlock& block);

// The texts of a rectangle of a store, row by row.
CellBlock CopyCells(const CellStore& cells, const CellRange& range);

// A paste into the data table, planned before anything changes: either a refusal, or the
// rectangle it fills with its texts.
struct TablePaste {
    // Why the block was refused (a sentence for the user); empty when it fits.
    std::string refusal;
    // The cells it fills; meaningful only when the block fits and is not empty.
    CellRange target;
    // target's texts, row by row, every row as wide as the target; a decimal point or comma
    // already made the locale's separator.
    CellBlock texts;

    bool Fits() const { return refusal.empty(); }
    // Copied text with no cell in it: nothing to paste, and nothing to refuse.
    bool Empty() const { return texts.empty(); }
    // One cell, such as a number copied alone: in an open cell editor it is typed text.
    bool SingleCell() const { return texts.size() == 1 && texts.front().size() == 1; }
};

// Plans the paste of copied text with its top left cell at data cell (col, row) of a table
// whose data columns are 1..lastCol (those of the current model) and whose rows end at
// MaxDataRows. A block wider than the columns left from `col`, or longer than the rows left
// from `row`, is refused. Lines shorter than the block's longest line fill the rest of their
// row with empty cells, so that no old value stays among the pasted ones. Every decimal point
// or comma in a cell becomes `decimalSeparator`, as when the number is typed.
TablePaste PlanTablePaste(std::string_view text, int col, int row, int lastCol, char decimalSeparator);

// Writes a fitting paste into the store: its texts, and the number of each of its rows into
// column 0, as "Пример" numbers the rows it fills. A refused or empty paste writes nothing.
void WriteTablePaste(CellStore& cells, const TablePaste& paste);

// A block pasted at the first row with fewer rows than the table (`rowCount`) is most likely a
// new data set over an old one, whose rows below it the run would go on using: the question
// whether the row count is to become the block's. Nothing for any other paste, and for a block
// of fewer rows than the smallest table (MinDataRows), to which the row count cannot go.
std::optional<std::string> ShortPasteQuestion(const TablePaste& paste, int rowCount);

} // namespace fitrex
