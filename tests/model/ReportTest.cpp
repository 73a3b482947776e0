// The results report against hand-written golden files: the four layouts under both separators,
// an excluded formula, coefficients read back from the table's ten-decimal texts, the Z line
// present and absent, an autocorrelation the engine refused, and saves that fail without
// touching the file that was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FixedWidthText.h"
#include "core/TextFile.h"
#include "model/Report.h"
#include "model/ResultsTable.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::GoldenBytes;
using test::GoldenLines;
using test::kGoldenDate;
using test::ReadBytes;
using test::TempFolder;

void SetData(TWorkspace& ws, const std::vector<std::vector<double>>& columns)
{
    ws.Count = static_cast<int>(columns[0].size());
    WorkspaceDataArray* arrays[] = {&ws.Y, &ws.X1, &ws.X2, &ws.X3};
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (std::size_t i = 0; i < columns[c].size(); ++i)
            (*arrays[c])[i + 1] = columns[c][i];
}

// Pair regression of Y = 1.5, 2, 3 on X = 1, 2, 3 with made-up results that are easy to check
// by eye: r = k/100, G = k/8, A = 10 + k, B = -k/4, C = 1000.5 k, D = 0; formula 5 excluded
// (all zeros); formula 12's D shows as 0.0156250000 and so reads back as the tie 0.015625 (its
// own value would give 0.01562); formula 21's C is wider than its field.
void FillRegression(TWorkspace& ws)
{
    ws.ModelKind = Model::PairRegression;
    ws.ArrayName = "Массив_01";
    SetData(ws, {{1.5, 2, 3}, {1, 2, 3}});
    for (int k = 1; k <= 21; ++k) {
        ws.CorrR[k] = k / 100.0;
        ws.ErrG[k] = k / 8.0;
        ws.CoefA[k] = 10.0 + k;
        ws.CoefB[k] = -k / 4.0;
        ws.CoefC[k] = 1000.5 * k;
        ws.CoefD[k] = 0.0;
    }
    ws.CoefD[12] = 0.0156249999999;
    ws.CoefC[21] = 123456789.123;
    ws.CoefD[21] = 0.000001;
    ws.CorrR[5] = ws.ErrG[5] = ws.CoefA[5] = ws.CoefB[5] = ws.CoefC[5] = ws.CoefD[5] = 0.0;
    // The statistics are read from slot 2; slot 1 holds something else so that a wrong slot
    // shows.
    ws.MeanY[1] = ws.StdDevY[1] = ws.MeanX[1] = ws.StdDevX[1] = -1.0;
    ws.MeanY[2] = 13.0 / 6.0;
    ws.StdDevY[2] = 0.7637626158259734;
    ws.MeanX[2] = 2.0;
    ws.StdDevX[2] = 1.0;
    ws.ZApplied = true;
    ws.ZValue = 100.0;
}

void FillMultiple2(TWorkspace& ws)
{
    ws.ModelKind = Model::MultipleX1X2;
    ws.ArrayName = "Опыт 2";
    SetData(ws, {{1.5, -2.25, 1000, 123456.789}, {1990, 1991, 1992, 1993}, {0.5, 0.25, 0.125, 0.0625}});
    ws.X3[1] = 55.0; // no column of this model
    ws.CoefA[1] = -3.75;
    ws.CoefB[1] = 0.001;
    ws.CoefC[1] = 12.5;
    ws.CoefD[1] = 99.0; // no coefficient of this model
    ws.CorrR[1] = 0.875;
    ws.ErrG[1] = 1.25;
}

void FillMultiple3(TWorkspace& ws)
{
    ws.ModelKind = Model::MultipleX1X2X3;
    ws.ArrayName = "Данные_3";
    SetData(ws, {{10, 20, 30.25}, {1, 2, 3}, {-4, 5, 6}, {7.5, 8, 9.125}});
    ws.CoefA[1] = 1.0;
    ws.CoefB[1] = 2.0;
    ws.CoefC[1] = -3.0;
    ws.CoefD[1] = 0.5;
    ws.CorrR[1] = -0.125;
    ws.ErrG[1] = 0.03125;
}

