/*
 * Builds the whole file in memory, with quoting decided cell by cell, and hands the bytes to
 * SaveFile in one call.
 */
#include "model/CsvFile.h"

#include <algorithm>
#include <string_view>

#include "core/SaveFile.h"

namespace fitrex {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

void AppendField(std::string& out, std::string_view text)
{
    // Only these four characters force quotes: a;b becomes "a;b", and 5" becomes "5""".
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string CsvText(const CellBlock& rows)
{
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.size());
    std::string out(kByteOrderMark);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < width; ++c) {
            if (c > 0)
                out += kCsvSeparator;
            // A short row still gets its separators: at width 3 the single cell 1 is written as
            // 1;; before the line end.
            if (c < row.size())
                AppendField(out, TrimBlanks(row[c]));
        }
        out += kLineEnd;
    }
    return out;
}

void WriteCsvFile(const std::string& path, const CellBlock& rows) { SaveFile(path, CsvText(rows)); }

} // namespace fitrex
