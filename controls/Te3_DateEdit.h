#pragma once

#include "CalendarMonth.h"
#include "DateEditRules.h"
#include "Te3CustomEdit.h"

#include <QDate>
#include <QStringList>

#include <functional>

class QToolButton;
class TPopupCalendar;

// What the date edit's button opens.
enum TCalendarStyle { csPopup, csDialog };

// The date field: while it has the focus, an entry mask of its layout
// ("dd.mm.yyyy" or "YYYY-MM-DD") taking digits checked against the layout;
// without the focus, the readable text in its language ("8. August 2007")
// or the empty-date text. A button inside its right edge (and Alt+Down)
// opens the popup calendar or the date dialog. A typed date that is no date
// gets ErrMsg in a message box and keeps the focus; without ErrMsg it is
// replaced, and a field so cleared says so (ClearedDateText) once the focus
// has moved on. The error flag is the edit's Tag (1 after a failed check).
// Date is a QDate; the invalid QDate is the null date.
class Te3_DateEdit : public Te3CustomEdit
{
    Q_OBJECT
    Q_PROPERTY(QString DateString READ DateString WRITE SetDateString STORED false)
    Q_PROPERTY(QString DefaultFormat READ DefaultFormat WRITE SetDefaultFormat)
    Q_PROPERTY(QString ErrMsg READ ErrMsg WRITE SetErrMsg)
    Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE SetDialogTitle)
    Q_PROPERTY(bool DefaultToday READ DefaultToday WRITE SetDefaultToday)
    Q_PROPERTY(bool LastDay READ LastDay WRITE SetLastDay)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(bool MnShow READ MnShow WRITE SetMnShow)
    Q_PROPERTY(int MnWidth READ MnWidth WRITE SetMnWidth)
    Q_PROPERTY(int MnHeight READ MnHeight WRITE SetMnHeight)
    Q_PROPERTY(QColor MnColor READ MnColor WRITE SetMnColor)

public:
    // Date arrives as the null date when the calendar gave none; Action left
    // true takes the (possibly changed) date.
    using TAcceptDateEvent = std::function<void(QDate &Date, bool &Action)>;

    explicit Te3_DateEdit(QWidget *parent = nullptr);
    ~Te3_DateEdit() override;

    QString GetTranslationClass() const override;

    QDate Date() const;
    // The null date (or an invalid one) stands for the default date: today
    // with DefaultToday, else no date.
    void SetDate(const QDate &value);
    // "dd.mm.yyyy".
    QString DateString() const;
    void SetDateString(const QString &value);

    TDateLanguages Language() const { return m_rules.Language; }
    void SetLanguage(TDateLanguages value);
    QString DefaultFormat() const { return m_rules.DefaultFormat; }
    void SetDefaultFormat(const QString &value);
    // The message of an invalid typed date that was cleared for want of an
    // ErrMsg (shown, as ErrMsg is, with the caption "Error" and "OK").
    static QString ClearedDateText();

    QString ErrMsg() const { return m_errMsg; }
    void SetErrMsg(const QString &value) { m_errMsg = value; }
    bool DefaultToday() const { return m_rules.DefaultToday; }
    void SetDefaultToday(bool value) { m_rules.DefaultToday = value; }
    bool LastDay() const { return m_rules.LastDay; }
    void SetLastDay(bool value);
    QString DialogTitle() const { return m_dialogTitle; }
    void SetDialogTitle(const QString &value) { m_dialogTitle = value; }
    TCalendarStyle CalendarStyle() const { return m_calendarStyle; }
    void SetCalendarStyle(TCalendarStyle value) { m_calendarStyle = value; }
    QStringList CalendarHints() const { return m_calendarHints; }
    void SetCalendarHints(const QStringList &value);
    TDayOfWeekName StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(TDayOfWeekName value);
    int Weekends() const { return m_weekends; }
    void SetWeekends(int value);
    TColor WeekendColor() const { return m_weekendColor; }
    void SetWeekendColor(const TColor &value);
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }

    QToolButton *Button() const { return m_button; }
    // The drop-down calendar, made when first needed: most date edits of a
    // window are never opened, and it is not built before the first paint.
    TPopupCalendar *PopupCalendar();
    // What the button and Alt+Down do: the popup or the dialog.
    void OpenCalendar();

    TAcceptDateEvent OnAcceptDate;
    TNotifyEvent OnButtonClick;

protected:
    QPolygon MarkerCorners() const override;
    void Change() override;
    void Loaded() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool HasOwnLayout() const { return m_rules.Layout() != TDateLayout::Other; }
    // The mask and format after a change of language or format.
    void UpdateMask();
    void UpdateCalendarLanguage();
    void SetupPopup();
    // Shows `date` as the present presentation does (entry mask or readable).
    void ShowDate(const QDate &date);
    void ShowDisplayText(bool check);
    bool CheckDate(bool showError);
    void ReportInvalidDate(bool showError);
    // Shows `text` as the message of an invalid date.
    static void ShowDateError(const QString &text);
    // The mask set without the typed edit's side effects (OnExit, OnChange).
    void SetMaskQuietly(const QString &mask);
    void SetTextKeepingCaret(const QString &text);
    void AcceptDate(const QDate &date);
    void TypeDigit(QKeyEvent *event, QChar digit);

    TDateEditRules m_rules;
    QString m_errMsg;
    QString m_dialogTitle;
    TCalendarStyle m_calendarStyle = csPopup;
    QStringList m_calendarHints;
    TDayOfWeekName m_startOfWeek = Mon;
    int m_weekends = 1 << Sun;
    TColor m_weekendColor = clRed();
    int m_tag = 0;
    bool m_focused = false;
    int m_updating = 0;
    QToolButton *m_button;
    TPopupCalendar *m_popup = nullptr;
};
