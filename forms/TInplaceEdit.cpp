#include "TInplaceEdit.h"

#include "TDrawGrid.h"

#include <QKeyEvent>

TInplaceEdit::TInplaceEdit(TDrawGrid *grid) : QLineEdit(grid->viewport()), m_grid(grid)
{
    setFrame(false);
    // Not a stop of its own in the Tab order: Tab reaches the grid, which
    // hands the keyboard on to it.
    setFocusPolicy(Qt::ClickFocus);
    hide();
    connect(this, &QLineEdit::textChanged, this, &TInplaceEdit::TextChanged);
}

void TInplaceEdit::UpdateContents()
{
    if (!m_grid)
        return;
    const int limit = m_grid->GetEditLimit();
    setMaxLength(limit > 0 ? limit : 32767);
    LoadText(m_grid->GetEditText(m_grid->Col(), m_grid->Row()));
    selectAll();
}

void TInplaceEdit::Move(const QRect &rect)
{
    setGeometry(rect);
    show();
}

void TInplaceEdit::Detach()
{
    m_grid = nullptr;
    OnChange = nullptr;
}

void TInplaceEdit::LoadText(const QString &text)
{
    m_loading = true;
    setText(text);
    m_loading = false;
}

void TInplaceEdit::TextChanged()
{
    if (m_loading)
        return;
    if (OnChange)
        OnChange();
    if (m_grid)
        m_grid->EditorTextChanged();
}

// Keys that move between cells or close the editor belong to the grid; Left
// and Right (Home and End) only when the caret cannot go further that way.
bool TInplaceEdit::ForGrid(const QKeyEvent *event) const
{
    const bool noSelection = !hasSelectedText();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !(event->modifiers() & Qt::AltModifier);
    case Qt::Key_Left:
    case Qt::Key_Home:
        return (event->modifiers() & Qt::ControlModifier) || (noSelection && cursorPosition() == 0);
    case Qt::Key_Right:
    case Qt::Key_End:
        return (event->modifiers() & Qt::ControlModifier) || (noSelection && cursorPosition() == text().size());
    default:
        return false;
    }
}

void TInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    if (!m_grid)
        return;
    if (ForGrid(event)) {
        m_grid->EditorKey(event);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint()
        && (!m_grid->CanEditAcceptKey(typed.front()) || !m_grid->CanEditModify())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
