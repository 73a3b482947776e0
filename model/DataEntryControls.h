#pragma once
// The texts of the data entry window's controls that a calculation run, a data file and a
// table read from a spreadsheet share. Texts are UTF-8.
#include <string>
#include <utility>

namespace fitrex {

struct DataEntryControls {
    DataEntryControls() = default;
    // A calculation run reads no Z text: it may be left out.
    DataEntryControls(std::string arrayName, int rowCount, std::string modelText, std::string zText = {})
        : arrayName(std::move(arrayName)), rowCount(rowCount), modelText(std::move(modelText)), zText(std::move(zText))
    {
    }

    std::string arrayName; // the array-name edit box (data file line 6)
    int rowCount = 3;      // the row-count spin box (data file line 8)
    std::string modelText; // the model selector's text (data file line 4)
    std::string zText;     // the Z edit box, written unchanged into a data file for every model
};

} // namespace fitrex