void FillAutocorrelation(TWorkspace& ws)
{
    ws.ModelKind = Model::Autocorrelation;
    ws.ArrayName = "Ряд";
    SetData(ws, {{20.008, 10.017, 6.692, 5, 4.25, 3.5, 1.671}});
    const double r[] = {1.0, -0.5, 0.25, 0.77};
    const double g[] = {0.125, 0.0625, 0.03125, 0.5};
    for (int t = 1; t <= 4; ++t) {
        ws.CorrR[t] = r[t - 1];
        ws.ErrG[t] = g[t - 1];
    }
    ws.MeanY[1] = 7.25;
    ws.StdDevY[1] = 6.5;
    ws.MeanY[2] = 99.0;
}

class ReportBySeparator : public ::testing::TestWithParam<char> {
protected:
    std::unique_ptr<TWorkspace> NewWorkspace() const
    {
        auto ws = std::make_unique<TWorkspace>();
        ws->DecimalComma = GetParam() == ',';
        return ws;
    }
    std::string Golden(const std::string& base) const
    {
        return "report_" + base + (GetParam() == ',' ? "_comma" : "_point") + ".rtf";
    }
    std::string Write(const TWorkspace& ws, const std::string& name)
    {
        const std::string path = folder.File(name);
        WriteReport(path, ws, BuildResultsTable(ws), kGoldenDate);
        return ReadBytes(path);
    }
    TempFolder folder;
};

TEST_P(ReportBySeparator, EachModelGivesItsGoldenFile)
{
    const std::pair<void (*)(TWorkspace&), const char*> cases[] = {
        {FillRegression, "model1"},
        {FillMultiple2, "model2"},
        {FillMultiple3, "model3"},
        {FillAutocorrelation, "model4"},
    };
    for (auto [fill, base] : cases) {
        SCOPED_TRACE(base);
        auto ws = NewWorkspace();
        fill(*ws);
        EXPECT_EQ(Write(*ws, std::string(base) + ".rtf"), GoldenBytes(Golden(base)));
    }
}

// Without the transform the report ends with the X statistics and two empty lines.
TEST_P(ReportBySeparator, RegressionWithoutTheTransformHasNoZLine)
{
    auto ws = NewWorkspace();
    FillRegression(*ws);
    ws->ZApplied = false;
    std::vector<std::string> expected = GoldenLines(Golden("model1"));
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(expected[expected.size() - 2].rfind("Уравнения приведены без значения параметра Z", 0), 0u);
    expected.erase(expected.end() - 2);
    EXPECT_EQ(ReportLines(*ws, BuildResultsTable(*ws), kGoldenDate), expected);
}

INSTANTIATE_TEST_SUITE_P(Separators, ReportBySeparator, ::testing::Values(',', '.'), test::SeparatorName);

// The regression tables repeat what the results table shows, not the workspace's numbers.
TEST(Report, RegressionTablesAreTheResultsTablesTexts)
{
    auto ws = std::make_unique<TWorkspace>();
    FillRegression(*ws);
    ResultsTable table = BuildResultsTable(*ws);
    table.cells[3][1] = "-0.999";
    table.cells[3][2] = "        7.0000000000";
    table.cells[3][6] = "     -123.4567890000";
    const std::vector<std::string> lines = ReportLines(*ws, table, kGoldenDate);
    const std::string label3 = ReportFormulaLabels()[2];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     3    " + label3 + "  -0.999        7.0000000000"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), label3 + "    13.00000    -0.75000  3001.50000  -123.45679"),
              lines.end());
}

