#include "entry/DataTable.h"

#include <cmath>

#include "platform/FloatCheck.h"
#include "platform/NumberText.h"

TTableLayout LayoutOfModel(int modelKind)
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

void WriteLayoutTexts(TCellStore& cells, const TTableLayout& layout)
{
    for (std::size_t col = 0; col < layout.headings.size(); ++col)
        cells.SetCell(static_cast<int>(col), 0, std::string(layout.headings[col]));
    for (int row = 1; row <= 3; ++row)
        cells.SetCell(0, row, fitrex::IntToText(row));
}

void ApplyZTransform(TCellStore& cells, TWorkspace& ws, std::string_view zText)
{
    ws.ZValue = fitrex::TextToFloat(zText);
    for (int i = 1; i <= ws.Count; ++i) {
        const double y = fitrex::TextToFloat(cells.Cell(1, i));
        ws.YSaved[i] = y;
        fitrex::FloatCheck check;
        const double transformed = ws.ZValue - y;
        check.Check(); // no infinity may reach a cell
        cells.SetCell(1, i, fitrex::FloatToText(transformed));
    }
    ws.ZApplied = true;
}

void UndoZTransform(TCellStore& cells, TWorkspace& ws)
{
    for (int i = 1; i <= ws.Count; ++i)
        cells.SetCell(1, i, fitrex::FloatToText(ws.YSaved[i]));
    ws.ZApplied = false;
}

void ClearTableValues(TCellStore& cells)
{
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= MaxDataRows; ++row)
            cells.SetCell(col, row, std::string());
}

void WriteExampleValues(TCellStore& cells, int modelKind)
{
    const auto fixed = [](double v) { return fitrex::FormatFixed(v, 8, 3); };
    if (modelKind == 4) {
        for (int i = 1; i <= 50; ++i) {
            cells.SetCell(0, i, fitrex::IntToText(i));
            cells.SetCell(1, i, fixed(1.0 / std::sin(0.05 * i)));
        }
        return;
    }
    if (modelKind < 1 || modelKind > 3)
        return;
    for (int i = 1; i <= 9; ++i) {
        cells.SetCell(0, i, fitrex::IntToText(i));
        cells.SetCell(2, i, fitrex::IntToText(i));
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
