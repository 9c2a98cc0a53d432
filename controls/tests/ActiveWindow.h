#pragma once

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Shows `window` and waits until it is the active window, so that focus
// changes and shortcuts reach its controls.
inline ::testing::AssertionResult ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    if (QTest::qWaitForWindowActive(&window, 5000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window did not become active";
}
