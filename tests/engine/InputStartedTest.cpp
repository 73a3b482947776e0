// InputStarted is process-wide: this executable is the only one that sees it false, and its
// single test walks it through its one change.
#include <gtest/gtest.h>

#include "engine/Mathlib1.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine_test;

TEST(InputStarted, FirstIndexZeroInEitherObjectStartsInputForAll)
{
    MessageRecorder messages;
    ASSERT_FALSE(InputStarted) << "must run in a fresh process";
    TFitrexOll pair;
    TFitrexBin plane;
    EXPECT_FALSE(pair.PutPoint(1, 2, 3));
    EXPECT_FALSE(plane.PutPoint(2, 1, 2, 3, 4));
    EXPECT_FALSE(pair.PutPoint(1001, 2, 3)); // the index-0 check comes first
    EXPECT_EQ(pair.Count, 0);
    EXPECT_EQ(pair.Y[1], 0.0);
    EXPECT_EQ(plane.Count, 0);
    EXPECT_EQ(messages.shown, std::vector<Shown>(3, WarningCancel(kStartAtZero)));
    EXPECT_FALSE(InputStarted);

    // Index 0 in the pair object starts input for every object, now and later.
    EXPECT_TRUE(pair.PutPoint(0, 7, 8));
    EXPECT_TRUE(InputStarted);
    TFitrexBin later;
    EXPECT_TRUE(later.PutPoint(5, 1, 2, 3, 4));
    EXPECT_EQ(later.Count, 6);
    EXPECT_EQ(later.X3[5], 4.0);
    // Putting a lower index again shrinks the count.
    EXPECT_TRUE(later.PutPoint(2, 1, 2, 3, 4));
    EXPECT_EQ(later.Count, 3);
    // Above 1000 is still refused, with its own message.
    EXPECT_FALSE(later.PutPoint(1001, 1, 2, 3, 4));
    EXPECT_EQ(messages.shown.back(), WarningCancel(kOnly1000));
    EXPECT_EQ(messages.shown.size(), 4u);
}
