#pragma once
// Operations of the data entry window on its table, without a window: the layouts per model,
// the Z transform and its undo, clearing, and the example data. Cells are addressed
// (column, row): column 0 row numbers, 1 Y, 2..4 X1..X3; row 0 headings. Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "entry/CellStore.h"
#include "entry/Workspace.h"

// The grid layout of a model kind: its column headings (from column 0) and widths.
struct TTableLayout {
    std::vector<std::string_view> headings;
    std::vector<int> widths;
    bool zControlsShown = false;
};

// The layout of ModelKind 1..4; an empty layout for any other kind.
TTableLayout LayoutOfModel(int modelKind);

// Writes the headings of the layout into row 0 and "1", "2", "3" into column 0 of rows 1..3.
void WriteLayoutTexts(TCellStore& cells, const TTableLayout& layout);

// "Преобразовать в Y=(Z-Y)": ZValue from zText, then for rows 1..Count the Y cell is saved in
// YSaved and replaced by Z - Y; ZApplied becomes true. It does not look at ZApplied. A text
// that is not a number (also an empty cell) throws fitrex::ConversionError at that row, the
// rows before it already transformed; a result that overflows throws
// fitrex::FloatingPointError. ZApplied is then left as it was.
void ApplyZTransform(TCellStore& cells, TWorkspace& ws, std::string_view zText);

// "Вернуть преобразование": for rows 1..Count the Y cell gets YSaved; ZApplied becomes false.
// It does not look at ZApplied either.
void UndoZTransform(TCellStore& cells, TWorkspace& ws);

// "Очистить": empties columns 1..4 of rows 1..1000; headings and row numbers stay.
void ClearTableValues(TCellStore& cells);

// The example values of "Пример" for a model kind: models 1..3 rows 1..9 (row number, X1 = i,
// Y and for models 2 and 3 the X2, for model 3 also the X3 column), model 4 rows 1..50 (row
// number and Y). Any other kind writes nothing.
void WriteExampleValues(TCellStore& cells, int modelKind);
