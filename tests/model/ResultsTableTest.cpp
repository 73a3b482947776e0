// The results table texts per model: headings, widths, number formats with the locale's
// separator, labels, and which rows the plot request accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/ModelKinds.h"
#include "model/ResultsTable.h"
#include "model/Workspace.h"
#include "tests/support/Separators.h"

using fitrex::BuildResultsTable;
using fitrex::ResultsTable;
using fitrex::test::WithSeparator;

namespace {

// Code points, not bytes: the labels hold Cyrillic letters and "№".
std::size_t Length(const std::string& utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Distinct values in every slot so that a cell showing the wrong slot or field is caught.
TWorkspace RegressionWorkspace()
{
    TWorkspace ws;
    ws.ModelKind = fitrex::Model::PairRegression;
    ws.Count = 9;
    for (int k = 1; k <= 21; ++k) {
        ws.CorrR[k] = 0.9 - k * 0.01;
        ws.ErrG[k] = 0.5 + k;
        ws.CoefA[k] = 100.0 + k;
        ws.CoefB[k] = 200.0 + k;
        ws.CoefC[k] = 300.0 + k;
        ws.CoefD[k] = 400.0 + k;
        ws.MeanX[k] = 5.0;
        ws.StdDevX[k] = 2.7386127875;
        ws.MeanY[k] = 37.7083333333;
        ws.StdDevY[k] = 44.1234567891;
    }
    // Slot 22 lies beyond the table; a value there must never show.
    ws.CorrR[22] = 0.777;
    return ws;
}

// Each test runs with the workspace's separator a comma and a point.
class ResultsTableTest : public ::testing::TestWithParam<char> {
protected:
    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }
    ResultsTable Build(TWorkspace ws) const
    {
        ws.DecimalComma = GetParam() == ',';
        return BuildResultsTable(ws);
    }
};

TEST_P(ResultsTableTest, RegressionLayout)
{
    const ResultsTable t = Build(RegressionWorkspace());
    ASSERT_EQ(t.rowCount, 22);
    ASSERT_EQ(t.cells.size(), 22u);

    const std::string headers[] = {"Уравнение связи", "Коэф.коррел. r", "Погрешность, +/-G",
        "Коэф. A", "Коэф. B", "Коэф. C", "Коэф. D", "Среднее Х", "Стандарт Х", "Среднее Y",
        "Стандарт Y"};
    const int widths[] = {230, 110, 140, 150, 150, 150, 150, 150, 150, 150, 150};
    for (int c = 0; c < fitrex::kResultsColumnCount; ++c) {
        EXPECT_EQ(t.Cell(c, 0), headers[c]) << "column " << c;
        EXPECT_EQ(t.columnWidths[static_cast<std::size_t>(c)], widths[c]) << "column " << c;
    }
    // The X headings carry the Cyrillic "Х" (U+0425), the Y headings a Latin "Y".
    EXPECT_NE(t.Cell(7, 0).find("\xD0\xA5"), std::string::npos);
    EXPECT_EQ(t.Cell(9, 0).back(), 'Y');

    EXPECT_EQ(t.label1, "Выделите нужную формулу курсором");
    EXPECT_EQ(t.label2, "Регрессионные модели");
    EXPECT_TRUE(t.plotVisible);
    EXPECT_TRUE(t.boundsVisible);
}

TEST_P(ResultsTableTest, RegressionCells)
{
    const ResultsTable t = Build(RegressionWorkspace());
    struct Case {
        int column, row;
        std::string text; // with "."
    };
    const Case cases[] = {
        {0, 1, "№1   y=A+B*x"},
        {0, 18, "№18  y=10^[A+B*lg(x)+C*(lg(x))^2"},
        {0, 21, "№21  y=A+B*x+C*x^2+D*x^3"},
        {1, 1, " 0.890"},
        {1, 21, " 0.690"},
        {2, 1, "        1.5000000000"},
        {2, 21, "       21.5000000000"},
        {3, 5, "      105.0000000000"},
        {4, 6, "      206.0000000000"},
        {5, 7, "      307.0000000000"},
        {6, 8, "      408.0000000000"},
        {7, 9, "        5.0000000000"},
        {8, 10, "        2.7386127875"},
        {9, 11, "       37.7083333333"},
        {10, 12, "       44.1234567891"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Cell(c.column, c.row), Sep(c.text)) << "cell " << c.column << "," << c.row;
}

TEST_P(ResultsTableTest, RegressionNumbersKeepSignAndOverflowTheField)
{
    TWorkspace ws = RegressionWorkspace();
    ws.CorrR[3] = -0.98765;
    ws.CoefA[3] = -12345.678901234;
    ws.CoefB[3] = 1.0e12;
    const ResultsTable t = Build(ws);
    EXPECT_EQ(t.Cell(1, 3), Sep("-0.988"));
    EXPECT_EQ(t.Cell(3, 3), Sep("   -12345.6789012340"));
    // Wider than its field: takes the room it needs, nothing is cut.
    EXPECT_EQ(t.Cell(4, 3), Sep("1000000000000.0000000000"));
}

TEST_P(ResultsTableTest, ExcludedFormulaShowsZerosButKeepsSampleStatistics)
{
    TWorkspace ws = RegressionWorkspace();
    ws.CorrR[7] = ws.ErrG[7] = ws.CoefA[7] = ws.CoefB[7] = ws.CoefC[7] = ws.CoefD[7] = 0.0;
    const ResultsTable t = Build(ws);
    EXPECT_EQ(t.Cell(0, 7), "№7   y=A*exp[B*ln(x)]");
    EXPECT_EQ(t.Cell(1, 7), Sep(" 0.000"));
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(t.Cell(c, 7), Sep("        0.0000000000")) << "column " << c;
    EXPECT_EQ(t.Cell(7, 7), Sep("        5.0000000000"));
    EXPECT_EQ(t.Cell(10, 7), Sep("       44.1234567891"));
}

// After a regression run, a multiple-correlation run: only the model's own columns are filled
// and laid out; the regression values still in the workspace must not leak into the table.
TEST_P(ResultsTableTest, MultipleCorrelationLayouts)
{
    struct Case {
        int model;
        int columns;
        std::string label1;
        std::string label2;
    };
    const Case cases[] = {
        {2, 5, " Y = A + B*X1 + C*X2                 ", "Множественная корреляция Y=F(X1,X2)"},
        {3, 6, " Y = A + B*X1 + C*X2 + D*X3          ", "Множественная корреляция Y=F(X1,X2,X3)"},
    };
    const std::string headers[] = {"Коэф.коррел. r", "Погрешность, +/-G", "Коэф. A", "Коэф. B",
        "Коэф. C", "Коэф. D"};
    const int widths[] = {110, 140, 150, 150, 150, 150};
    const std::string row1[] = {" 0.991", "        0.2500000000", "       -3.1250000000",
        "        2.0000000000", "        0.0625000000", "       17.0000000000"};
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        TWorkspace ws = RegressionWorkspace();
        ws.ModelKind = fitrex::ModelOfNumber(c.model);
        ws.CorrR[1] = 0.9912;
        ws.ErrG[1] = 0.25;
        ws.CoefA[1] = -3.125;
        ws.CoefB[1] = 2.0;
        ws.CoefC[1] = 0.0625;
        ws.CoefD[1] = 17.0;
        const ResultsTable t = Build(ws);
        ASSERT_EQ(t.rowCount, 2);
        for (int col = 0; col < fitrex::kResultsColumnCount; ++col) {
            const auto i = static_cast<std::size_t>(col);
            if (col < c.columns) {
                EXPECT_EQ(t.Cell(col, 0), headers[i]) << "column " << col;
                EXPECT_EQ(t.Cell(col, 1), Sep(row1[i])) << "column " << col;
                EXPECT_EQ(t.columnWidths[i], widths[i]) << "column " << col;
            } else {
                EXPECT_EQ(t.Cell(col, 0), "") << "column " << col;
                EXPECT_EQ(t.Cell(col, 1), "") << "column " << col;
                EXPECT_FALSE(t.columnWidths[i].has_value()) << "column " << col;
            }
        }
        EXPECT_EQ(t.label1, c.label1);
        EXPECT_EQ(t.label1.size(), 37u);
        EXPECT_EQ(t.label2, c.label2);
        EXPECT_FALSE(t.plotVisible);
        EXPECT_FALSE(t.boundsVisible);
    }
}

TEST_P(ResultsTableTest, AutocorrelationLayout)
{
    TWorkspace ws = RegressionWorkspace();
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = 10;
    ws.CorrR[1] = 1.0;
    ws.ErrG[1] = 0.0;
    ws.CorrR[2] = -0.43219;
    ws.ErrG[2] = 0.123456;
    ws.CorrR[6] = 0.05;
    ws.ErrG[6] = 1.5;
    const ResultsTable t = Build(ws);
    ASSERT_EQ(t.rowCount, 7); // lags 0..5

    const std::string headers[] = {"№ п/п", "Коэф.автокоррел. r", "Погрешность, +/-G"};
    const int widths[] = {50, 150, 150};
    for (int c = 0; c < fitrex::kResultsColumnCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (c < 3) {
            EXPECT_EQ(t.Cell(c, 0), headers[i]);
            EXPECT_EQ(t.columnWidths[i], widths[i]);
        } else {
            EXPECT_EQ(t.Cell(c, 0), "");
            EXPECT_EQ(t.Cell(c, 1), "") << "regression values must not show, column " << c;
            EXPECT_FALSE(t.columnWidths[i].has_value());
        }
    }
    EXPECT_EQ(t.Cell(0, 1), "   1");
    EXPECT_EQ(t.Cell(1, 1), Sep(" 1.000"));
    EXPECT_EQ(t.Cell(2, 1), Sep("0.0000"));
    EXPECT_EQ(t.Cell(0, 2), "   2");
    EXPECT_EQ(t.Cell(1, 2), Sep("-0.432"));
    EXPECT_EQ(t.Cell(2, 2), Sep("0.1235"));
    EXPECT_EQ(t.Cell(0, 6), "   6");
    EXPECT_EQ(t.Cell(1, 6), Sep(" 0.050"));
    EXPECT_EQ(t.Cell(2, 6), Sep("1.5000"));
    EXPECT_EQ(t.Cell(0, 7), ""); // beyond the last lag

    EXPECT_EQ(t.label1, std::string(37, ' '));
    EXPECT_EQ(t.label2, "Автокорреляция (параметр Y)");
    EXPECT_TRUE(t.plotVisible);
    EXPECT_TRUE(t.boundsVisible);
}

TEST_P(ResultsTableTest, AutocorrelationRowCountFollowsCount)
{
    struct Case {
        int count;
        int rows;
        std::string lastFirstCell;
    };
    const Case cases[] = {{3, 1, "№ п/п"}, {4, 1, "№ п/п"}, {5, 2, "   1"}, {50, 47, "  46"},
        {1000, 997, " 996"}};
    for (const Case& c : cases) {
        TWorkspace ws;
        ws.ModelKind = fitrex::Model::Autocorrelation;
        ws.Count = c.count;
        ws.CorrR[1] = 1.0;
        const ResultsTable t = Build(ws);
        EXPECT_EQ(t.rowCount, c.rows) << "Count " << c.count;
        EXPECT_EQ(t.cells.size(), static_cast<std::size_t>(c.rows)) << "Count " << c.count;
        EXPECT_EQ(t.Cell(0, c.rows - 1), c.lastFirstCell) << "Count " << c.count;
    }
}

// Which rows the plot request accepts: a row must exist and hold a result. A falling relation
// (negative r) is a result; only an r that shows as zero is not.
TEST_P(ResultsTableTest, RowHoldsResult)
{
    struct Case {
        int model;
        int count;
        double r;   // put into slot 2
        int row;
        bool holds;
    };
    const Case cases[] = {
        {1, 9, 0.95, 2, true},
        {1, 9, -0.95, 2, true},
        {1, 9, -0.0006, 2, true},  // shows -0.001
        {1, 9, 0.0004, 2, false},  // shows 0.000
        {1, 9, -0.0004, 2, false}, // shows -0.000
        {1, 9, 0.0, 2, false},     // an excluded formula
        {1, 9, 0.95, 0, false},    // the heading row
        {1, 9, 0.95, 22, false},   // no such row
        {4, 10, -0.3, 2, true},    // negative autocorrelation at lag 1
        {4, 10, 0.95, 7, false},   // beyond the last lag
        {4, 4, 0.95, 1, false},    // refused series: no data row at all
    };
    for (const Case& c : cases) {
        TWorkspace ws = RegressionWorkspace();
        ws.ModelKind = fitrex::ModelOfNumber(c.model);
        ws.Count = c.count;
        ws.CorrR[2] = c.r;
        const ResultsTable t = Build(ws);
        EXPECT_EQ(fitrex::RowHoldsResult(t, c.row), c.holds)
            << "model " << c.model << " Count " << c.count << " r " << c.r << " row " << c.row;
    }
}

// "График": FormulaNo and ShowBounds are set whether or not the row may be plotted; a row outside
// the data rows becomes FormulaNo 0.
TEST_P(ResultsTableTest, RequestPlotSetsFormulaNoAndShowBoundsAlsoWhenRefused)
{
    struct Case {
        int selectedRow;
        bool showBounds;
        double r; // into slot 2
        bool plotted;
        int formulaNo;
    };
    const Case cases[] = {
        {2, true, 0.95, true, 2}, {2, false, -0.95, true, 2}, {2, true, 0.0004, false, 2},
        {0, false, 0.95, false, 0}, {22, true, 0.95, false, 0}, {-1, true, 0.95, false, 0},
    };
    for (const Case& c : cases) {
        TWorkspace ws = RegressionWorkspace();
        ws.CorrR[2] = c.r;
        ws.FormulaNo = 17;
        ws.ShowBounds = !c.showBounds;
        const ResultsTable t = Build(ws);
        EXPECT_EQ(fitrex::RequestPlot(ws, t, c.selectedRow, c.showBounds), c.plotted) << "row " << c.selectedRow;
        EXPECT_EQ(ws.FormulaNo, c.formulaNo) << "row " << c.selectedRow;
        EXPECT_EQ(ws.ShowBounds, c.showBounds) << "row " << c.selectedRow;
    }
}

// What the results window copies: the rows asked for, in the model's own columns only, so that
// a plane model copied after a regression run carries none of the regression's columns.
TEST_P(ResultsTableTest, BlockOfRowsInTheModelsColumns)
{
    TWorkspace ws = RegressionWorkspace();
    const ResultsTable regression = Build(ws);
    const fitrex::CellBlock formula2 = fitrex::ResultsBlock(regression, 2, 2);
    ASSERT_EQ(formula2.size(), 1u);
    ASSERT_EQ(formula2[0].size(), 11u);
    EXPECT_EQ(formula2[0][0], "№2   y=1/(A+B*x)");
    EXPECT_EQ(formula2[0][1], Sep(" 0.880"));
    EXPECT_EQ(formula2[0][10], Sep("       44.1234567891"));
    const fitrex::CellBlock whole = fitrex::ResultsBlock(regression, 0, regression.rowCount - 1);
    ASSERT_EQ(whole.size(), 22u);
    EXPECT_EQ(whole[0][0], "Уравнение связи");
    EXPECT_EQ(whole[0][10], "Стандарт Y");
    EXPECT_EQ(whole[21][0], "№21  y=A+B*x+C*x^2+D*x^3");

    ws.ModelKind = fitrex::Model::MultipleX1X2;
    ws.CorrR[1] = 0.875;
    const fitrex::CellBlock plane = fitrex::ResultsBlock(Build(ws), 0, 1);
    ASSERT_EQ(plane.size(), 2u);
    EXPECT_EQ(plane[0], (std::vector<std::string>{"Коэф.коррел. r", "Погрешность, +/-G", "Коэф. A", "Коэф. B",
                                                  "Коэф. C"}));
    EXPECT_EQ(plane[1][0], Sep(" 0.875"));

    // An autocorrelation the engine refused has no data row to copy; its headings remain.
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = 4;
    const ResultsTable refused = Build(ws);
    EXPECT_TRUE(fitrex::ResultsBlock(refused, 1, 1).empty());
    EXPECT_EQ(fitrex::ResultsBlock(refused, 0, 5),
              (fitrex::CellBlock{{"№ п/п", "Коэф.автокоррел. r", "Погрешность, +/-G"}}));
}

TEST(FormulaLabels, NumberedInFiveCharactersThenTheEquation)
{
    ASSERT_EQ(fitrex::FormulaLabels.size(), 21u);
    for (int k = 1; k <= 21; ++k) {
        const std::string label(fitrex::FormulaLabels[static_cast<std::size_t>(k - 1)]);
        std::string number = "№" + std::to_string(k);
        number.append(5 - Length(number), ' ');
        EXPECT_EQ(label.substr(0, number.size()), number) << "formula " << k;
        ASSERT_GT(label.size(), number.size()) << "formula " << k;
        EXPECT_EQ(label[number.size()], 'y') << "formula " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, ResultsTableTest, ::testing::Values(',', '.'),
    fitrex::test::SeparatorName);

} // namespace
