#pragma once
// Operations of the data entry window on its table, without a window: the layouts per model,
// the Z transform and its undo, clearing, and the example data. Cells are addressed
// (column, row): column 0 row numbers, 1 Y, 2..4 X1..X3; row 0 headings. Texts are UTF-8;
// numbers carry the workspace's decimal separator, or the one passed in.
#include <string>
#include <string_view>
#include <vector>

#include "model/CellStore.h"
#include "model/Workspace.h"

namespace fitrex {

// The grid layout of a model kind: its column headings (from column 0) and widths.
struct TableLayout {
    std::vector<std::string_view> headings;
    std::vector<int> widths;
    bool zControlsShown = false;
};

// The layout of a model; an empty layout for Model::None.
TableLayout LayoutOfModel(Model model);

// Writes the headings of the layout into row 0 and "1", "2", "3" into column 0 of rows 1..3.
void WriteLayoutTexts(CellStore& cells, const TableLayout& layout);

// "Преобразовать в Y=(Z-Y)": ZValue from zText, then for rows 1..Count the Y cell is saved in
// YSaved and replaced by Z - Y; ZApplied becomes true. It does not look at ZApplied. A Z text
// that is not a number throws fitrex::ConversionError; a Y cell that is none (also an empty
// one) throws fitrex::CellConversionError naming it, the rows before it already transformed;
// a result that overflows throws fitrex::FloatingPointError. ZApplied is then left as it was.
void ApplyZTransform(CellStore& cells, TWorkspace& ws, std::string_view zText);

// "Вернуть преобразование": for rows 1..Count the Y cell gets YSaved; ZApplied becomes false.
// It does not look at ZApplied either.
void UndoZTransform(CellStore& cells, TWorkspace& ws);

// "Очистить": empties columns 1..4 of rows 1..1000; headings and row numbers stay.
void ClearTableValues(CellStore& cells);

// What "Пример" does to the table's size for a model kind: the row count it sets (9; 50 for
// autocorrelation) and, for pair regression only, the column count the grid is set to (0: the
// grid keeps the columns of its layout).
struct ExampleShape {
    int rowCount = 9;
    int colCount = 0;
};
ExampleShape ExampleShapeOfModel(Model model);

// The example values of "Пример" for a model: pair regression and the multiple correlations
// rows 1..9 (row number, X1 = i, Y and for the multiple correlations the X2, for three arguments
// also the X3 column), autocorrelation rows 1..50 (row number and Y). Model::None writes nothing.
void WriteExampleValues(CellStore& cells, Model model, char decimalSeparator);

} // namespace fitrex
