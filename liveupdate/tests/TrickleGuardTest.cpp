#include "TrickleGuard.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kWindowMs = 40;
constexpr qint64 kMinBytes = 1024;

} // namespace

// A transfer moving exactly the minimum within a window goes on; one byte
// less is starved. The window's base is the newest count at or before its
// start, not the count the guard started with.
TEST(TrickleGuard, ExactlyTheMinimumPerWindowIsNotStarved)
{
    struct Case {
        qint64 early; // received right at the start (0: nothing recorded)
        qint64 late;  // received once a whole window has passed
        bool starved;
    };
    for (const Case &c : {Case{0, kMinBytes, false}, Case{0, kMinBytes - 1, true},
                          Case{5000, 5000 + kMinBytes, false}, Case{5000, 5000 + kMinBytes - 1, true}}) {
        TTrickleGuard guard(kWindowMs, kMinBytes);
        guard.Start(0);
        if (c.early > 0) {
            EXPECT_FALSE(guard.Starved(c.early));
        }
        QThread::msleep(kWindowMs + 20);
        EXPECT_EQ(guard.Starved(c.late), c.starved) << c.early << " then " << c.late;
    }
}

TEST(TrickleGuard, NothingIsStarvedBeforeAWholeWindowHasPassed)
{
    TTrickleGuard guard(60000, kMinBytes);
    guard.Start(0);
    EXPECT_FALSE(guard.Starved(0));
}
