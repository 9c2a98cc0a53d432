/*
 * Implements the date edit's text rules without widgets, all steered by Layout, which reads
 * DefaultFormat. GetDate reads text back: TypedDate first, then ReadableDate for day.month.year,
 * and DefaultDate as the fallback. While typing, AcceptsDigit vets a digit before it is placed and
 * FixedAfterDigit repairs the text afterwards. Both find fields by the format letter at each
 * position, through FieldValue, WithField and WithFieldBlank. No state is kept between calls.
 */
#include "DateEditRules.h"

#include "Clock.h"
#include "DateLanguageTexts.h"
#include "RegionalSettings.h"
#include "ShortDateText.h"
#include "StrictInteger.h"

namespace {

const QString kDayMonthYear = QStringLiteral("DD.MM.YYYY");
const QString kYearMonthDay = QStringLiteral("YYYY-MM-DD");
// The character an empty mask position shows; FieldValue treats it, like any non-digit, as a field
// not yet typed.
constexpr QChar kBlank = u'_';

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool DayFirstLanguage(TDateLanguages language)
{
    return language == TDateLanguages::de || language == TDateLanguages::ja;
}

// Only plain digits pass, so a sign, an inner space or an empty part gives no number.
std::optional<int> Number(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (!IsDigit(c))
            return std::nullopt;
    return ParseStrictInteger(text);
}

} // namespace

TDateLayout TDateEditRules::Layout() const
{
    // Case is ignored, so the default "dd.mm.yyyy" selects the day.month.year layout.
    if (DefaultFormat.compare(kDayMonthYear, Qt::CaseInsensitive) == 0)
        return TDateLayout::DayMonthYear;
    if (DefaultFormat.compare(kYearMonthDay, Qt::CaseInsensitive) == 0)
        return TDateLayout::YearMonthDay;
    return TDateLayout::Other;
}

QString TDateEditRules::EditFormat() const
{
    switch (Layout()) {
    case TDateLayout::DayMonthYear:
        return kDayMonthYear;
    case TDateLayout::YearMonthDay:
        return kYearMonthDay;
    case TDateLayout::Other:
        break;
    }
    return FourDigitYearFormat(TRegionalSettings::Current().ShortDateFormat);
}

QString TDateEditRules::EntryMask() const
{
    switch (Layout()) {
    case TDateLayout::DayMonthYear:
        return QStringLiteral("99.99.9999;1;_");
    case TDateLayout::YearMonthDay:
        return QStringLiteral("9999-99-99;1;_");
    case TDateLayout::Other:
        break;
    }
    return {};
}

QString TDateEditRules::EmptyMaskText() const
{
    switch (Layout()) {
    case TDateLayout::DayMonthYear:
        return QStringLiteral("__.__.____");
    case TDateLayout::YearMonthDay:
        return QStringLiteral("____-__-__");
    case TDateLayout::Other:
        break;
    }
    return {};
}

QString TDateEditRules::EmptyText() const
{
    return Layout() == TDateLayout::DayMonthYear ? EmptyDateText(Language) : DefaultFormat;
}

bool TDateEditRules::IsEmptyText(const QString &text) const
{
    if (Layout() == TDateLayout::YearMonthDay)
        return text.compare(kYearMonthDay, Qt::CaseInsensitive) == 0;
    return text == EmptyText();
}

QDate TDateEditRules::DefaultDate() const
{
    return DefaultToday ? Clock::today() : QDate();
}

QString TDateEditRules::FormatDate(const QDate &date) const
{
    return date.isValid() ? FormatDateText(date, EditFormat()) : QString();
}

QString TDateEditRules::ReadableText(const QDate &date) const
{
    if (!date.isValid())
        return EmptyText();
    switch (Layout()) {
    case TDateLayout::DayMonthYear: {
        // de and ja add a period after the day, giving "8." before the month name.
        const QString day = QString::number(date.day()) + (DayFirstLanguage(Language) ? QStringLiteral(".") : QString());
        return day + u' ' + GetLangShortMonthName(date.month(), DateLanguageCode(Language)) + u' '
               + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    }
    case TDateLayout::YearMonthDay: {
        // With LastDay the day is replaced by the month's length: 2008-02-10 reads "2008-02-29".
        const int day = LastDay ? date.daysInMonth() : date.day();
        return QStringLiteral("%1-%2-%3")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'));
    }
    case TDateLayout::Other:
        break;
    }
    return FormatDate(date);
}

