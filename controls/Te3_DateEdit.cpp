#include "Te3_DateEdit.h"

#include "Clock.h"
#include "DateLanguageTexts.h"
#include "AccessibleEvents.h"
#include "FocusReasons.h"
#include "MessageNotifier.h"
#include "StringUtils.h"
#include "TPopupCalendar.h"
#include "TSelectDateDlg.h"
#include "WindowActivation.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// The frame's bevel width of a three-dimensional edit.
constexpr int BevelWidth = 1;

// Counts a running update of the edit's own text, during which OnChange is
// held back.
class TUpdating
{
public:
    explicit TUpdating(int &counter) : m_counter(counter) { ++m_counter; }
    ~TUpdating() { --m_counter; }
    TUpdating(const TUpdating &) = delete;
    TUpdating &operator=(const TUpdating &) = delete;

private:
    int &m_counter;
};

} // namespace

Te3_DateEdit::Te3_DateEdit(QWidget *parent)
    : Te3CustomEdit(parent), m_button(new QToolButton(this))
{
    // The masks come and go with the focus; the typed edit must not carry
    // a text from one to the other.
    SetSaveText(false);
    SetMnWidth(5);
    SetMnHeight(5);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, [this] { OpenCalendar(); });
    UpdateCalendarLanguage();
    ShowDisplayText(false);
}

Te3_DateEdit::~Te3_DateEdit() = default;

QString Te3_DateEdit::GetTranslationClass() const
{
    return QStringLiteral("Te3DateEdit");
}

// --- the date --------------------------------------------------------------

QDate Te3_DateEdit::Date() const
{
    return m_rules.GetDate(EditText());
}

void Te3_DateEdit::SetDate(const QDate &value)
{
    const QDate date = value.isValid() ? value : m_rules.DefaultDate();
    const QDate old = Date();
    {
        const TUpdating updating(m_updating);
        if (m_focused && IsMasked())
            SetEditText(date.isValid() ? m_rules.FormatDate(date) : m_rules.EmptyMaskText());
        else
            SetEditText(date.isValid() ? m_rules.FormatDate(date) : m_rules.EmptyText());
    }
    setModified(Date() != old);
    if (!m_focused)
        ShowDisplayText(false);
}

QString Te3_DateEdit::DateString() const
{
    return DateToDotStr(Date());
}

void Te3_DateEdit::SetDateString(const QString &value)
{
    SetDate(DotStrToDate(value));
}

void Te3_DateEdit::ShowDate(const QDate &date)
{
    const TUpdating updating(m_updating);
    if (m_focused && IsMasked())
        SetEditText(date.isValid() ? m_rules.FormatDate(date) : m_rules.EmptyMaskText());
    else
        SetEditText(m_rules.ReadableText(date));
}

// --- language and format ---------------------------------------------------

void Te3_DateEdit::SetLanguage(TDateLanguages value)
{
    // The date is read in the old language and shown in the new one: the
    // readable text of one language does not read back in another.
    const QDate date = Date();
    m_rules.Language = value;
    UpdateMask();
    UpdateCalendarLanguage();
    ShowDate(date);
}

void Te3_DateEdit::SetDefaultFormat(const QString &value)
{
    const QDate date = Date();
    m_rules.DefaultFormat = value;
    if (IsLoading())
        return;
    UpdateMask();
    ShowDate(date);
}

void Te3_DateEdit::SetLastDay(bool value)
{
    const QDate date = Date();
    m_rules.LastDay = value;
    if (!m_focused)
        ShowDate(date);
}

void Te3_DateEdit::Loaded()
{
    UpdateMask();
}

void Te3_DateEdit::UpdateMask()
{
    if (!HasOwnLayout())
        return;
    if (m_tag == 1) {
        const QDate date = Date();
        SetMaskQuietly(m_rules.EntryMask());
        ShowDate(date);
    } else if (!m_focused) {
        ShowDisplayText(false);
    }
}

void Te3_DateEdit::SetCalendarHints(const QStringList &value)
{
    m_calendarHints = value;
    UpdateCalendarLanguage();
}

void Te3_DateEdit::SetStartOfWeek(TDayOfWeekName value)
{
    m_startOfWeek = value;
    UpdateCalendarLanguage();
}

void Te3_DateEdit::SetWeekends(int value)
{
    m_weekends = value;
    UpdateCalendarLanguage();
}

void Te3_DateEdit::SetWeekendColor(const TColor &value)
{
    m_weekendColor = value;
    UpdateCalendarLanguage();
}

