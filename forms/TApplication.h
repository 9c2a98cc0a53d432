#pragma once

#include <QApplication>

// The application object of both programs: whatever exception an event
// handler lets through (one not raised through CallEvent) is caught in
// notify and shown like one of CallEvent's, so it never ends the program.
class TApplication final : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
