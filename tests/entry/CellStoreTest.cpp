// The cell store keeps every text it was given, whatever size the grid over it has.
#include <gtest/gtest.h>

#include "entry/CellStore.h"

TEST(CellStore, UnwrittenAndNegativeAddressesReadEmpty)
{
    TCellStore store;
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
    TCellStore store;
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
