// Ctrl+V in the data table, without the window: copied text pasted at a fuzzed cell of a table
// of a fuzzed width, as the data entry window plans and writes it. The plan either refuses the
// block with its message and changes nothing, or fills a rectangle inside the table's columns
// and its 1000 rows with the block's cells, every row as wide as the block, a decimal point or
// comma made the locale's separator, column 0 numbered, nothing else touched; the cells copied
// back with Ctrl+C paste again to the same texts.
//
// Input: the first byte chooses the separator and the table's last data column (1..4, as the
// models have them), the next two the column (0..6) and the row (0..1010) of the current cell;
// the rest is the copied text.
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTargets.h"
#include "model/CellBlock.h"
#include "model/Workspace.h"

namespace fitrex::fuzz {
namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// What stands in a cell the paste must not touch.
std::string Untouched(int col, int row) { return "old " + std::to_string(col) + ":" + std::to_string(row); }

constexpr int kCols = 6;

} // namespace

int FuzzTablePaste(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const char separator = data[0] & 0x80 ? ',' : '.';
    const int lastCol = 1 + data[0] % 4;
    const int col = data[1] % (kCols + 1);
    // Rows near the end of the table (1000) are where a block stops fitting.
    const int row = data[2] < 200 ? data[2] % 12 : 990 + (data[2] - 200) % 21;
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    const TablePaste paste = PlanTablePaste(text, std::max(col, 1), std::max(row, 1), lastCol, separator);
    CellStore cells;
    for (int c = 0; c <= kCols; ++c)
        for (int r = 0; r <= MaxDataRows + 2; r += (r < 20 || r > 980 ? 1 : 97))
            cells.SetCell(c, r, Untouched(c, r));
    WriteTablePaste(cells, paste);

    if (!paste.Fits()) {
        FUZZ_REQUIRE(StartsWith(paste.refusal, "Блок из буфера обмена не помещается в таблицу: ") &&
                         EndsWith(paste.refusal, ". Ничего не вставлено."),
                     "a refusal of another text: " + paste.refusal);
    } else if (!paste.Empty()) {
        const CellRange& t = paste.target;
        FUZZ_REQUIRE(t.firstCol == std::max(col, 1) && t.firstRow == std::max(row, 1),
                     "the block does not start at the current cell");
        FUZZ_REQUIRE(t.lastCol >= t.firstCol && t.lastCol <= lastCol && t.lastRow >= t.firstRow &&
                         t.lastRow <= MaxDataRows,
                     "the block reaches beyond the table");
        FUZZ_REQUIRE(static_cast<int>(paste.texts.size()) == t.lastRow - t.firstRow + 1, "rows of another count");
        for (const auto& line : paste.texts) {
            FUZZ_REQUIRE(static_cast<int>(line.size()) == t.lastCol - t.firstCol + 1, "a row of another width");
            for (const std::string& cell : line) {
                const char other = separator == ',' ? '.' : ',';
                FUZZ_REQUIRE(cell.find(other) == std::string::npos, "a cell keeps the other separator");
                FUZZ_REQUIRE(cell.find('\n') == std::string::npos, "a cell holds a line end");
                FUZZ_REQUIRE(cell.empty() || (cell.front() != ' ' && cell.back() != ' '), "a cell keeps its blanks");
            }
        }
        FUZZ_REQUIRE(CopyCells(cells, t) == paste.texts, "the table does not hold what was pasted");
        for (int r = t.firstRow; r <= t.lastRow; ++r)
            FUZZ_REQUIRE(cells.Cell(0, r) == std::to_string(r), "a pasted row without its number");

        // Ctrl+C of the pasted cells, pasted again at the same cell, gives the same texts: the
        // copy is tab-separated (so for a block of two or more columns it splits the same way),
        // and a cell's carriage return, which the copy makes a blank, is left out.
        bool carriageReturn = false;
        for (const auto& line : paste.texts)
            for (const std::string& cell : line)
                carriageReturn = carriageReturn || cell.find('\r') != std::string::npos;
        if (t.lastCol > t.firstCol && !carriageReturn) {
            const TablePaste again =
                PlanTablePaste(WriteCellBlock(CopyCells(cells, t)), t.firstCol, t.firstRow, lastCol, separator);
            FUZZ_REQUIRE(again.Fits() && again.target == t && again.texts == paste.texts,
                         "the copied cells do not paste back to the same texts");
        }
    }
    // Nothing outside the block changed.
    for (int c = 0; c <= kCols; ++c)
        for (int r = 0; r <= MaxDataRows + 2; r += (r < 20 || r > 980 ? 1 : 97)) {
            const bool inside = paste.Fits() && !paste.Empty() && r >= paste.target.firstRow &&
                                r <= paste.target.lastRow &&
                                (c == 0 || (c >= paste.target.firstCol && c <= paste.target.lastCol));
            if (!inside)
                FUZZ_REQUIRE(cells.Cell(c, r) == Untouched(c, r), "a cell outside the block changed");
        }
    return 0;
}

} // namespace fitrex::fuzz
