#include "model/ResultsTable.h"

#include <algorithm>
#include <cmath>

#include "engine/FormulaCatalogue.h"
#include "model/ModelKinds.h"
#include "model/Workspace.h"
#include "core/FixedWidthText.h"
#include "core/NumberText.h"

namespace fitrex {

namespace {

// "№k" padded to five characters, then the formula's equation (FormulaCatalogue.h), composed
// once at compile time so that FormulaLabels can hold views of it.
constexpr std::size_t kLabelCapacity = 48;
struct LabelTexts {
    std::array<std::array<char, kLabelCapacity>, catalogue::kFormulaCount> text{};
    std::array<std::size_t, catalogue::kFormulaCount> size{};
};

constexpr LabelTexts kLabelTexts = [] {
    LabelTexts labels;
    constexpr std::string_view numberSign = "№";
    for (int k = 1; k <= catalogue::kFormulaCount; ++k) {
        auto& text = labels.text[static_cast<std::size_t>(k - 1)];
        std::size_t size = 0;
        const auto put = [&](char c) { text[size++] = c; };
        for (char c : numberSign)
            put(c);
        if (k >= 10)
            put(static_cast<char>('0' + k / 10));
        put(static_cast<char>('0' + k % 10));
        while (size < numberSign.size() + 4)
            put(' ');
        for (char c : catalogue::FormulaOf(k).equation)
            put(c);
        labels.size[static_cast<std::size_t>(k - 1)] = size;
    }
    return labels;
}();

static_assert([] {
    for (int k = 1; k <= catalogue::kFormulaCount; ++k)
        if (catalogue::FormulaOf(k).equation.size() + 7 > kLabelCapacity)
            return false;
    return true;
}(), "a formula's equation is too long for its label");

} // namespace

constinit const std::array<std::string_view, catalogue::kFormulaCount> FormulaLabels = [] {
    std::array<std::string_view, catalogue::kFormulaCount> labels{};
    for (std::size_t k = 0; k < labels.size(); ++k)
        labels[k] = std::string_view(kLabelTexts.text[k].data(), kLabelTexts.size[k]);
    return labels;
}();

std::string_view ModelName(Model model)
{
    // The same texts as the model selector of the data entry window.
    const int number = ModelNumber(model);
    if (number < 1 || number > static_cast<int>(ModelTexts.size()))
        return {};
    return ModelTexts[static_cast<std::size_t>(number - 1)];
}

const std::string& ResultsTable::Cell(int column, int row) const
{
    static const std::string empty;
    if (row < 0 || row >= static_cast<int>(cells.size()) || column < 0 || column >= kResultsColumnCount)
        return empty;
    return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

namespace {

struct Column {
    const char* header;
    int width;
};

// Heading texts and widths of the first n columns of a layout.
void LayOut(ResultsTable& t, const Column* columns, std::size_t n)
{
    for (std::size_t c = 0; c < n; ++c) {
        t.cells[0][c] = columns[c].header;
        t.columnWidths[c] = columns[c].width;
    }
}

// The label under the table is 37 characters wide; shorter texts are padded so that the label
// always covers the same area.
std::string PadTo37(std::string_view text) { return PadToWidth(text, 37); }

// The number fields of the table, with the workspace's separator.
struct Fields {
    char separator;
    std::string R(double v) const { return FormatField("%6.3f", v, separator); }
    std::string Wide(double v) const { return FormatField("%20.10f", v, separator); }
    std::string Lag(int k) const { return FormatField("%4d", k, separator); }
    std::string LagError(double v) const { return FormatField("%6.4f", v, separator); }
};

void FillRegression(const TWorkspace& ws, ResultsTable& t)
{
    const Fields f{t.decimalSeparator};
    // "Х" in the two X headings is the Cyrillic letter, as users have always seen it.
    static const Column columns[] = {
        {"Уравнение связи", 230}, {"Коэф.коррел. r", 110}, {"Погрешность, +/-G", 140},
        {"Коэф. A", 150},         {"Коэф. B", 150},        {"Коэф. C", 150},
        {"Коэф. D", 150},         {"Среднее Х", 150},      {"Стандарт Х", 150},
        {"Среднее Y", 150},       {"Стандарт Y", 150},
    };
    t.rowCount = catalogue::kFormulaCount + 1;
    t.cells.resize(catalogue::kFormulaCount + 1);
    LayOut(t, columns, std::size(columns));
    // Every formula keeps its row, an excluded one included: its zeros tell the user it failed.
    for (int k = 1; k <= catalogue::kFormulaCount; ++k) {
        auto& row = t.cells[static_cast<std::size_t>(k)];
        row[0] = FormulaLabels[static_cast<std::size_t>(k - 1)];
        row[1] = f.R(ws.CorrR[k]);
        row[2] = f.Wide(ws.ErrG[k]);
        row[3] = f.Wide(ws.CoefA[k]);
        row[4] = f.Wide(ws.CoefB[k]);
        row[5] = f.Wide(ws.CoefC[k]);
        row[6] = f.Wide(ws.CoefD[k]);
        row[7] = f.Wide(ws.MeanX[k]);
        row[8] = f.Wide(ws.StdDevX[k]);
        row[9] = f.Wide(ws.MeanY[k]);
        row[10] = f.Wide(ws.StdDevY[k]);
    }
    t.plotVisible = true;
    t.boundsVisible = true;
    t.label1 = "Выделите нужную формулу курсором";
}

void FillMultiple(const TWorkspace& ws, ResultsTable& t, bool threeArguments)
{
    const Fields f{t.decimalSeparator};
    static const Column columns[] = {
        {"Коэф.коррел. r", 110}, {"Погрешность, +/-G", 140}, {"Коэф. A", 150},
        {"Коэф. B", 150},        {"Коэф. C", 150},           {"Коэф. D", 150},
    };
    t.rowCount = 2;
    t.cells.resize(2);
    // The two-argument plane has no D column.
    LayOut(t, columns, threeArguments ? 6 : 5);
    auto& row = t.cells[1];
    row[0] = f.R(ws.CorrR[1]);
    row[1] = f.Wide(ws.ErrG[1]);
    row[2] = f.Wide(ws.CoefA[1]);
    row[3] = f.Wide(ws.CoefB[1]);
    row[4] = f.Wide(ws.CoefC[1]);
    if (threeArguments)
        row[5] = f.Wide(ws.CoefD[1]);
    t.plotVisible = false;
    t.boundsVisible = false;
    t.label1 = PadTo37(threeArguments ? " Y = A + B*X1 + C*X2 + D*X3" : " Y = A + B*X1 + C*X2");
}

void FillAutocorrelation(const TWorkspace& ws, ResultsTable& t)
{
    const Fields f{t.decimalSeparator};
    static const Column columns[] = {
        {"№ п/п", 50}, {"Коэф.автокоррел. r", 150}, {"Погрешность, +/-G", 150},
    };
    // One row per lag 0..Count-5; a series the engine refused (Count < 5) leaves only the
    // heading row. Count never exceeds the arrays in a run, but the table must not read past
    // them whatever the field holds.
    int lags = ws.Count - 4;
    if (lags < 0)
        lags = 0;
    if (lags > 1000)
        lags = 1000;
    t.rowCount = lags + 1;
    t.cells.resize(static_cast<std::size_t>(t.rowCount));
    LayOut(t, columns, std::size(columns));
    for (int k = 1; k <= lags; ++k) {
        auto& row = t.cells[static_cast<std::size_t>(k)];
        row[0] = f.Lag(k);
        row[1] = f.R(ws.CorrR[k]);
        row[2] = f.LagError(ws.ErrG[k]);
    }
    t.plotVisible = true;
    t.boundsVisible = true;
    t.label1 = PadTo37("");
}

} // namespace

ResultsTable BuildResultsTable(const TWorkspace& ws)
{
    ResultsTable t;
    t.modelKind = ws.ModelKind;
    t.decimalSeparator = DecimalSeparatorOf(ws);
    t.cells.resize(1);
    switch (ws.ModelKind) {
    case Model::PairRegression: FillRegression(ws, t); break;
    case Model::MultipleX1X2: FillMultiple(ws, t, false); break;
    case Model::MultipleX1X2X3: FillMultiple(ws, t, true); break;
    case Model::Autocorrelation: FillAutocorrelation(ws, t); break;
    default: break; // no layout: an empty table under an empty model name
    }
    t.label2 = std::string(ModelName(ws.ModelKind));
    return t;
}

bool TextHoldsResult(std::string_view shownR, char decimalSeparator)
{
    if (shownR.empty())
        return false;
    // The decision follows what the user sees: an r that shows as 0.000 (or -0.000) is no
    // result, even when the stored value is a tiny non-zero. The shown values are multiples
    // of 0.001, so the threshold only has to separate zero from them.
    const double shown = TextToFloat(shownR, decimalSeparator);
    return std::fabs(shown) >= 1e-7;
}

bool RowHoldsResult(const ResultsTable& table, int row)
{
    if (row < 1 || row >= table.rowCount)
        return false;
    return TextHoldsResult(table.Cell(1, row), table.decimalSeparator);
}

bool RequestPlot(TWorkspace& ws, const ResultsTable& table, int selectedRow, bool showBounds)
{
    ws.FormulaNo = selectedRow >= 1 && selectedRow <= table.DataRowCount() ? selectedRow : 0;
    ws.ShowBounds = showBounds;
    return RowHoldsResult(table, ws.FormulaNo);
}

CellBlock ResultsBlock(const ResultsTable& table, int firstRow, int lastRow)
{
    int lastCol = kResultsColumnCount - 1;
    while (lastCol > 0 && table.Cell(lastCol, 0).empty())
        --lastCol;
    CellBlock block;
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, table.rowCount - 1); ++row) {
        auto& line = block.emplace_back();
        for (int col = 0; col <= lastCol; ++col)
            line.push_back(table.Cell(col, row));
    }
    return block;
}

} // namespace fitrex
