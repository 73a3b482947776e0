#pragma once
// The results table as texts, built from the workspace for the current model: what the results
// window shows and what the report reads back. No widgets here, so tests and the report see
// exactly the texts the window puts into its grid.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FormulaCatalogue.h"
#include "model/CellBlock.h"
#include "model/Workspace.h"

namespace fitrex {

// The grid of the results window always has this many columns, whatever the model.
inline constexpr int kResultsColumnCount = 11;

// The first-column labels of the regression table: entry k - 1 labels formula k (1..21).
extern const std::array<std::string_view, catalogue::kFormulaCount> FormulaLabels;

// The name of a model as the model selector writes it; empty for Model::None.
std::string_view ModelName(Model model);

struct ResultsTable {
    Model modelKind = Model::None;
    // The separator the numbers were written with (the workspace's).
    char decimalSeparator = '.';
    // Rows including the heading row 0; 1 when there is no data row.
    int rowCount = 1;
    // Width in pixels for each of the 11 columns that the model lays out; a column the model
    // leaves alone keeps whatever width the grid had before.
    std::array<std::optional<int>, kResultsColumnCount> columnWidths{};
    // cells[row][column], rowCount rows of 11 texts; a column the model does not fill is empty.
    std::vector<std::array<std::string, kResultsColumnCount>> cells;
    std::string label1; // hint or fitted equation below the table
    std::string label2; // model name above the table
    bool plotVisible = false;   // "График" shown
    bool boundsVisible = false; // the confidence-bounds check box shown

    int DataRowCount() const { return rowCount - 1; }
    // Text of cell (column, row); empty outside the table.
    const std::string& Cell(int column, int row) const;
};

// Lays out the table for ws.ModelKind from the workspace slots that belong to it. Numbers carry
// the workspace's decimal separator.
ResultsTable BuildResultsTable(const TWorkspace& ws);

// Whether a displayed r (three decimals) is a result: not zero at the shown decimals, whatever
// its sign. An empty text is none.
bool TextHoldsResult(std::string_view shownR, char decimalSeparator);

// Whether a plot may be drawn for a data row: the row must exist and its column 1 (r), read
// back from the displayed text, must not be zero at the shown three decimals. A negative r is a
// real result (a falling relation) and is accepted.
bool RowHoldsResult(const ResultsTable& table, int row);

// The information box (button Cancel) of "График" when the plot may not be drawn.
inline constexpr const char* kNoResultMessage = "Нет данных. Расчет не выполнен!";

// The plot request of "График" for the selected grid row (0 when none is): FormulaNo becomes
// that row (0 for one outside the table's data rows) and ShowBounds the check box's state,
// whether or not the plot may be drawn; the result tells whether it may (RowHoldsResult).
bool RequestPlot(TWorkspace& ws, const ResultsTable& table, int selectedRow, bool showBounds);

// Rows firstRow..lastRow of the table as shown (row 0 is the heading row), in the columns the
// model lays out: from column 0 to the last one with a heading. Rows outside the table are
// left out, so a table without data rows gives no row for a data row.
CellBlock ResultsBlock(const ResultsTable& table, int firstRow, int lastRow);

} // namespace fitrex
