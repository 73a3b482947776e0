#include "model/CellBlock.h"

#include <algorithm>

#include "core/NumberText.h"
#include "model/Workspace.h"

namespace fitrex {

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

namespace {

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && TrimBlanks(lines.back()).empty())
        lines.pop_back();
    return lines;
}

// Cells split at every `separator`: two separators in a row enclose an empty cell.
std::vector<std::string> SplitAt(std::string_view line, char separator)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        cells.emplace_back(TrimBlanks(line.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos)
            return cells;
        start = end + 1;
    }
}

// Cells split by runs of blanks; blanks at either end enclose nothing.
std::vector<std::string> SplitAtBlanks(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t start = line.find_first_not_of(' ');
    while (start != std::string_view::npos) {
        const std::size_t end = line.find(' ', start);
        cells.emplace_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(' ', end);
    }
    return cells;
}

std::string CellForColumn(std::string_view text)
{
    std::string cell(TrimBlanks(text));
    std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return cell;
}

} // namespace

CellBlock ReadCellBlock(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    const bool tabs = text.find('\t') != std::string_view::npos;
    const bool semicolons = !tabs && text.find(';') != std::string_view::npos;
    CellBlock block;
    block.reserve(lines.size());
    for (std::string_view line : lines) {
        if (tabs)
            block.push_back(SplitAt(line, '\t'));
        else if (semicolons)
            block.push_back(SplitAt(line, ';'));
        else
            block.push_back(SplitAtBlanks(line));
    }
    return block;
}

std::string WriteCellBlock(const CellBlock& block)
{
    std::string text;
    for (const auto& row : block) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += CellForColumn(row[i]);
        }
        text += '\n';
    }
    return text;
}

CellBlock CopyCells(const CellStore& cells, const CellRange& range)
{
    CellBlock block;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        auto& line = block.emplace_back();
        for (int col = range.firstCol; col <= range.lastCol; ++col)
            line.push_back(cells.Cell(col, row));
    }
    return block;
}

TablePaste PlanTablePaste(std::string_view text, int col, int row, int lastCol, char decimalSeparator)
{
    TablePaste paste;
    CellBlock block = ReadCellBlock(text);
    std::size_t width = 0;
    for (const auto& line : block)
        width = std::max(width, line.size());
    if (width == 0)
        return paste;

    const int blockCols = static_cast<int>(width);
    const int blockRows = static_cast<int>(block.size());
    const int colsLeft = std::max(lastCol - col + 1, 0);
    const int rowsLeft = std::max(MaxDataRows - row + 1, 0);
    if (blockCols > colsLeft) {
        paste.refusal = "Блок из буфера обмена не помещается в таблицу: столбцов в блоке — " +
                        IntToText(blockCols) + ", а от текущей ячейки до последнего столбца таблицы — " +
                        IntToText(colsLeft) + ". Ничего не вставлено.";
        return paste;
    }
    if (blockRows > rowsLeft) {
        paste.refusal = "Блок из буфера обмена не помещается в таблицу: строк в блоке — " + IntToText(blockRows) +
                        ", а от текущей ячейки до строки " + IntToText(MaxDataRows) + " — " +
                        IntToText(rowsLeft) + ". Ничего не вставлено.";
        return paste;
    }

    for (auto& line : block) {
        line.resize(width);
        for (std::string& cell : line)
            std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '.' || c == ','; }, decimalSeparator);
    }
    paste.target = {col, row, col + blockCols - 1, row + blockRows - 1};
    paste.texts = std::move(block);
    return paste;
}

void WriteTablePaste(CellStore& cells, const TablePaste& paste)
{
    if (!paste.Fits() || paste.Empty())
        return;
    for (int r = 0; r < static_cast<int>(paste.texts.size()); ++r) {
        const int row = paste.target.firstRow + r;
        cells.SetCell(0, row, IntToText(row));
        const auto& line = paste.texts[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(line.size()); ++c)
            cells.SetCell(paste.target.firstCol + c, row, line[static_cast<std::size_t>(c)]);
    }
}

std::optional<std::string> ShortPasteQuestion(const TablePaste& paste, int rowCount)
{
    if (!paste.Fits() || paste.Empty() || paste.target.firstRow != 1)
        return std::nullopt;
    const int blockRows = paste.target.lastRow - paste.target.firstRow + 1;
    if (blockRows >= rowCount || blockRows < MinDataRows)
        return std::nullopt;
    const std::string rows = IntToText(blockRows);
    return "Строк во вставленном блоке — " + rows + ", а в таблице — " + IntToText(rowCount) +
           ". Сделать количество данных равным " + rows + "? Строки ниже блока тогда не войдут в расчет.";
}

} // namespace fitrex
