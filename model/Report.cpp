#include "model/Report.h"

#include <algorithm>

#include "core/FixedWidthText.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "model/FileLineCheck.h"

namespace fitrex {
namespace {

constexpr std::size_t kLabelWidth = 27;
constexpr int kDateIndent = 19;

std::string Rule(std::size_t length) { return std::string(length, '-'); }

// The report's number fields, with the workspace's separator.
class Fields {
public:
    explicit Fields(char separator) : separator_(separator) {}
    std::string Int4(int v) const { return FormatInt(v, 4); }
    std::string Int3(int v) const { return FormatInt(v, 3); }
    std::string F11(double v) const { return FormatFixed(v, 11, 5, separator_); }
    std::string F10(double v) const { return FormatFixed(v, 10, 5, separator_); }
    std::string F6(double v) const { return FormatFixed(v, 6, 3, separator_); }
    // A coefficient as the results table shows it (ten decimals), read back and shown again
    // with five: the report repeats what the user saw, not a value with more digits.
    std::string Shown11(const ResultsTable& table, int column, int row) const
    {
        return F11(TextToFloat(table.Cell(column, row), table.decimalSeparator));
    }

private:
    char separator_;
};

// Rows 1..Count of the data arrays; Count never exceeds them in the program, and the bound
// keeps a report of any workspace inside them.
int DataRows(const TWorkspace& ws) { return std::clamp(ws.Count, 0, MaxDataRows); }

void AddHead(std::vector<std::string>& out, const TWorkspace& ws, std::string_view dateText, const Fields& f)
{
    out.push_back("   Расчет выполнен с использованием программы \"Fitrex\"");
    out.push_back(std::string(kDateIndent, ' ') + std::string(dateText));
    out.emplace_back();
    out.emplace_back();
    out.push_back("   Имя массива:   " + ws.ArrayName);
    out.push_back("   Количество данных:  " + f.Int4(ws.Count));
    out.emplace_back();
    out.push_back("   Исходные данные:");
    out.emplace_back();
}

// The input table: the row number and the columns the model used.
void AddDataTable(std::vector<std::string>& out, const TWorkspace& ws, const Fields& f, std::size_t ruleLength,
                  std::string_view heading, int columnCount)
{
    const WorkspaceDataArray* columns[] = {&ws.Y, &ws.X1, &ws.X2, &ws.X3};
    out.push_back(Rule(ruleLength));
    out.emplace_back(heading);
    out.push_back(Rule(ruleLength));
    for (int i = 1; i <= DataRows(ws); ++i) {
        std::string line = "  " + f.Int4(i);
        for (int c = 0; c < columnCount; ++c)
            line += "   " + f.F11((*columns[c])[static_cast<std::size_t>(i)]);
        out.push_back(std::move(line));
    }
    out.push_back(Rule(ruleLength));
    out.emplace_back();
}

void AddStatisticsTitle(std::vector<std::string>& out)
{
    out.emplace_back();
    out.push_back("   Статистические характеристики:");
    out.emplace_back();
}

const char* const kMeanY = "Математическое ожидание (среднее значение),         Yср = ";
const char* const kMeanX = "Математическое ожидание (среднее значение),         Xср = ";
const char* const kStdDev = "Стандарт (среднее квадратическое отклонение),   +/- Gср = ";

void AddRegression(std::vector<std::string>& out, const TWorkspace& ws, const ResultsTable& table, const Fields& f)
{
    const auto& labels = ReportFormulaLabels();
    AddDataTable(out, ws, f, 71, "   Номер      Y             X", 2);
    out.push_back("   Регрессионные зависимости:");
    out.emplace_back();

    out.push_back(Rule(71));
    out.push_back("   Номер       Уравнение             Коэфициент      Погрешность ");
    out.push_back("               регрессии             корреляции     аппроксимации");
    out.push_back(Rule(71));
    // Every formula is listed, an excluded one with its zeros. r and G are the table's texts,
    // side by side: G's field is wide enough to keep them apart.
    for (int k = 1; k <= 21; ++k)
        out.push_back("   " + f.Int3(k) + "    " + labels[static_cast<std::size_t>(k - 1)] + "  " + table.Cell(1, k) +
                      table.Cell(2, k));
    out.push_back(Rule(71));
    out.emplace_back();

    out.push_back(Rule(77));
    out.push_back("  Уравнение                    Коэффициенты уравнения");
    out.push_back("  регрессии                      A           B           C           D");
    out.push_back(Rule(77));
    for (int k = 1; k <= 21; ++k) {
        std::string line = labels[static_cast<std::size_t>(k - 1)];
        for (int column = 3; column <= 6; ++column)
            line += " " + f.Shown11(table, column, k);
        out.push_back(std::move(line));
    }
    out.push_back(Rule(77));
    AddStatisticsTitle(out);

    // Every formula slot holds the same sample statistics; slot 2 is as good as any.
    out.push_back(kMeanY + f.F11(ws.MeanY[2]));
    out.push_back(kStdDev + f.F11(ws.StdDevY[2]));
    out.emplace_back();
    out.push_back(kMeanX + f.F11(ws.MeanX[2]));
    out.push_back(kStdDev + f.F11(ws.StdDevX[2]));
    out.emplace_back();
    // The coefficients describe Z - Y; the line tells the reader so.
    if (ws.ZApplied)
        out.push_back("Уравнения приведены без значения параметра Z,         Z = " + f.F11(ws.ZValue));
    out.emplace_back();
}

void AddMultiple(std::vector<std::string>& out, const TWorkspace& ws, const Fields& f, bool threeArguments)
{
    if (threeArguments)
        AddDataTable(out, ws, f, 66, "   Номер      Y             X1            X2            X3", 4);
    else
        AddDataTable(out, ws, f, 51, "   Номер      Y             X1            X2", 3);
    out.push_back("   Регрессионная зависимость:");
    out.emplace_back();
    out.push_back(threeArguments ? "   Y = A + B*X1 + C*X2 + D*X3" : "   Y = A + B*X1 + C*X2");
    out.emplace_back();
    out.push_back("  Коэффициенты уравнения:");
    out.emplace_back();
    // The А of the first line is the Cyrillic letter; B, C and D are Latin.
    out.push_back(" Коэффициент А =" + f.F11(ws.CoefA[1]));
    out.push_back(" Коэффициент B =" + f.F11(ws.CoefB[1]));
    out.push_back(" Коэффициент C =" + f.F11(ws.CoefC[1]));
    if (threeArguments)
        out.push_back(" Коэффициент D =" + f.F11(ws.CoefD[1]));
    out.push_back(Rule(61));
    AddStatisticsTitle(out);
    out.push_back("Коэффициент корреляции,                  r = " + f.F6(ws.CorrR[1]));
    out.push_back("Погрешность аппроксимации плоскостью, +/-G = " + f.F11(ws.ErrG[1]));
    out.emplace_back();
}

void AddAutocorrelation(std::vector<std::string>& out, const TWorkspace& ws, const Fields& f)
{
    AddDataTable(out, ws, f, 42, "   Номер      Y", 1);
    out.push_back("   Автокорреляционная функция:");
    out.emplace_back();
    out.push_back(Rule(71));
    out.push_back("   Номер       Коэфициент       Погрешность ");
    out.push_back("              автокорреляции  коэф.корреляции");
    out.push_back(Rule(71));
    // Line t is lag t - 1; a series the engine refused (Count < 5) has no lag lines.
    const int lags = DataRows(ws) - 4;
    for (int t = 1; t <= lags; ++t)
        out.push_back("   " + f.Int4(t) + std::string(9, ' ') + f.F6(ws.CorrR[static_cast<std::size_t>(t)]) +
                      std::string(8, ' ') + f.F10(ws.ErrG[static_cast<std::size_t>(t)]));
    out.push_back(Rule(71));
    AddStatisticsTitle(out);
    out.push_back(kMeanY + f.F11(ws.MeanY[1]));
    out.push_back(kStdDev + f.F11(ws.StdDevY[1]));
    out.emplace_back();
    out.emplace_back();
}

} // namespace

const std::array<std::string, 21>& ReportFormulaLabels()
{
    static const std::array<std::string, 21> labels = [] {
        std::array<std::string, 21> result;
        for (std::size_t k = 0; k < result.size(); ++k)
            result[k] = FitToWidth(DropCharacters(FormulaLabels[k], 5), kLabelWidth);
        return result;
    }();
    return labels;
}

std::vector<std::string> ReportLines(const TWorkspace& ws, const ResultsTable& table, std::string_view dateText)
{
    const Fields f(DecimalSeparatorOf(ws));
    std::vector<std::string> out;
    AddHead(out, ws, dateText, f);
    switch (ws.ModelKind) {
    case Model::PairRegression: AddRegression(out, ws, table, f); break;
    case Model::MultipleX1X2: AddMultiple(out, ws, f, false); break;
    case Model::MultipleX1X2X3: AddMultiple(out, ws, f, true); break;
    case Model::Autocorrelation: AddAutocorrelation(out, ws, f); break;
    default: break;
    }
    return out;
}

bool CheckReportTexts(const TWorkspace& ws, MessageSink& messages)
{
    if (const auto problem = FileLineProblem("Имя массива", ws.ArrayName)) {
        messages.ShowMessage(MessageKind::Warning, *problem, MessageButton::Ok);
        return false;
    }
    return true;
}

void WriteReport(const std::string& path, const TWorkspace& ws, const ResultsTable& table, std::string_view dateText)
{
    WriteTextFile(path, ReportLines(ws, table, dateText));
}

} // namespace fitrex
