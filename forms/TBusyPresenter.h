#pragma once

#include "LongWork.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class TStatusBar;

// Shows long work (LongWork.h) in the program's windows once it has lasted
// ShowAfterMs: the busy cursor over every window of the program and the
// work's text in the status bar, both taken away when the work ends or
// fails. The work runs on the user-interface thread, so the program reads
// no input meanwhile; what the user clicked or typed in its windows during
// the work is thrown away when it ends, so that nothing starts a second
// command (a second Ctrl+S no second save). A dialog that the work itself
// opens (a message box) takes its input as usual and hides the busy cursor.
// Noticed at the work's Tick calls, and by a timer while the work waits in
// an event loop of its own. The main window makes one for its status bar.
class TBusyPresenter : public QObject, public ILongWorkPresenter
{
public:
    static constexpr int ShowAfterMs = 300;

    // Installs itself as the presenter of long work, showing its texts in
    // `statusBar`; uninstalls itself when destroyed.
    explicit TBusyPresenter(TStatusBar *statusBar);
    ~TBusyPresenter() override;

    TBusyPresenter(const TBusyPresenter &) = delete;
    TBusyPresenter &operator=(const TBusyPresenter &) = delete;

    // Whether the busy cursor and text are shown now.
    bool IsShown() const { return m_shown; }

    void Begin(const QString &text, bool atOnce) override;
    void Tick() override;
    void End() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show();
    void HideCursor();
    // Whether `event` goes to a dialog opened after the work began.
    bool ForDialogOfTheWork() const;

    QPointer<TStatusBar> m_statusBar;
    QString m_text;
    QString m_savedText;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QPointer<QWidget> m_modalAtBegin;
    bool m_working = false;
    bool m_shown = false;
    bool m_cursorSet = false;
};
