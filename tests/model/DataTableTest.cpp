// The table operations of the data entry window: layouts, the Z transform and its undo,
// clearing and the example data (texts compared exactly, under both separators).
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "model/DataTable.h"
#include "model/ModelKinds.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::SeparatorName;
using test::WithSeparator;

// Each test runs with the workspace's separator a comma and a point.
class WithBothSeparators : public ::testing::TestWithParam<char> {
protected:
    // Members are built before the constructor body runs, so ws already exists, value-initialized,
    // when its separator is set. GoogleTest allows GetParam() this early, in the fixture's
    // constructor.
    WithBothSeparators() { ws.DecimalComma = sep() == ','; }
    char sep() const { return GetParam(); }
    // Texts are written once with a point and converted to the separator under test. Whole numbers
    // such as "105" have no separator and are compared as they stand.
    std::string S(const std::string& pointText) const { return WithSeparator(pointText, sep()); }
    TWorkspace ws{};
    CellStore cells;
};

// ---------------------------------------------------------------- layouts

TEST(TableLayout, FourModels)
{
    // headings and widths run in parallel, one entry per column starting with the row-number
    // column. Only model 1 shows the Z controls.
    struct Case {
        int kind;
        std::vector<std::string_view> headings;
        std::vector<int> widths;
        bool z;
    };
    const Case cases[] = {
        {1, {"№ п/п", "Y-функция", "Х1-аргумент"}, {45, 80, 90}, true},
        {2, {"№ п/п", "Y-функция", "Х1-аргумент", "Х2-аргумент"}, {45, 80, 90, 90}, false},
        {3, {"№ п/п", "Y-функция", "Х1-аргумент", "Х2-аргумент", "Х3-аргумент"}, {45, 80, 90, 90, 90}, false},
        {4, {"№ п/п", "Y-функция"}, {45, 80}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const TableLayout layout = LayoutOfModel(fitrex::ModelOfNumber(c.kind));
        EXPECT_EQ(layout.headings, c.headings);
        EXPECT_EQ(layout.widths, c.widths);
        EXPECT_EQ(layout.zControlsShown, c.z);
    }
    // The X of the headings is the Cyrillic Х (two bytes in UTF-8), not the Latin X.
    EXPECT_EQ(LayoutOfModel(fitrex::Model::MultipleX1X2X3).headings[4].substr(0, 2), "\xD0\xA5");
    // No model, or a number past the fourth, gives an empty layout instead of an error.
    EXPECT_TRUE(LayoutOfModel(fitrex::Model::None).headings.empty());
    EXPECT_TRUE(LayoutOfModel(fitrex::ModelOfNumber(5)).headings.empty());
}

TEST(TableLayout, WritesHeadingsAndFirstThreeRowNumbersOnly)
{
    CellStore cells;
    // Cells are addressed column first, then row. Both seeds sit where the layout must not write:
    // row 4 is the first past the three numbered rows, and (2, 1) is a value cell.
    cells.SetCell(0, 4, "old 4");
    cells.SetCell(2, 1, "7");
    WriteLayoutTexts(cells, LayoutOfModel(fitrex::Model::MultipleX1X2));
    EXPECT_EQ(cells.Cell(0, 0), "№ п/п");
    EXPECT_EQ(cells.Cell(3, 0), "Х2-аргумент");
    EXPECT_EQ(cells.Cell(0, 1), "1");
    EXPECT_EQ(cells.Cell(0, 2), "2");
    EXPECT_EQ(cells.Cell(0, 3), "3");
    EXPECT_EQ(cells.Cell(0, 4), "old 4");
    EXPECT_EQ(cells.Cell(2, 1), "7");
    // The model with two X fills columns 0 to 3, so column 4 gets no heading.
    EXPECT_EQ(cells.Cell(4, 0), "");
}

// ---------------------------------------------------------------- Z transform

TEST_P(WithBothSeparators, TransformThenUndoGivesBackTheTexts)
{
    ws.Count = 3;
    cells.SetCell(1, 1, S("2.473"));
    cells.SetCell(1, 2, "-5");
    // Surrounding spaces and an exponent are accepted, and the cell is read as 150.
    cells.SetCell(1, 3, S(" 1.5E2 "));
    // Row 4 lies past Count and is not a number, so a loop running one row too far would throw
    // here.
    cells.SetCell(1, 4, "beyond Count");
    // Each Y becomes Z - Y: 100 - 2.473 = 97.527, 100 - (-5) = 105 and 100 - 150 = -50.
    ApplyZTransform(cells, ws, "100");
    EXPECT_EQ(ws.ZValue, 100.0);
    EXPECT_TRUE(ws.ZApplied);
    EXPECT_EQ(cells.Cell(1, 1), S("97.527"));
    EXPECT_EQ(cells.Cell(1, 2), "105");
    EXPECT_EQ(cells.Cell(1, 3), "-50");
    EXPECT_EQ(cells.Cell(1, 4), "beyond Count");
    EXPECT_DOUBLE_EQ(ws.YSaved[1], 2.473);
    EXPECT_EQ(ws.YSaved[3], 150.0);
    // YSaved is indexed by table row from 1. Entry 4 keeps its initial zero because row 4 was not
    // read.
    EXPECT_EQ(ws.YSaved[4], 0.0);

    UndoZTransform(cells, ws);
    EXPECT_FALSE(ws.ZApplied);
    EXPECT_EQ(cells.Cell(1, 1), S("2.473"));
    EXPECT_EQ(cells.Cell(1, 2), "-5");
    // The undo writes the saved number, not the typed text, so " 1.5E2 " comes back as "150".
    EXPECT_EQ(cells.Cell(1, 3), "150");
}

TEST_P(WithBothSeparators, SecondPressSavesTheTransformedColumnAndTurnsItBack)
{
    ws.Count = 3;
    cells.SetCell(1, 1, S("2.5"));
    cells.SetCell(1, 2, "10");
    cells.SetCell(1, 3, S("0.25"));
    ApplyZTransform(cells, ws, S("20.5"));
    // Two presses with the same Z cancel out: 20.5 - 2.5 = 18, then 20.5 - 18 = 2.5. These
    // fractions are exact in binary, so no rounding shows in the texts.
    ApplyZTransform(cells, ws, S("20.5"));
    EXPECT_TRUE(ws.ZApplied);
    EXPECT_EQ(cells.Cell(1, 1), S("2.5"));
    EXPECT_EQ(cells.Cell(1, 2), "10");
    EXPECT_EQ(cells.Cell(1, 3), S("0.25"));
    // YSaved now holds the transformed values, so the undo writes them.
    EXPECT_EQ(ws.YSaved[1], 18.0);
    // The undo reaches back one press only, to 18, 10.5 and 20.25, not to the typed values.
    UndoZTransform(cells, ws);
    EXPECT_EQ(cells.Cell(1, 1), "18");
    EXPECT_EQ(cells.Cell(1, 2), S("10.5"));
    EXPECT_EQ(cells.Cell(1, 3), S("20.25"));
}

TEST_P(WithBothSeparators, UndoWithoutTransformWritesWhatYSavedHolds)
{
    ws.Count = 3;
    cells.SetCell(1, 1, "7");
    ws.ZApplied = true; // the undo does not look at the flag
    UndoZTransform(cells, ws);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cells.Cell(1, row), "0");
    EXPECT_EQ(cells.Cell(1, 4), "");
    EXPECT_FALSE(ws.ZApplied);
}

