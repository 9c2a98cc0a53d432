/*
 * Keeps the check box's own three-state State as the single source of what is shown. ShowState
 * mirrors it into the QCheckBox with signals blocked, and the user's clicks reach Toggle through
 * nextCheckState instead of Qt's own advance. Checked is the logical value. SetChecked and Click
 * derive it from State, but a greyed State leaves it unchanged, which is how read-only mode greys
 * the box without losing the value. m_clicksDisabled counts nested writes that must not raise
 * OnClick and OnChange.
 */
#include "Te3_CheckBox.h"

#include "EventGuard.h"

#include <QPainter>
#include <QStyleOptionButton>

// The Qt parent is ClientOf(parent), while TControl is given the parent unchanged.
Te3_CheckBox::Te3_CheckBox(QWidget *parent)
    : QCheckBox(ClientOf(parent)), TControl(this, parent, true), TButtonControl(this)
{
    resize(120, 17);
    setFocusPolicy(Qt::StrongFocus);
}

bool Te3_CheckBox::IsTranslatableProp(const QString &PropName) const
{
    return IsTranslatableButtonProp(PropName);
}

QString Te3_CheckBox::GetTranslationClass() const
{
    return QStringLiteral("Te3CheckBox");
}

QString Te3_CheckBox::GetCaption() const
{
    // Undoes the doubling done by SetCaption: a window text "Save && Exit" reads back as "Save &
    // Exit".
    return QString(m_windowText).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void Te3_CheckBox::SetCaption(const QString &value)
{
    // Only update() follows, because the text is drawn by paintEvent through PaintMark from
    // m_windowText, not through QCheckBox's text.
    m_windowText = QString(value).replace(QLatin1Char('&'), QStringLiteral("&&"));
    update();
}

void Te3_CheckBox::SetChecked(bool value)
{
    // Compared with the logical value, not State, so writing the same Checked to a greyed
    // read-only box does nothing.
    if (value == m_checked)
        return;
    SetState(value ? cbChecked : cbUnchecked);
    // Sets the logical value here as well, for when SetState returned early or Click was
    // suppressed.
    if (m_state == cbChecked)
        m_checked = true;
    else if (m_state == cbUnchecked)
        m_checked = false;
    // A read-only box goes straight back to grey. Each of the two State writes runs Click, so
    // OnClick and OnChange run once per write.
    if (m_readOnly)
        SetState(cbGrayed);
}

void Te3_CheckBox::SetState(TCheckBoxState value)
{
    if (value == m_state)
        return;
    m_state = value;
    ShowState();
    // Zero unless SetReadOnly is in progress.
    if (m_clicksDisabled == 0)
        Click();
}

void Te3_CheckBox::SetReadOnly(bool value)
{
    m_readOnly = value;
    // A counter, so nested suppressions end only when the outermost one does.
    ++m_clicksDisabled;
    // Leaving read-only restores the shown state from the logical value kept while greyed.
    SetState(value ? cbGrayed : (m_checked ? cbChecked : cbUnchecked));
    --m_clicksDisabled;
    update();
}

void Te3_CheckBox::Toggle()
{
    if (!CanToggle())
        return;
    // Unchecked goes to checked. Checked goes to grayed only with AllowGrayed, otherwise to
    // unchecked. Grayed goes to unchecked.
    switch (m_state) {
    case cbUnchecked:
        SetState(cbChecked);
        break;
    case cbChecked:
        SetState(m_allowGrayed ? cbGrayed : cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbUnchecked);
        break;
    }
}

QRect Te3_CheckBox::ReadOnlySquare() const
{
    // With right-justified text the square sits 2 px from the left edge, otherwise it ends 1 px
    // inside the right edge.
    const int left = Alignment() == taRightJustify ? 2 : width() - 11;
    // For a box 17 px high and centred, top is 17 / 2 - 4 = 4, so the 10 px square spans rows 4 to
    // 13.
    const int top = VertAlignment() == vaTop ? 2 : VertAlignment() == vaCenter ? height() / 2 - 4 : height() - 13;
    return {left, top, 10, 10};
}

void Te3_CheckBox::nextCheckState()
{
    Toggle();
}

void Te3_CheckBox::paintEvent(QPaintEvent *)
{
    // A read-only box is greyed: unchecked it shows a light square; checked
    // a greyed check mark, not the style's partial-check square.
    const bool greyedMark = m_state == cbGrayed && m_readOnly && m_checked;
    // A greyed read-only box that is logically checked is drawn as On, not as NoChange.
    const QStyle::State state = m_state == cbChecked || greyedMark ? QStyle::State_On
                                : m_state == cbGrayed              ? QStyle::State_NoChange
                                                                   : QStyle::State_Off;
    const QRect mark = PaintMark(QStyle::PE_IndicatorCheckBox, state, m_windowText);
    QPainter painter(this);
    if (greyedMark) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = mark;
        // Clears State_Enabled and forces State_On, so the style draws a disabled-looking check
        // mark over the partial one.
        option.state = (option.state & ~QStyle::State_Enabled) | QStyle::State_On;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    } else if (m_state == cbGrayed && !m_checked) {
        // Any grayed state whose logical value is unchecked gets the light square, not only a
        // read-only one.
        painter.fillRect(ReadOnlySquare(), cl3DLight());
    }
}

bool Te3_CheckBox::hitButton(const QPoint &pos) const
{
    return HitsButton(pos);
}

void Te3_CheckBox::Click()
{
    if (m_state == cbChecked)
        m_checked = true;
    else if (m_state == cbUnchecked)
        m_checked = false;
    CallEvent(OnClick);
    CallEvent(OnChange);
}

void Te3_CheckBox::ShowState()
{
    // Keeps the stateChanged and toggled signals quiet while Qt's state is brought in line with
    // State.
    const QSignalBlocker blocker(this);
    setCheckState(m_state == cbChecked ? Qt::Checked : m_state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    update();
}
