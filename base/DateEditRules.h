#pragma once

#include "DateLanguages.h"

#include <QDate>
#include <QString>

// The two date layouts with their own behaviour; any other default format is
// read and written as it stands (four-digit years).
enum class TDateLayout { DayMonthYear, YearMonthDay, Other };

// The text rules of the date edit, free of widgets: the entry mask and the
// check of typed digits while the field has the focus, the readable text
// ("8 August 2007") while it has not, reading either back, and the check of
// a typed date on leaving. The null date is an invalid QDate; it is never
// formatted.
class TDateEditRules
{
public:
    TDateLanguages Language = TDateLanguages::sys;
    QString DefaultFormat = QStringLiteral("dd.mm.yyyy");
    bool DefaultToday = false;
    bool LastDay = false;

    TDateLayout Layout() const;
    // "DD.MM.YYYY", "YYYY-MM-DD", or the regional format with four-digit years.
    QString EditFormat() const;
    // The entry mask of the layout; empty for other formats.
    QString EntryMask() const;
    // The entry mask with nothing typed: "__.__.____", "____-__-__".
    QString EmptyMaskText() const;
    // What an empty field shows: the language's empty-date text for the
    // day.month.year layout, else DefaultFormat itself.
    QString EmptyText() const;
    bool IsEmptyText(const QString &text) const;
    // Today with DefaultToday, else the null date.
    QDate DefaultDate() const;

    // The date in the edit format ("08.08.2007", "2007-08-08").
    QString FormatDate(const QDate &date) const;
    // The readable text: "8 August 2007", "8. August 2007" (de, ja), or
    // "2007-08-08" (the last day of the month with LastDay); the empty text
    // for the null date.
    QString ReadableText(const QDate &date) const;
    // The date of a valid typed date of the layout (three numbers between
    // its separators, two-digit years in the window of the last 60 years and
    // the next 40); an invalid date otherwise.
    QDate TypedDate(const QString &text) const;
    // The date the field's text stands for (typed, readable or empty).
    QDate GetDate(const QString &text) const;
    // Whether a text passes the check on leaving: empty or a valid date.
    bool IsAcceptedText(const QString &text) const;
    // The year-month-day layout completes a text whose day is missing with
    // the month's last day ("2008-02-__" gives "2008-02-29"); other texts
    // are returned as they are.
    QString CompletedText(const QString &text) const;

    // Whether the entry mask's window text `text` takes `digit` at position
    // `pos` (0-based), by the format's letter there.
    bool AcceptsDigit(const QString &text, int pos, QChar digit) const;
    // The window text after a digit typed at `pos`: an impossible second
    // digit blanked, a month that cannot hold the day blanked, or a day too
    // large for its month set to the month's length.
    QString FixedAfterDigit(const QString &text, int pos) const;

    // Days of a month; year 0 (a year not typed yet) counts as a leap year.
    static int MonthLength(int year, int month);
    // Two-digit years: the century window around `currentYear`.
    static int ExpandYear(int year, int currentYear);

private:
    // The number at the format's positions of `letter`, 0 when they do not
    // all hold digits.
    int FieldValue(const QString &text, QChar letter) const;
    QString WithField(const QString &text, QChar letter, int value) const;
    QString WithFieldBlank(const QString &text, QChar letter) const;
    QDate ReadableDate(const QString &text) const;
};