int TDateEditRules::MonthLength(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    // Year 0 passes every divisibility test, so a year not yet typed gives February 29 days.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : lengths[month - 1];
}

int TDateEditRules::ExpandYear(int year, int currentYear)
{
    if (year >= 100)
        return year;
    // Two-digit years fall in the hundred years from currentYear - 60. With 2024 the pivot is
    // 1964, so 70 gives 1970, while 30 first gives 1930, which is below the pivot and becomes
    // 2030.
    const int pivot = currentYear - 60;
    int expanded = year + (pivot / 100) * 100;
    if (expanded < pivot)
        expanded += 100;
    return expanded;
}

QDate TDateEditRules::TypedDate(const QString &text) const
{
    const TDateLayout layout = Layout();
    if (layout == TDateLayout::Other)
        return ReadDateText(text, EditFormat());
    // Each part is trimmed, so "8.8.07" and " 8. 8.2007" both give three numbers.
    const QStringList parts = text.split(layout == TDateLayout::DayMonthYear ? u'.' : u'-');
    if (parts.size() != 3)
        return {};
    const auto part = [&parts](int index) { return Number(parts[index].trimmed()); };
    const std::optional<int> day = part(layout == TDateLayout::DayMonthYear ? 0 : 2);
    const std::optional<int> month = part(1);
    const std::optional<int> year = part(layout == TDateLayout::DayMonthYear ? 2 : 0);
    if (!day || !month || !year)
        return {};
    const int fullYear = ExpandYear(*year, Clock::today().year());
    // Days up to 31 pass this check; QDate itself yields an invalid date for a day its month
    // lacks, such as 31 April.
    if (fullYear == 0 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return {};
    return QDate(fullYear, *month, *day);
}

QDate TDateEditRules::ReadableDate(const QString &text) const
{
    const bool dayFirst = DayFirstLanguage(Language);
    const qsizetype separator = text.indexOf(dayFirst ? u'.' : u' ');
    // At least one month character must remain between the separator and the last four characters,
    // which are always read as the year.
    if (separator < 1 || text.size() < separator + 6)
        return {};
    const std::optional<int> day = Number(text.left(separator));
    const std::optional<int> year = Number(text.right(4));
    // For "8. Aug 2007" the separator is at 1 and the middle is " Aug "; the leading space is
    // dropped and trimming leaves "Aug".
    QString monthText = text.mid(separator + 1, text.size() - separator - 1 - 4);
    if (dayFirst && monthText.startsWith(u' '))
        monthText.remove(0, 1);
    monthText = monthText.trimmed();
    std::optional<int> month = Number(monthText);
    // A month given as a number is taken as it is; otherwise the language's short month names are
    // compared exactly, January first.
    for (int m = 1; !month && m <= 12; ++m)
        if (monthText == GetLangShortMonthName(m, DateLanguageCode(Language)))
            month = m;
    if (!day || !month || !year)
        return {};
    // The year is used as written, with no two-digit expansion.
    return QDate(*year, *month, *day);
}

QDate TDateEditRules::GetDate(const QString &text) const
{
    switch (Layout()) {
    case TDateLayout::DayMonthYear: {
        if (IsEmptyText(text))
            return DefaultDate();
        QDate date = TypedDate(text);
        if (!date.isValid())
            date = ReadableDate(text);
        // A text neither typed nor readable falls back to DefaultDate instead of staying invalid.
        return date.isValid() ? date : DefaultDate();
    }
    case TDateLayout::YearMonthDay:
        if (IsEmptyText(text))
            return DefaultDate();
        // Unlike the other layouts, an unreadable year-month-day text yields an invalid date, not
        // the default.
        return TypedDate(text);
    case TDateLayout::Other:
        break;
    }
    const QDate date = TypedDate(text);
    return date.isValid() ? date : DefaultDate();
}

bool TDateEditRules::IsAcceptedText(const QString &text) const
{
    // EmptyMaskText is empty for other layouts, so there an empty field is accepted as well.
    return text == EmptyMaskText() || IsEmptyText(text) || TypedDate(text).isValid();
}

QString TDateEditRules::CompletedText(const QString &text) const
{
    // Only an invalid year-month-day text of at least seven characters is completed; anything else
    // is returned unchanged.
    if (Layout() != TDateLayout::YearMonthDay || TypedDate(text).isValid() || text.size() < 7)
        return text;
    const std::optional<int> year = Number(text.left(4));
    const std::optional<int> month = Number(text.mid(5, 2));
    if (!year || !month || *month < 1 || *month > 12)
        return text;
    const std::optional<int> day = Number(text.mid(8, 2).trimmed());
    // For "2008-02-__" the day part "__" is no number, so the day becomes MonthLength(2008, 2) =
    // 29.
    const int shownDay = day ? *day : MonthLength(*year, *month);
    return QStringLiteral("%1-%2-%3")
        .arg(*year, 4, 10, QLatin1Char('0'))
        .arg(*month, 2, 10, QLatin1Char('0'))
        .arg(shownDay, 2, 10, QLatin1Char('0'));
}

// --- typing ----------------------------------------------------------------

int TDateEditRules::FieldValue(const QString &text, QChar letter) const
{
    const QString format = EditFormat();
    QString digits;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != letter)
            continue;
        // A blank or missing position makes the whole field 0: a day "3_" reads 0.
        if (i >= text.size() || !IsDigit(text[i]))
            return 0;
        digits += text[i];
    }
    return Number(digits).value_or(0);
}

