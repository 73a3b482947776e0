#include "model/DataTable.h"

#include <cmath>

#include "core/FloatCheck.h"
#include "core/NumberText.h"
#include "model/ModelKinds.h"

namespace fitrex {

TableLayout LayoutOfModel(Model model)
{
    // The X in the X headings is the Cyrillic capital Х.
    switch (model) {
    case Model::PairRegression:
        return {{"№ п/п", "Y-функция", "Х1-аргумент"}, {45, 80, 90}, true};
    case Model::MultipleX1X2:
        return {{"№ п/п", "Y-функция", "Х1-аргумент", "Х2-аргумент"}, {45, 80, 90, 90}, false};
    case Model::MultipleX1X2X3:
        return {{"№ п/п", "Y-функция", "Х1-аргумент", "Х2-аргумент", "Х3-аргумент"}, {45, 80, 90, 90, 90}, false};
    case Model::Autocorrelation:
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

ExampleShape ExampleShapeOfModel(Model model)
{
    // Pair regression also sets the grid to its own three columns; the plane models keep the
    // columns of their layout.
    switch (model) {
    case Model::PairRegression: return {9, 3};
    case Model::Autocorrelation: return {50, 0};
    default: return {9, 0};
    }
}

void WriteExampleValues(CellStore& cells, Model model, char decimalSeparator)
{
    const auto fixed = [decimalSeparator](double v) { return FormatFixed(v, 8, 3, decimalSeparator); };
    if (model == Model::Autocorrelation) {
        for (int i = 1; i <= 50; ++i) {
            cells.SetCell(0, i, IntToText(i));
            cells.SetCell(1, i, fixed(1.0 / std::sin(0.05 * i)));
        }
        return;
    }
    if (!UsesX1(model))
        return;
    for (int i = 1; i <= 9; ++i) {
        cells.SetCell(0, i, IntToText(i));
        cells.SetCell(2, i, IntToText(i));
        if (model == Model::PairRegression) {
            cells.SetCell(1, i, fixed(1.5 * std::exp(0.5 * i)));
            continue;
        }
        cells.SetCell(1, i, fixed(std::exp(0.5 * i)));
        cells.SetCell(3, i, fixed(17.0 - std::sqrt(static_cast<double>(i))));
        if (UsesX3(model))
            cells.SetCell(4, i, fixed(std::sqrt(static_cast<double>(i))));
    }
}

} // namespace fitrex