TEST_P(WithBothSeparators, BadCellStopsTheTransformAtItsRow)
{
    // The other separator must be refused, not skipped or taken as the end of the number.
    const char wrong = sep() == ',' ? '.' : ',';
    const std::string badText = std::string("1") + wrong + "5";
    struct Case {
        std::string row2; // text of the Y cell in row 2
        std::string message;
    };
    const Case cases[] = {
        {badText, "'" + badText + "' is not a valid floating point value"},
        {"", "'' is not a valid floating point value"},
        {"12a", "'12a' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row2);
        // Each case needs its own workspace and table, because a failed transform leaves row 1
        // changed and ZValue set.
        TWorkspace w{};
        w.DecimalComma = sep() == ',';
        CellStore t;
        w.Count = 3;
        t.SetCell(1, 1, "1");
        t.SetCell(1, 2, c.row2);
        t.SetCell(1, 3, "3");
        try {
            ApplyZTransform(t, w, "10");
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Z is stored before the rows are worked through, so it stays after the failure. ZApplied
        // is still false because a failed transform does not reach the point of setting it.
        EXPECT_EQ(w.ZValue, 10.0);
        EXPECT_EQ(t.Cell(1, 1), "9"); // already transformed
        EXPECT_EQ(t.Cell(1, 2), c.row2);
        EXPECT_EQ(t.Cell(1, 3), "3");
        EXPECT_FALSE(w.ZApplied);
    }
}

TEST_P(WithBothSeparators, BadZTextChangesNothing)
{
    ws.Count = 3;
    // Values other than the defaults are set first, so that a reset would show as well as an
    // overwrite.
    ws.ZValue = 5.0;
    ws.ZApplied = true;
    cells.SetCell(1, 1, "1");
    EXPECT_THROW(ApplyZTransform(cells, ws, "Z"), ConversionError);
    EXPECT_EQ(ws.ZValue, 5.0);
    EXPECT_EQ(cells.Cell(1, 1), "1");
    EXPECT_TRUE(ws.ZApplied);
}

TEST_P(WithBothSeparators, OverflowNeverReachesACell)
{
    ws.Count = 3;
    cells.SetCell(1, 1, "-1E308");
    cells.SetCell(1, 2, "1");
    cells.SetCell(1, 3, "1");
    // Both texts are valid doubles, but 1E308 - (-1E308) = 2E308 exceeds the largest double, about
    // 1.8E308. The error is therefore one of arithmetic, not of conversion, and it comes before
    // the cell is written.
    EXPECT_THROW(ApplyZTransform(cells, ws, "1E308"), FloatingPointError);
    EXPECT_EQ(cells.Cell(1, 1), "-1E308");
    EXPECT_FALSE(ws.ZApplied);
}

// ---------------------------------------------------------------- clear

TEST(ClearTable, EmptiesValuesKeepsHeadingsAndRowNumbers)
{
    CellStore cells;
    WriteLayoutTexts(cells, LayoutOfModel(fitrex::Model::MultipleX1X2X3));
    for (int col = 1; col <= 4; ++col) {
        cells.SetCell(col, 1, "1");
        // ClearTableValues gets no workspace and so no Count. A value far down the table must go
        // as well.
        cells.SetCell(col, 1000, "2");
    }
    cells.SetCell(0, 1000, "1000");
    ClearTableValues(cells);
    for (int col = 1; col <= 4; ++col) {
        EXPECT_EQ(cells.Cell(col, 1), "");
        EXPECT_EQ(cells.Cell(col, 1000), "");
    }
    EXPECT_EQ(cells.Cell(0, 1000), "1000");
    EXPECT_EQ(cells.Cell(0, 2), "2");
    EXPECT_EQ(cells.Cell(1, 0), "Y-функция");
    EXPECT_EQ(cells.Cell(4, 0), "Х3-аргумент");
}

// ---------------------------------------------------------------- example data

struct ExampleRow {
    // Model 1 has its own Y column, 1.5 times that of models 2 and 3 before rounding: in row 1,
    // 1.5 · exp(0.5) = 2.473 against exp(0.5) = 1.649.
    const char* yModel1;
    const char* yModels23;
    const char* x2;
    const char* x3;
};

// The example values, right-aligned in 8 characters.
const ExampleRow ExampleRows[9] = {
    {"   2.473", "   1.649", "  16.000", "   1.000"}, {"   4.077", "   2.718", "  15.586", "   1.414"},
    {"   6.723", "   4.482", "  15.268", "   1.732"}, {"  11.084", "   7.389", "  15.000", "   2.000"},
    {"  18.274", "  12.182", "  14.764", "   2.236"}, {"  30.128", "  20.086", "  14.551", "   2.449"},
    {"  49.673", "  33.115", "  14.354", "   2.646"}, {"  81.897", "  54.598", "  14.172", "   2.828"},
    {" 135.026", "  90.017", "  14.000", "   3.000"},
};

TEST_P(WithBothSeparators, ExampleOfEachMultiRowModel)
{
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        CellStore t;
        // Column 4 is written for model 3 only, and the example ends at row 9. These two seeds
        // show that cells outside the example are left alone.
        t.SetCell(4, 2, "kept");
        t.SetCell(3, 10, "row 10 kept");
        WriteExampleValues(t, fitrex::ModelOfNumber(kind), sep());
        for (int i = 1; i <= 9; ++i) {
            const ExampleRow& r = ExampleRows[i - 1];
            EXPECT_EQ(t.Cell(0, i), std::to_string(i));
            // X1 is the row number itself, written without the padding of the other values.
            EXPECT_EQ(t.Cell(2, i), std::to_string(i));
            EXPECT_EQ(t.Cell(1, i), S(kind == 1 ? r.yModel1 : r.yModels23));
            EXPECT_EQ(t.Cell(3, i), kind == 1 ? "" : S(r.x2));
            if (kind == 3) {
                EXPECT_EQ(t.Cell(4, i), S(r.x3));
            }
        }
        EXPECT_EQ(t.Cell(4, 2), kind == 3 ? S(ExampleRows[1].x3) : "kept");
        EXPECT_EQ(t.Cell(3, 10), "row 10 kept");
        EXPECT_EQ(t.Cell(1, 10), "");
    }
}

TEST_P(WithBothSeparators, ExampleOfAutocorrelation)
{
    // This model has no X column, so an X1 value already in the table must survive.
    cells.SetCell(2, 1, "x1 kept");
    WriteExampleValues(cells, fitrex::Model::Autocorrelation, sep());
    EXPECT_EQ(cells.Cell(1, 1), S("  20.008"));
    EXPECT_EQ(cells.Cell(1, 2), S("  10.017"));
    EXPECT_EQ(cells.Cell(1, 3), S("   6.692"));
    EXPECT_EQ(cells.Cell(1, 31), S("   1.000"));
    EXPECT_EQ(cells.Cell(1, 50), S("   1.671"));
    // The example numbers its own rows up to 50, beyond the three numbers a layout writes.
    EXPECT_EQ(cells.Cell(0, 50), "50");
    EXPECT_EQ(cells.Cell(0, 17), "17");
    EXPECT_EQ(cells.Cell(1, 51), "");
    EXPECT_EQ(cells.Cell(2, 1), "x1 kept");
    EXPECT_EQ(cells.Cell(2, 5), "");
}

// The name generator is needed because a comma or a point cannot be part of a GoogleTest test
// name.
INSTANTIATE_TEST_SUITE_P(Separators, WithBothSeparators, ::testing::Values(',', '.'), SeparatorName);

} // namespace
} // namespace fitrex
