/*
 * While it lives, TTerminationSignals catches SIGTERM, SIGINT and SIGHUP and reports each one
 * later, from the event loop, as its Terminated signal. When it is destroyed, it puts the default
 * actions back.
 */
#include "TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

TEST(TerminationSignals, ArriveThroughTheEventLoop)
{
    TTerminationSignals watcher;
    QSignalSpy spy(&watcher, &TTerminationSignals::Terminated);
    // The watcher's handlers are in place, so raise returns instead of ending the process.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);
    // Nothing is delivered from inside the handler.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() == 3; }));
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
    EXPECT_EQ(spy.at(2).at(0).toInt(), SIGHUP);
}

TEST(TerminationSignals, TheDefaultActionIsBackAfterwards)
{
    { TTerminationSignals watcher; }
    struct sigaction current = {};
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signalNumber;
    }
}

} // namespace
