// The cell store keeps every text it was given, whatever size the grid over it has; the
// workspace starts zero-filled.
#include <gtest/gtest.h>
#include <memory>

#include "model/CellStore.h"
#include "model/Workspace.h"

using fitrex::CellStore;

TEST(CellStore, UnwrittenAndNegativeAddressesReadEmpty)
{
    CellStore store;
    store.SetCell(2, 3, "x");
    EXPECT_EQ(store.Cell(0, 0), "");
    EXPECT_EQ(store.Cell(2, 2), "");
    EXPECT_EQ(store.Cell(2, 4), "");
    EXPECT_EQ(store.Cell(7, 3), "");
    EXPECT_EQ(store.Cell(-1, 3), "");
    EXPECT_EQ(store.Cell(2, -1), "");
    store.SetCell(-1, 0, "ignored");
    EXPECT_EQ(store.Cell(-1, 0), "");
}

TEST(CellStore, KeepsTextsAtFarAddressesAndOverwrites)
{
    CellStore store;
    store.SetCell(4, 1000, "1,5");
    store.SetCell(1, 1, "Y");
    store.SetCell(1, 1, "Y2");
    store.SetCell(4, 999, "");
    EXPECT_EQ(store.Cell(4, 1000), "1,5");
    EXPECT_EQ(store.Cell(1, 1), "Y2");
    EXPECT_EQ(store.Cell(4, 999), "");
    store.SetCell(4, 1000, "");
    EXPECT_EQ(store.Cell(4, 1000), "");
    store.SetCell(3, 3, "a");
    store.Clear();
    EXPECT_EQ(store.Cell(3, 3), "");
}

// Readers rely on the start state: every number 0 and every flag false, but Count = 3 like the
// row-count spin box, and no engine object.
TEST(WorkspaceStart, ZeroEverywhereButCount)
{
    const auto ws = std::make_unique<TWorkspace>();
    EXPECT_EQ(ws->Count, 3);
    EXPECT_EQ(ws->ModelKind, fitrex::Model::None);
    double sum = 0.0;
    for (const auto* a : {&ws->CorrR, &ws->ErrG, &ws->Y, &ws->YSaved, &ws->X1, &ws->X2, &ws->X3})
        for (double v : *a)
            sum += v * v;
    for (const auto* a : {&ws->CoefA, &ws->CoefB, &ws->CoefC, &ws->CoefD, &ws->MinX, &ws->MinY, &ws->MaxX,
                          &ws->MaxY, &ws->MeanY, &ws->MeanX, &ws->StdDevY, &ws->StdDevX})
        for (double v : *a)
            sum += v * v;
    EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(ws->CorrR.size(), 1001u);
    EXPECT_EQ(ws->CoefA.size(), 31u);
    EXPECT_EQ(ws->OllEngine, nullptr);
    EXPECT_EQ(ws->BinEngine, nullptr);
    EXPECT_EQ(ws->AvtoEngine, nullptr);
    EXPECT_FALSE(ws->DecimalComma || ws->ShowBounds || ws->ScaleEdited || ws->FormulaTextReady || ws->ZApplied);
    EXPECT_TRUE(ws->ArrayName.empty());
    EXPECT_TRUE(ws->PlotFormulaText.empty());
    // The program's own instance starts the same way.
    EXPECT_EQ(Workspace.Count, 3);
    EXPECT_EQ(Workspace.CorrR[21], 0.0);
}
