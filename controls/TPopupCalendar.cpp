/*
 * A popup frame holding a title label, four step buttons and a TLocCalendar, which reports the
 * picked date through OnAccept and every hide through OnClose. The calendar's OnChange keeps the
 * title in step with its date. An event filter on the calendar and the title records presses
 * inside the calendar and turns a double click on the title into today. A day release accepts only
 * while m_pressedInside is set: ShowUnder clears it and a press on the calendar sets it.
 */
#include "TPopupCalendar.h"

#include "Clock.h"
#include "DateLanguageTexts.h"
#include "TLocCalendar.h"
#include "TRxTimerSpeedButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

// The popup has a fixed size and a one-pixel border, so its inner width is 185.
constexpr int PopupWidth = 187;
constexpr int PopupHeight = 124;
constexpr int TopPanelHeight = 18;
constexpr int ButtonSize = 14;

} // namespace

void SetDefaultFont(QFont &Font)
{
    Font = QApplication::font("QMessageBox");
}

TPopupCalendar::TPopupCalendar(QWidget *owner) : QFrame(owner, Qt::Popup)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    resize(PopupWidth, PopupHeight);
    QFont font;
    SetDefaultFont(font);
    setFont(font);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, clBtnFace());
    setPalette(face);

    const int inner = PopupWidth - 2;
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    // The title sits between the button pairs. It starts at x 30 and is 185 - 58 = 127 wide, so it
    // ends at 157, before the right buttons at 160 and 173. The left buttons are at 0 and 13, each
    // 14 wide.
    m_title->setGeometry(1 + 29, 2, inner - 58, TopPanelHeight - 2);
    m_title->installEventFilter(this);

    m_calendar = new TLocCalendar(this);
    // The calendar fills the rest of the popup below the top panel: 185 wide and 124 - 2 - 18 =
    // 104 high.
    m_calendar->setGeometry(1, 1 + TopPanelHeight, inner, PopupHeight - 2 - TopPanelHeight);
    m_calendar->setPalette(face);
    m_calendar->installEventFilter(this);
    m_calendar->OnChange = [this] { UpdateTitle(); };
    m_calendar->OnDayReleased = [this] {
        if (m_pressedInside)
            Accept();
    };
    m_buttons = CreateCalendarButtons(this, m_calendar, {0, 13, inner - 25, inner - 12}, 0, ButtonSize);
    UpdateTitle();
}

void TPopupCalendar::Setup(TDayOfWeekName startOfWeek, int weekends, const QString &code, const QStringList &hints,
                           const TColor &weekendColor)
{
    m_languageCode = code;
    m_calendar->SetStartOfWeek(startOfWeek);
    m_calendar->SetWeekendColor(weekendColor);
    m_calendar->SetWeekends(weekends);
    m_calendar->SetLanguageCode(code);
    SetCalendarHints(m_buttons, hints);
    // The title is redrawn because the language code sets the name of its month.
    UpdateTitle();
}

QDate TPopupCalendar::Value() const
{
    return m_calendar->CalendarDate();
}

void TPopupCalendar::SetValue(const QDate &value)
{
    m_calendar->SetCalendarDate(value.isValid() ? value : Clock::today());
    UpdateTitle();
}

QString TPopupCalendar::Title() const
{
    return m_title->text();
}

void TPopupCalendar::UpdateTitle()
{
    m_title->setText(CalendarTitle(m_calendar->CalendarDate(), m_languageCode));
}

void TPopupCalendar::ShowUnder(QWidget *edit)
{
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    QRect place(below, size());
    const QScreen *screen = edit->screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // When there is no room below, the popup moves above the edit, its bottom one pixel over
        // the edit's top. It is then pushed back inside the right, left and top edges of the area,
        // in that order, so the top edge wins.
        if (place.bottom() > available.bottom())
            place.moveBottom(edit->mapToGlobal(QPoint(0, 0)).y() - 1);
        if (place.right() > available.right())
            place.moveRight(available.right());
        if (place.left() < available.left())
            place.moveLeft(available.left());
        if (place.top() < available.top())
            place.moveTop(available.top());
    }
    // Cleared at each opening, so a release whose press came before the popup opened does not
    // accept a day.
    m_pressedInside = false;
    move(place.topLeft());
    show();
}

void TPopupCalendar::Accept()
{
    // The date is read before hide, because hiding runs OnClose through hideEvent first and
    // OnAccept only after that.
    const QDate date = Value();
    hide();
    if (OnAccept)
        OnAccept(date);
}

void TPopupCalendar::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Accept();
        return;
    case Qt::Key_Escape:
        // Escape closes without OnAccept; OnClose still runs.
        hide();
        return;
    case Qt::Key_PageUp:
        control ? m_calendar->PrevYear() : m_calendar->PrevMonth();
        return;
    case Qt::Key_PageDown:
        control ? m_calendar->NextYear() : m_calendar->NextMonth();
        return;
    default:
        // Keys that the calendar does not handle go to QFrame.
        if (!m_calendar->HandleKey(event))
            QFrame::keyPressEvent(event);
    }
}

void TPopupCalendar::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (OnClose)
        OnClose();
}

bool TPopupCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendar && event->type() == QEvent::MouseButtonPress)
        m_pressedInside = true;
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick)
        m_calendar->SetCalendarDate(Clock::today());
    // The filter only watches; every event still reaches its target.
    return QFrame::eventFilter(watched, event);
}
