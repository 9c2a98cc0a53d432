#pragma once

#include "CalendarMonth.h"
#include "TForm.h"
#include "TGraphics.h"
#include "TRxTimerSpeedButton.h"

#include <QDate>
#include <QStringList>

class QLabel;
class QPushButton;
class TRxCalendar;

// The modal date dialog: a title with the month in the dialog's language,
// buttons for the previous and next year and month, the calendar and OK and
// Cancel. Tab steps a month forward and Shift+Tab back, Page Up/Down a month
// (with Ctrl a year); Enter is OK and Esc Cancel; a double click on a day is
// OK.
class TSelectDateDlg final : public TForm
{
    Q_OBJECT

public:
    explicit TSelectDateDlg(QWidget *owner = nullptr);

    void SetLanguageCode(const QString &code);
    // A null date shows today.
    void SetDate(const QDate &date);
    QDate Date() const;
    QString Title() const;
    // Up to four non-empty hints replace the buttons' ones.
    void SetHints(const QStringList &hints);
    TRxCalendar *Calendar() const { return m_calendar; }

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateTitle();

    QLabel *m_title;
    TRxCalendar *m_calendar;
    TCalendarButtons m_buttons{};
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QString m_languageCode;
};

// Shows the dialog for `Date` and answers whether it was confirmed; then
// `Date` holds the chosen day. An empty Title keeps "Select a Date".
bool SelectLangDate(QDate &Date, const QString &Title, TDayOfWeekName StartOfWeek, const QString &LanguageCode,
                    const QStringList &Hints, const TColor &WeekendColor, int Weekends);
