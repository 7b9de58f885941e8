// The random integers: the run time's generator and the way a draw folds its number into the bounds.
#include "platform/random.h"

#include <gtest/gtest.h>

using namespace platform;

// Seeded with 1 the generator gives 41, 18467, 6334, 26500, 19169, 15724, 11478, ...; every draw takes the
// next number g and gives low + g mod (high - low + 1), bounds given the wrong way round taken in order. A
// draw that scaled g into the span (low + g · span / 32768) would give 1, 4, 2, 1, 0, 100 here.
TEST(RandomInteger, FoldsTheGeneratorsNextNumberIntoTheBoundsByTheRemainder) {
    SeedRandom(1);
    EXPECT_EQ(RandomInteger(1, 6), 6);        // 41 mod 6 = 5
    EXPECT_EQ(RandomInteger(1, 6), 6);        // 18467 mod 6 = 5
    EXPECT_EQ(RandomInteger(1, 6), 5);        // 6334 mod 6 = 4
    EXPECT_EQ(RandomInteger(1, 0), 0);        // 0 to 1: 26500 mod 2 = 0
    EXPECT_EQ(RandomInteger(-5, 5), 2);       // 19169 mod 11 = 7
    EXPECT_EQ(RandomInteger(100, 100), 100);  // one value, still one number drawn (15724)
    EXPECT_EQ(RandomInteger(0, 32767), 11478);
}

TEST(RandomInteger, TheSameSeedGivesTheSameNumbers) {
    SeedRandom(4711);
    const int first = RandomInteger(0, 32767);
    const int second = RandomInteger(0, 32767);
    SeedRandom(4711);
    EXPECT_EQ(RandomInteger(0, 32767), first);
    EXPECT_EQ(RandomInteger(0, 32767), second);
}
