#pragma once

#include <QElapsedTimer>
#include <QListWidget>

#include <functional>

// The drop-down list of a pick-list editor: a frameless tool window that is
// shown without being activated and never takes the focus, so the editor
// keeps the keyboard and forwards keys to it. It paints its selection in
// the active colours all the same. Typed characters search it: the first
// item that begins with the characters typed so far (at most 32, case
// ignored) is selected; a pause of more than 4 seconds starts a new search.
class TPopupListbox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int MaxSearchLength = 32;
    static constexpr qint64 SearchPauseMs = 4000;

    explicit TPopupListbox(QWidget *editor);

    QString SearchText() const { return m_searchText; }

    // A left release inside the list (true) or outside it (false).
    std::function<void(bool inside)> OnMouseUp;

    // The milliseconds clock the search pause is measured on; tests set
    // their own, an empty function restores the monotonic clock.
    static void SetTicks(std::function<qint64()> ticks);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static qint64 Ticks();
    void Search(QChar ch);

    QString m_searchText;
    qint64 m_lastTick = 0;
};
