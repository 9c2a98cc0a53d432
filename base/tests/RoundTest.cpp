/*
 * Tests Round: halves go to the even neighbour for both signs, other fractions go to the nearest
 * integer, values beyond int's range clamp to its limits, and NaN gives 0.
 */
#include "Round.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7}, {0.0, 0},
        {100 * (400.0 / 400.0), 100}, {1023.0 / 19.0 - 0.3, 54}, // 53.54
    };
    for (const auto &c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << c.value;
}

TEST(Round, ValuesOutsideTheIntRangeAreClamped)
{
    EXPECT_EQ(Round(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(Round(-1e12), std::numeric_limits<int>::min());
    EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
}
