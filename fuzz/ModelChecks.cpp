#include "fuzz/ModelChecks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/NumberText.h"
#include "fuzz/FuzzChecks.h"
#include "model/DataFile.h"

namespace fitrex::fuzz {
namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A text of the controls refused before a file is written.
bool IsFileLineRefusal(const std::string& text)
{
    for (const std::string_view what : {"Название модели расчета", "Имя массива", "Значение параметра Z"})
        if (StartsWith(text, std::string(what) + " содержит ") && EndsWith(text, " Файл не записан."))
            return true;
    return false;
}

template <class Array>
void RequireFinite(const Array& values, const char* name)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        FUZZ_REQUIRE(std::isfinite(values[i]), std::string("the workspace's ") + name + "[" + std::to_string(i) + "] is not finite");
}

// Rounding may carry a correlation an ulp or so past its bound, never further.
constexpr double kBoundSlack = 1e-12;

} // namespace

bool IsRefinementMessage(const std::string& text)
{
    return StartsWith(text, "Уточнение в Y ") || StartsWith(text, "Формула №") || text == "Формулы с таким номером нет.";
}

bool IsSpecifiedMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    using K = MessageKind;
    using B = MessageButton;
    if (kind == K::Warning && button == B::Ok)
        return IsRefinementMessage(text) || text == "Задайте имя массива !" || text == "Имеются не заполненные ячейки Y !" ||
               text == "Имеются не заполненные ячейки X1 !" || text == "Имеются не заполненные ячейки X2 !" ||
               text == "Имеются не заполненные ячейки X3 !" || text == "Расчет выполняется только для 1000 данных !" ||
               IsFileLineRefusal(text);
    if (kind == K::Warning && button == B::Cancel)
        return text == "Слишком мало данных !" || text == "Возможна ложная корреляция !" || text == "Нет данных !" ||
               text == "Столбец Y постоянен: расчет невозможен" || text == "Столбец X1 постоянен: расчет невозможен" ||
               text == "Столбец X2 постоянен: расчет невозможен" || text == "Столбец X3 постоянен: расчет невозможен";
    if (kind == K::Information && button == B::Cancel)
        return text == "Нет данных !" || text == kNoResultMessage;
    return false;
}

void CheckedSink::ShowMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    FUZZ_REQUIRE(IsSpecifiedMessage(kind, text, button), "a message box that is not specified: " + text);
    texts.push_back(text);
}

void RequireSoundWorkspace(const TWorkspace& ws, Model modelKind)
{
    RequireFinite(ws.CorrR, "CorrR");
    RequireFinite(ws.ErrG, "ErrG");
    RequireFinite(ws.Y, "Y");
    RequireFinite(ws.YSaved, "YSaved");
    RequireFinite(ws.X1, "X1");
    RequireFinite(ws.X2, "X2");
    RequireFinite(ws.X3, "X3");
    for (const auto* array : {&ws.CoefA, &ws.CoefB, &ws.CoefC, &ws.CoefD, &ws.MinX, &ws.MinY, &ws.MaxX, &ws.MaxY,
                              &ws.MeanY, &ws.MeanX, &ws.StdDevY, &ws.StdDevX})
        RequireFinite(*array, "formula slot");
    for (const double v : {ws.ZValue, ws.PlotXmax, ws.PlotYmax, ws.PlotXmin, ws.PlotYmin})
        FUZZ_REQUIRE(std::isfinite(v), "a scalar of the workspace is not finite");

    int used = 0;
    switch (modelKind) {
    case Model::PairRegression: used = 21; break;
    case Model::MultipleX1X2:
    case Model::MultipleX1X2X3: used = 1; break;
    case Model::Autocorrelation: used = std::clamp(ws.Count - 4, 0, MaxDataRows); break;
    default: break;
    }
    for (int k = 1; k <= used; ++k) {
        FUZZ_REQUIRE(std::fabs(ws.CorrR[k]) <= 1 + kBoundSlack, "a correlation beyond [-1, 1] in slot " + std::to_string(k));
        FUZZ_REQUIRE(ws.ErrG[k] >= 0, "a negative error in slot " + std::to_string(k));
    }
}

void RequireNumericTable(const ResultsTable& table)
{
    FUZZ_REQUIRE(static_cast<int>(table.cells.size()) == table.rowCount, "the table's rows and its row count differ");
    for (int row = 1; row < table.rowCount; ++row) {
        const bool regression = table.modelKind == Model::PairRegression;
        const int firstNumber = regression ? 1 : 0;
        if (regression)
            FUZZ_REQUIRE(table.Cell(0, row) == FormulaLabels[static_cast<std::size_t>(row - 1)], "a formula label changed");
        for (int col = firstNumber; col < kResultsColumnCount; ++col) {
            const std::string& text = table.Cell(col, row);
            if (text.empty())
                continue;
            double value = 0;
            FUZZ_REQUIRE(TryTextToFloat(text, value, table.decimalSeparator),
                    "a table cell is not a number: '" + text + "'");
        }
    }
}

void RequireFiniteLines(const std::vector<std::string>& lines, const std::vector<std::string>& filesTexts)
{
    for (std::string line : lines) {
        for (const std::string& text : filesTexts) {
            if (text.empty())
                continue;
            for (std::size_t at; (at = line.find(text)) != std::string::npos;)
                line.erase(at, text.size());
        }
        FUZZ_REQUIRE(!HoldsNonFiniteNumber(line), "a line shows a value that is not finite: " + line);
    }
}

std::unique_ptr<RunOfFile> ReadAndRun(const std::string& path, char separator)
{
    auto run = std::make_unique<RunOfFile>();
    TWorkspace& ws = *run->ws;
    SetDecimalSeparator(ws, separator);
    ws.ModelKind = Model::PairRegression;
    try {
        const DataFileRecord record = ReadDataFile(path);
        run->zText = record.zText;
        run->controls = ApplyDataFile(record, ws, run->cells);
        run->read = true;
    } catch (const Error& e) {
        RequireSpecifiedErrorText(e);
        return run;
    }
    FUZZ_REQUIRE(ws.Count >= 3 && ws.Count <= MaxDataRows, "the row count left 3..1000");
    CalculationRun calculation(ws, run->cells, run->controls, run->messages);
    try {
        run->resultsOpen = calculation.Execute();
        FUZZ_REQUIRE(run->resultsOpen || calculation.Outcome() == RunOutcome::Stopped,
                "a run that opens no results went past the table check");
    } catch (const Error& e) {
        RequireSpecifiedErrorText(e);
    }
    run->outcome = calculation.Outcome();
    RequireSoundWorkspace(ws, ws.ModelKind);
    return run;
}

} // namespace fitrex::fuzz
