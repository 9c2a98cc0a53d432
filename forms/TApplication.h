#pragma once

#include "TReplayedAltGuard.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include <thread>

// The font every window is drawn in: Liberation Sans (the width of Arial) at
// 11 pixels, 8 point at 96 dpi; the system sans-serif where it is missing.
QFont ApplicationFont();

// The programs' icon in every size drawn, from icons/ in the program folder:
// the window icon of both programs. Empty where the folder has none.
QIcon ApplicationIcon();

// The application object of both programs and the widget tests: the Fusion
// style and ApplicationFont for every window, and whatever exception an event
// handler lets through (one not raised through CallEvent) is caught in
// notify and shown like one of CallEvent's, so it never ends the program.
// The threads Qt paints with are all started with it (StartPooledThreads),
// by a thread of its own, so that the first window is built meanwhile.
// Under a screen reader it keeps a menu opened by Alt+letter open
// (TReplayedAltGuard).
class TApplication final : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::thread m_poolStarter;
    TReplayedAltGuard m_altGuard;
};