TEST(Report, FormulaLabelsAreExactly27Characters)
{
    const auto& labels = ReportFormulaLabels();
    for (const std::string& label : labels) {
        EXPECT_EQ(CharacterCount(label), 27u) << label;
        // One byte per character in the file.
        EXPECT_EQ(EncodeWindows1251(label).size(), 27u) << label;
    }
    EXPECT_EQ(labels[0], "y=A+B*x" + std::string(20, ' '));
    EXPECT_EQ(labels[17], "y=10^[A+B*lg(x)+C*(lg(x))^2");
    EXPECT_EQ(labels[20], "y=A+B*x+C*x^2+D*x^3" + std::string(8, ' '));
}

// The engine refuses fewer than 5 values: the head, the data table and the statistics, with no
// lag line between the two rules.
TEST(Report, AutocorrelationOfFewerThanFiveValues)
{
    TempFolder folder;
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = Model::Autocorrelation;
    ws->ArrayName = "Короткий ряд";
    SetData(*ws, {{1, 2, 3, 4}});
    ws->CorrR[1] = 0.5; // left by an earlier run: no lag line may show it
    ws->MeanY[1] = 2.5;
    ws->StdDevY[1] = 1.2909944487358056;
    const std::string path = folder.File("short.rtf");
    WriteReport(path, *ws, BuildResultsTable(*ws), kGoldenDate);
    EXPECT_EQ(ReadBytes(path), GoldenBytes("report_model4_short_point.rtf"));
}

TEST(Report, ThousandValuesGiveAThousandDataLinesAnd996Lags)
{
    auto ws = std::make_unique<TWorkspace>();
    ws->ModelKind = Model::Autocorrelation;
    ws->ArrayName = "A";
    ws->Count = 1000;
    for (int i = 1; i <= 1000; ++i)
        ws->Y[i] = i;
    const std::vector<std::string> lines = ReportLines(*ws, BuildResultsTable(*ws), kGoldenDate);
    // head 9, data table 3 + 1000 + 2, title 2, lag table 4 + 996 + 1, statistics 3 + 2 + 2
    EXPECT_EQ(lines.size(), 9u + 1005u + 2u + 1001u + 7u);
    EXPECT_EQ(lines[9 + 3 + 999], "  1000    1000.00000");
    EXPECT_EQ(lines[9 + 1005 + 2 + 4 + 995], "    996          0.000           0.00000");
}

TEST(Report, ArrayNameThatCannotStandInTheFileIsRefused)
{
    FakeUiServices ui;
    auto ws = std::make_unique<TWorkspace>();
    ws->ArrayName = "Σ-ряд";
    EXPECT_FALSE(CheckReportTexts(*ws, ui));
    EXPECT_EQ(ui.messages,
              (std::vector<FakeUiServices::Message>{
                  {MessageKind::Warning, "Имя массива содержит символ «Σ», которого нет в кодировке Windows-1251. Файл не записан.",
                   MessageButton::Ok}}));
    ui.Clear();
    ws->ArrayName = "Ряд №1";
    EXPECT_TRUE(CheckReportTexts(*ws, ui));
    EXPECT_TRUE(ui.messages.empty());
}

// A save that fails leaves the report that was there exactly as it was; the error names the
// file. The partly written text never reaches the file's name.
TEST(Report, FailedSaveKeepsThePreviousReport)
{
    TempFolder folder;
    auto ws = std::make_unique<TWorkspace>();
    FillRegression(*ws);
    const ResultsTable table = BuildResultsTable(*ws);
    const std::string missing = folder.File("missing/r.rtf");
    EXPECT_THROW(WriteReport(missing, *ws, table, kGoldenDate), FileError);
    EXPECT_TRUE(folder.Contents().empty());

    const std::string path = folder.File("r.rtf");
    WriteReport(path, *ws, table, kGoldenDate);
    const std::string previous = ReadBytes(path);
    try {
        const test::ScopedFileSizeLimit limit(1024);
        WriteReport(path, *ws, table, kGoldenDate);
        FAIL() << "a report larger than the limit was saved";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(folder.Contents(), std::vector<std::string>{"r.rtf"});
}

} // namespace
} // namespace fitrex
