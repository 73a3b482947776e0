#pragma once
// The texts of a grid, addressed (column, row) with row 0 the headings and column 0 the row
// numbers. The store does not know the grid's current size: a grid that shrinks only hides
// cells, so growing it again shows the old texts, and reading a cell outside the grid gives its
// stored text (empty if it never had one). No Qt here: the calculation run and the Z transform
// work on a store without a window.
#include <string>
#include <vector>

#include "core/Errors.h"

namespace fitrex {

// A cell's address in a store.
struct CellAddress {
    int col = 0;
    int row = 0;
    bool operator==(const CellAddress&) const = default;
};

class CellStore {
public:
    // The stored text of a cell; empty for a cell never written (or a negative address).
    const std::string& Cell(int col, int row) const;
    // Stores a text; a negative address is ignored.
    void SetCell(int col, int row, std::string text);
    // Forgets every text.
    void Clear();

private:
    std::vector<std::vector<std::string>> columns_; // columns_[col][row], grown on demand
};

// A cell text that is not a number: the conversion message ("'%s' is not a valid floating
// point value") and the cell it stands in, so that a window can show the user where.
class CellConversionError : public ConversionError {
public:
    CellConversionError(const ConversionError& error, CellAddress at) : ConversionError(error.what()), cell(at) {}
    CellAddress cell;
};

// The number in a cell, read with `decimalSeparator` (core/NumberText.h); a text that is not
// one (an empty cell too) throws CellConversionError.
double CellNumber(const CellStore& cells, CellAddress at, char decimalSeparator);

} // namespace fitrex