void Te3_DateEdit::UpdateCalendarLanguage()
{
    if (m_rules.Language != TDateLanguages::sys)
        m_calendarHints = CalendarHintTexts(m_rules.Language);
    if (m_popup)
        SetupPopup();
}

void Te3_DateEdit::SetupPopup()
{
    m_popup->Setup(m_startOfWeek, m_weekends, DateLanguageCode(m_rules.Language), m_calendarHints, m_weekendColor);
}

TPopupCalendar *Te3_DateEdit::PopupCalendar()
{
    if (!m_popup) {
        m_popup = new TPopupCalendar(this);
        m_popup->OnAccept = [this](const QDate &date) { AcceptDate(date); };
        SetupPopup();
    }
    return m_popup;
}

// --- presentation ----------------------------------------------------------

void Te3_DateEdit::SetMaskQuietly(const QString &mask)
{
    const TUpdating updating(m_updating);
    const TNotifyEvent onExit = std::move(OnExit);
    OnExit = nullptr;
    SetEditMask(mask);
    OnExit = onExit;
}

void Te3_DateEdit::ShowDisplayText(bool check)
{
    if (!HasOwnLayout())
        return;
    const TUpdating updating(m_updating);
    QString text = EditText();
    const bool empty = text == m_rules.EmptyMaskText() || m_rules.IsEmptyText(text);
    if (empty && !m_rules.DefaultToday) {
        SetMaskQuietly(QString());
        SetEditText(m_rules.EmptyText());
        m_tag = 0;
        return;
    }
    if (m_rules.Layout() == TDateLayout::YearMonthDay) {
        const QString completed = m_rules.CompletedText(text);
        if (completed != text)
            SetEditText(text = completed);
    }
    // A failed check keeps the typed text and its mask for the next visit.
    if (check && !CheckDate(true))
        return;
    const QDate date = Date();
    if (!date.isValid() && m_rules.IsEmptyText(EditText()))
        return;
    SetMaskQuietly(QString());
    SetEditText(m_tag == 1 ? m_rules.DefaultFormat : m_rules.ReadableText(date));
}

bool Te3_DateEdit::CheckDate(bool showError)
{
    if (m_rules.IsAcceptedText(EditText()))
        return true;
    if (m_errMsg.isEmpty()) {
        SetDate(m_rules.DefaultToday ? Clock::today() : QDate());
        // Told after the focus change, as ErrMsg is; the focus stays where
        // the user sent it.
        if (showError && !m_rules.DefaultToday)
            QMetaObject::invokeMethod(this, [] { ShowDateError(ClearedDateText()); }, Qt::QueuedConnection);
        return true;
    }
    m_tag = 1;
    // Reported once the focus change is done; the box must not run inside
    // the focus-out handler.
    QMetaObject::invokeMethod(this, [this, showError] { ReportInvalidDate(showError); }, Qt::QueuedConnection);
    return false;
}

QString Te3_DateEdit::ClearedDateText()
{
    return QStringLiteral("The date entered is not valid and has been cleared.");
}

// The plain message dialog, titled "Error" but without an icon: the date
// edit's box is of no kind of its own.
void Te3_DateEdit::ShowDateError(const QString &text)
{
    MessageNotifier().Show(TMsgDlgType::mtCustom, QStringLiteral("Error"), text, {QStringLiteral("OK")});
}

void Te3_DateEdit::ReportInvalidDate(bool showError)
{
    if (showError)
        ShowDateError(m_errMsg);
    if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus) {
        WhenWindowActive(this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
    } else {
        m_tag = 0;
    }
}

// --- focus, keys and mouse -------------------------------------------------

void Te3_DateEdit::focusInEvent(QFocusEvent *event)
{
    // A field that gets the focus with its window's activation without
    // having been entered is entered now: the Tab that reached it while a
    // box of the field it left was up delivered no focus of its own.
    const bool entering = !m_focused && (IsEnterOrLeave(event->reason()) || event->reason() == Qt::ActiveWindowFocusReason);
    // The entry mask and the caret are put up before Qt tells the focus.
    const TAccessibleQuiet quiet(entering ? this : nullptr);
    if (entering && HasOwnLayout()) {
        const TUpdating updating(m_updating);
        if (m_tag != 1) {
            const bool empty = m_rules.IsEmptyText(EditText()) && !m_rules.DefaultToday;
            const QDate date = empty ? QDate() : Date();
            SetMaskQuietly(m_rules.EntryMask());
            SetEditText(date.isValid() ? m_rules.FormatDate(date) : m_rules.EmptyMaskText());
        }
        m_tag = 0;
    }
    Te3CustomEdit::focusInEvent(event);
    if (entering)
        m_focused = true;
}

