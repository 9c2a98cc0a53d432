/*
 * Builds and runs the modal date picker. The constructor lays out a fixed client area: a sunken
 * top strip with the title and four navigation buttons, the calendar in the middle strip, and OK
 * and Cancel at the bottom. The calendar's OnChange rewrites the title, so every route that moves
 * the date keeps the title current. SelectLangDate configures a dialog, shows it, and copies the
 * date back only on OK.
 */
#include "TSelectDateDlg.h"

#include "Clock.h"
#include "DateLanguageTexts.h"
#include "TPopupCalendar.h"
#include "TRxCalendar.h"
#include "TRxTimerSpeedButton.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

constexpr int DialogWidth = 222;
constexpr int DialogHeight = 154;
constexpr int TopHeight = 22;
// The middle strip is 154 - 22 - 21 = 111 px high.
constexpr int BottomHeight = 21;

} // namespace

TSelectDateDlg::TSelectDateDlg(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("SelectDateDlg"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetCaption(QStringLiteral("Select a Date"));
    SetClientSize(DialogWidth, DialogHeight);
    QFont font;
    SetDefaultFont(font);
    setFont(font);
    QWidget *client = ClientWidget();

    auto *top = new QFrame(client);
    top->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    top->setGeometry(0, 0, DialogWidth, TopHeight);
    m_title = new QLabel(top);
    // The label spans x 35 to 187, between the button pairs at 3 and 18 and at 188 and 203, each
    // 16 wide.
    m_title->setGeometry(35, 4, 152, TopHeight - 8);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = font;
    bold.setBold(true);
    m_title->setFont(bold);
    QPalette blue = m_title->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_title->setPalette(blue);
    // The filter lets a double click on the title jump to today.
    m_title->installEventFilter(this);

    auto *middle = new QFrame(client);
    middle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    middle->setGeometry(0, TopHeight, DialogWidth, DialogHeight - TopHeight - BottomHeight);
    m_calendar = new TRxCalendar(middle);
    // The calendar fills the area inside the middle frame's border.
    m_calendar->setGeometry(middle->contentsRect());
    QPalette white = m_calendar->palette();
    white.setColor(QPalette::Window, clWindow());
    m_calendar->setPalette(white);
    m_calendar->SetUseCurrentDate(false);
    m_calendar->OnChange = [this] { UpdateTitle(); };
    m_calendar->OnDoubleClick = [this] { SetModalResult(mrOk); };

    m_ok = new QPushButton(QStringLiteral("OK"), client);
    m_ok->setGeometry(0, DialogHeight - BottomHeight, 112, BottomHeight);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), client);
    m_cancel->setGeometry(111, DialogHeight - BottomHeight, 111, BottomHeight);
    // With no focus on the buttons, the focus stays with the calendar.
    for (QPushButton *button : {m_ok, m_cancel})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    m_buttons = CreateCalendarButtons(top, m_calendar, {3, 18, 188, 203}, 3, 16);
    m_calendar->setFocus();
    // Set directly, since OnChange fires only when a date differs.
    UpdateTitle();
    endLoad();
}

void TSelectDateDlg::SetLanguageCode(const QString &code)
{
    m_languageCode = code;
    UpdateTitle();
}

void TSelectDateDlg::SetDate(const QDate &date)
{
    // An invalid date becomes today, and the title is refreshed even if the date did not change.
    m_calendar->SetCalendarDate(date.isValid() ? date : Clock::today());
    UpdateTitle();
}

QDate TSelectDateDlg::Date() const
{
    return m_calendar->CalendarDate();
}

QString TSelectDateDlg::Title() const
{
    return m_title->text();
}

void TSelectDateDlg::SetHints(const QStringList &hints)
{
    SetCalendarHints(m_buttons, hints);
}

void TSelectDateDlg::UpdateTitle()
{
    m_title->setText(CalendarTitle(m_calendar->CalendarDate(), m_languageCode));
    // Repaints at once rather than waiting for a queued update.
    m_title->repaint();
}

bool TSelectDateDlg::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab become month steps, and returning true keeps the focus where it is.
    next ? m_calendar->NextMonth() : m_calendar->PrevMonth();
    return true;
}

void TSelectDateDlg::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SetModalResult(mrOk);
        break;
    case Qt::Key_Escape:
        SetModalResult(mrCancel);
        break;
    case Qt::Key_PageUp:
        control ? m_calendar->PrevYear() : m_calendar->PrevMonth();
        break;
    case Qt::Key_PageDown:
        control ? m_calendar->NextYear() : m_calendar->NextMonth();
        break;
    default:
        // Other keys go to the form and skip the accept below.
        TForm::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TSelectDateDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is still returned, so the label gets the double click too.
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick)
        m_calendar->SetCalendarDate(Clock::today());
    return TForm::eventFilter(watched, event);
}

bool SelectLangDate(QDate &Date, const QString &Title, TDayOfWeekName StartOfWeek, const QString &LanguageCode,
                    const QStringList &Hints, const TColor &WeekendColor, int Weekends)
{
    // The dialog is destroyed when the function returns, by either path.
    const auto dialog = std::make_unique<TSelectDateDlg>();
    if (!Title.isEmpty())
        dialog->SetCaption(Title);
    dialog->SetLanguageCode(LanguageCode);
    dialog->SetDate(Date);
    dialog->Calendar()->SetStartOfWeek(StartOfWeek);
    dialog->Calendar()->SetWeekends(Weekends);
    dialog->Calendar()->SetWeekendColor(WeekendColor);
    dialog->SetHints(Hints);
    if (dialog->ShowModal() != mrOk)
        return false;
    // Written only on OK; on Cancel the caller's date is left as it was.
    Date = dialog->Date();
    return true;
}