QString TDateEditRules::WithField(const QString &text, QChar letter, int value) const
{
    const QString format = EditFormat();
    const int width = int(format.count(letter));
    const QString digits = QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    QString result = text;
    int next = 0;
    for (qsizetype i = 0; i < format.size() && i < result.size(); ++i)
        if (format[i] == letter)
            result[i] = digits[next++];
    return result;
}

QString TDateEditRules::WithFieldBlank(const QString &text, QChar letter) const
{
    const QString format = EditFormat();
    QString result = text;
    for (qsizetype i = 0; i < format.size() && i < result.size(); ++i)
        if (format[i] == letter)
            result[i] = kBlank;
    return result;
}

bool TDateEditRules::AcceptsDigit(const QString &text, int pos, QChar digit) const
{
    const QString format = EditFormat();
    if (pos < 0 || pos >= format.size() || !IsDigit(digit))
        return true;
    const QChar letter = format[pos];
    const bool first = pos == 0 || format[pos - 1] != letter;
    const QChar before = pos > 0 && pos - 1 < text.size() ? text[pos - 1] : kBlank;
    // A zero or blank first digit only forbids a second 0, so "00" never forms as a day or month.
    const bool blankBefore = before == kBlank || before == u' ' || before == u'0';
    // Day: first digit 0 to 3; after 1 or 2 any digit; after 3 only 0 or 1, so "35" is refused;
    // after any other digit nothing.
    if (letter == u'D')
        return first ? digit <= u'3'
                     : blankBefore ? digit >= u'1'
                       : before == u'1' || before == u'2' ? true
                       : before == u'3' ? digit <= u'1'
                                        : false;
    // Month: first digit 0 or 1; after 1 only 0 to 2, so "13" is refused.
    if (letter == u'M')
        return first ? digit <= u'1' : blankBefore ? digit >= u'1' : before == u'1' ? digit <= u'2' : false;
    return true;
}

QString TDateEditRules::FixedAfterDigit(const QString &text, int pos) const
{
    const QString format = EditFormat();
    if (pos < 0 || pos >= format.size())
        return text;
    const QChar letter = format[pos];
    const bool first = pos == 0 || format[pos - 1] != letter;
    QString result = text;
    const auto day = [&] { return FieldValue(result, u'D'); };
    const auto month = [&] { return FieldValue(result, u'M'); };
    const auto tooLong = [&] {
        const int m = month();
        // A year not typed yet reads 0, which MonthLength treats as a leap year, so 29 February
        // survives until the year is known.
        return m >= 1 && m <= 12 && day() > MonthLength(FieldValue(result, u'Y'), m);
    };
    if (letter == u'D') {
        // Typing 3 over a day that held 5 would read 35, so the stale second digit is blanked.
        if (first && day() >= 32 && day() <= 39 && pos + 1 < result.size())
            result[pos + 1] = kBlank;
        if (tooLong())
            result = WithFieldBlank(result, u'M');
    } else if (letter == u'M') {
        if (first && month() >= 13 && month() <= 19 && pos + 1 < result.size())
            result[pos + 1] = kBlank;
        if (tooLong())
            result = WithField(result, u'D', MonthLength(FieldValue(result, u'Y'), month()));
    } else if (letter == u'Y' && tooLong()) {
        // A year that makes 29 February fall in a common year sets the day to 28.
        result = WithField(result, u'D', MonthLength(FieldValue(result, u'Y'), month()));
    }
    return result;
}