void Te3_DateEdit::focusOutEvent(QFocusEvent *event)
{
    Te3CustomEdit::focusOutEvent(event);
    if (!IsEnterOrLeave(event->reason()) || !m_focused)
        return;
    ShowDisplayText(true);
    m_focused = false;
}

void Te3_DateEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Te3CustomEdit::mouseReleaseEvent(event);
    // A click that selects no more than one character starts at the first
    // position (the typed edit does this for the day.month.year mask).
    if (event->button() == Qt::LeftButton && IsMasked() && m_rules.Layout() == TDateLayout::YearMonthDay
        && selectedText().size() <= 1)
        setSelection(0, 1);
}

void Te3_DateEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->key() == Qt::Key_Down && (modifiers & Qt::AltModifier)) {
        OpenCalendar();
        event->accept();
        return;
    }
    if (!m_focused || !IsMasked() || !HasOwnLayout() || isReadOnly()
        || (modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        Te3CustomEdit::keyPressEvent(event);
        return;
    }
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        const QDate date = Date();
        if (date.isValid())
            SetDate(date.addDays(event->key() == Qt::Key_Plus ? 1 : -1));
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text == QLatin1String("t") || text == QLatin1String("T")) {
        SetDate(Clock::today());
        event->accept();
        return;
    }
    if (text == QLatin1String("+") || text == QLatin1String("-")) {
        event->accept();
        return;
    }
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') {
        TypeDigit(event, text[0]);
        return;
    }
    Te3CustomEdit::keyPressEvent(event);
}

void Te3_DateEdit::TypeDigit(QKeyEvent *event, QChar digit)
{
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    event->accept();
    if (!m_rules.AcceptsDigit(EditText(), pos, digit))
        return;
    Te3CustomEdit::keyPressEvent(event);
    const QString fixed = m_rules.FixedAfterDigit(EditText(), pos);
    if (fixed != EditText())
        SetTextKeepingCaret(fixed);
}

void Te3_DateEdit::SetTextKeepingCaret(const QString &text)
{
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    SetEditText(text);
    setModified(true);
    // Overwrite mode: the character at the caret is selected.
    if (caret < text.size())
        setSelection(caret, 1);
    else
        setCursorPosition(caret);
}

void Te3_DateEdit::Change()
{
    if (m_updating == 0)
        Te3CustomEdit::Change();
}

// --- calendar --------------------------------------------------------------

void Te3_DateEdit::OpenCalendar()
{
    if (OnButtonClick)
        OnButtonClick();
    if (m_calendarStyle == csPopup) {
        PopupCalendar()->SetValue(Date());
        m_popup->ShowUnder(this);
        return;
    }
    QDate date = Date();
    const bool confirmed = SelectLangDate(date, m_dialogTitle, m_startOfWeek, DateLanguageCode(m_rules.Language),
                                          m_calendarHints, m_weekendColor, m_weekends);
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
    if (!confirmed)
        return;
    bool action = true;
    if (OnAcceptDate)
        OnAcceptDate(date, action);
    if (!action)
        return;
    SetDate(date);
    if (m_focused)
        selectAll();
}

void Te3_DateEdit::AcceptDate(const QDate &date)
{
    QDate accepted = date;
    bool action = true;
    if (OnAcceptDate)
        OnAcceptDate(accepted, action);
    if (!action)
        return;
    const QDate old = Date();
    SetDate(accepted);
    if (Date() != old) {
        setModified(true);
        Te3CustomEdit::Change();
    }
}

// --- marker and button -----------------------------------------------------

QPolygon Te3_DateEdit::MarkerCorners() const
{
    const int w = width();
    const int h = height();
    const int b = BevelWidth;
    if (Ctl3D()) {
        return QPolygon({QPoint(w - b - MnWidth() - h - 3, b - 1), QPoint(w - b - h - 3, b - 1),
                         QPoint(w - b - h - 3, MnHeight() + b - 1)});
    }
    return QPolygon({QPoint(w - b - MnWidth() - h - 1, b), QPoint(w - b - h - 1, b),
                     QPoint(w - b - h - 1, MnHeight() + b)});
}

void Te3_DateEdit::resizeEvent(QResizeEvent *event)
{
    Te3CustomEdit::resizeEvent(event);
    const int side = height();
    m_button->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, side, 0);
    UpdateMarker();
}
