#include "model/DataTable.h"

#include <cmath>

#include "core/FloatCheck.h"
#include "core/NumberText.h"

namespace fitrex {

TableLayout LayoutOfModel(int modelKind)
{
    // The X in the X headings is the Cyrillic capital Х.
    switch (modelKind) {
    case 1:
        return {{"№ п/п", "Y-функция", "Х1-аргумент"}, {45, 80, 90}, true};
    case 2:
        return {{"№ п/п", "Y-функция", "Х1-аргумент", "Х2-аргумент"}, {45, 80, 90, 90}, false};
    case 3:
        return {{"№ п/п", "Y-функция", "Х1-аргумент", "Х2-аргумент", "Х3-аргумент"}, {45, 80, 90, 90, 90}, false};
    case 4:
        return {{"№ п/п", "Y-функция"}, {45, 80}, false};
    default:
        return {};
    }
}

void WriteLayoutTexts(CellStore& cells, const TableLayout& layout)
{
    for (std::size_t col = 0; col < layout.headings.size(); ++col)
        cells.SetCell(static_cast<int>(col), 0, std::string(layout.headings[col]));
    for (int row = 1; row <= 3; ++row)
        cells.SetCell(0, row, IntToText(row));
}

void ApplyZTransform(CellStore& cells, TWorkspace& ws, std::string_view zText)
{
    const char separator = DecimalSeparatorOf(ws);
    ws.ZValue = TextToFloat(zText, separator);
    for (int i = 1; i <= ws.Count; ++i) {
        const double y = CellNumber(cells, {1, i}, separator);
        ws.YSaved[i] = y;
        FloatCheck check;
        const double transformed = ws.ZValue - y;
        check.Check(); // no infinity may reach a cell
        cells.SetCell(1, i, FloatToText(transformed, separator));
    }
    ws.ZApplied = true;
}

void UndoZTransform(CellStore& cells, TWorkspace& ws)
{
    for (int i = 1; i <= ws.Count; ++i)
        cells.SetCell(1, i, FloatToText(ws.YSaved[i], DecimalSeparatorOf(ws)));
    ws.ZApplied = false;
}

void ClearTableValues(CellStore& cells)
{
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= MaxDataRows; ++row)
            cells.SetCell(col, row, std::string());
}

ExampleShape ExampleShapeOfModel(int modelKind)
{
    // Pair regression also sets the grid to its own three columns; the plane models keep the
    // columns of their layout.
    switch (modelKind) {
    case 1: return {9, 3};
    case 4: return {50, 0};
    default: return {9, 0};
    }
}

void WriteExampleValues(CellStore& cells, int modelKind, char decimalSeparator)
{
    const auto fixed = [decimalSeparator](double v) { return FormatFixed(v, 8, 3, decimalSeparator); };
    if (modelKind == 4) {
        for (int i = 1; i <= 50; ++i) {
            cells.SetCell(0, i, IntToText(i));
            cells.SetCell(1, i, fixed(1.0 / std::sin(0.05 * i)));
        }
        return;
    }
    if (modelKind < 1 || modelKind > 3)
        return;
    for (int i = 1; i <= 9; ++i) {
        cells.SetCell(0, i, IntToText(i));
        cells.SetCell(2, i, IntToText(i));
        if (modelKind == 1) {
            cells.SetCell(1, i, fixed(1.5 * std::exp(0.5 * i)));
            continue;
        }
        cells.SetCell(1, i, fixed(std::exp(0.5 * i)));
        cells.SetCell(3, i, fixed(17.0 - std::sqrt(static_cast<double>(i))));
        if (modelKind == 3)
            cells.SetCell(4, i, fixed(std::sqrt(static_cast<double>(i))));
    }
}

} // namespace fitrex
