#include "model/CellStore.h"

#include <utility>

#include "core/NumberText.h"

namespace fitrex {

namespace {
const std::string EmptyText;
}

const std::string& CellStore::Cell(int col, int row) const
{
    if (col < 0 || row < 0 || static_cast<std::size_t>(col) >= columns_.size())
        return EmptyText;
    const auto& column = columns_[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size())
        return EmptyText;
    return column[static_cast<std::size_t>(row)];
}

void CellStore::SetCell(int col, int row, std::string text)
{
    if (col < 0 || row < 0)
        return;
    const auto c = static_cast<std::size_t>(col);
    const auto r = static_cast<std::size_t>(row);
    if (c >= columns_.size()) {
        if (text.empty())
            return; // nothing to keep: an unwritten cell already reads empty
        columns_.resize(c + 1);
    }
    auto& column = columns_[c];
    if (r >= column.size()) {
        if (text.empty())
            return;
        column.resize(r + 1);
    }
    column[r] = std::move(text);
}

void CellStore::Clear()
{
    columns_.clear();
}

double CellNumber(const CellStore& cells, CellAddress at, char decimalSeparator)
{
    try {
        return TextToFloat(cells.Cell(at.col, at.row), decimalSeparator);
    } catch (const ConversionError& e) {
        throw CellConversionError(e, at);
    }
}

} // namespace fitrex
