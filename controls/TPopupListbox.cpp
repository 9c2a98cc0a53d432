/*
 * A pick-list drop-down that never takes the focus and is searched by typed prefix. Printable
 * characters build m_searchText, which starts over after a pause measured by Ticks. Ticks reads a
 * clock shared by the whole process that tests can replace through SetTicks. Left releases are
 * reported through OnMouseUp.
 */
#include "TPopupListbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

std::function<qint64()> &InstalledTicks()
{
    // One clock serves every list in the program; it stays empty until SetTicks installs one.
    static std::function<qint64()> ticks;
    return ticks;
}

} // namespace

TPopupListbox::TPopupListbox(QWidget *editor) : QListWidget(editor)
{
    // With these flags the list is its own window over the editor rather than a child drawn inside
    // it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Never active, yet the selection is to look focused.
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void TPopupListbox::SetTicks(std::function<qint64()> ticks)
{
    InstalledTicks() = std::move(ticks);
}

qint64 TPopupListbox::Ticks()
{
    if (InstalledTicks())
        return InstalledTicks()();
    // The fallback clock starts on its first use, so its ticks count from then.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

void TPopupListbox::Search(QChar ch)
{
    const qint64 now = Ticks();
    // Example: "a" at 1000 and "b" at 3000 search for "ab"; "c" at 8000 comes 5000 later and
    // starts over with "c". A character past the 32nd is dropped but the search still runs. When
    // nothing matches, the current row stays as it is.
    if (now - m_lastTick > SearchPauseMs)
        m_searchText.clear();
    m_lastTick = now;
    if (m_searchText.size() < MaxSearchLength)
        m_searchText += ch;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(m_searchText, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            return;
        }
    }
}

void TPopupListbox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Backspace and Escape clear the search and still reach the list's own key handling.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape) {
        m_searchText.clear();
    } else if (typed.size() == 1 && typed.front().isPrint()) {
        Search(typed.front());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnMouseUp)
        OnMouseUp(viewport()->rect().contains(event->position().toPoint())); // viewport coordinates
}
