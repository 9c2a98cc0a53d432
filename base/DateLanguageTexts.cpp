/*
 * Holds six fixed tables of month names, day heads, empty-date text and calendar hints, each keyed
 * by a language code, and answers every lookup from the row whose code matches. For month and day
 * names it otherwise falls back to the system locale. DateLanguageCode finds a code by the enum
 * value's position in the table array, so the enum order and the row order must agree up to ru;
 * sys lies past the last row and yields an empty code. TableEntry is the shared path for the three
 * name lookups: range check first, then the table, then the system fallback. EmptyDateText and
 * CalendarHintTexts look up by enum and fall back to an English layout or to no hints.
 */
#include "DateLanguageTexts.h"

#include <QLocale>

#include <array>
#include <functional>

namespace {

// One language's texts. Every array is read at the 1-based number minus one. Index 0 of days is
// Sunday, and hints run previous year, previous month, next month, next year.
struct TLanguageTexts
{
    // Compared case-sensitively as Latin-1 with the caller's code; it is also the text
    // DateLanguageCode returns.
    const char *code;
    std::array<const char16_t *, 12> shortMonths;
    std::array<const char16_t *, 12> longMonths;
    std::array<const char16_t *, 7> days;
    const char16_t *emptyDate;
    std::array<const char16_t *, 4> hints;
};

// The names as the date edits have always spelt them (some Spanish ones are
// abbreviations, and one long name is the English "November").
const std::array<TLanguageTexts, 6> &Languages()
{
    // A function-local static, so the rows are built once on the first call. Their order must
    // follow TDateLanguages, because DateLanguageCode indexes this array by the enum value.
    static const std::array<TLanguageTexts, 6> languages{{
        {"en",
         {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
          u"October", u"November", u"December"},
         {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
          u"October", u"November", u"December"},
         {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
         u"dd.mm.yyyy",
         {u"Previous Year", u"Previous Month", u"Next Month", u"Next Year"}},
        {"fr",
         {u"Janvier", u"Février", u"Mars", u"Avril", u"Mai", u"Juin", u"Juillet", u"Août", u"Septembre",
          u"Octobre", u"Novembre", u"Décembre"},
         {u"janvier", u"février", u"mars", u"avril", u"mai", u"juin", u"juillet", u"août", u"septembre",
          u"octobre", u"novembre", u"décembre"},
         {u"Dim", u"Lun", u"Mar", u"Mer", u"Jeu", u"Ven", u"Sam"},
         u"jj.mm.aaaa",
         {u"Précédent Année", u"Précédent Mois", u"Suivant Mois", u"Suivant Année"}},
        {"de",
         {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September",
          u"Oktober", u"November", u"Dezember"},
         {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September",
          u"Oktober", u"November", u"Dezember"},
         {u"So.", u"Mo.", u"Di.", u"Mi.", u"Do.", u"Fr.", u"Sa."},
         u"TT.MM.JJJJ",
         {u"Vorhergehendes Jahr", u"Vorhergehender Monat", u"Nächster Monat", u"Nächstes Jahr"}},
        {"es",
         {u"En", u"Feb", u"Mar", u"Abr", u"Mayo", u"Jun", u"Jul", u"Ag", u"Sep", u"Oct", u"Nov", u"Dic"},
         {u"Enero", u"Febrero", u"Marzo", u"Abril", u"Mayo", u"Junio", u"Julio", u"Agosto", u"Septiembre",
          u"Octubre", u"November", u"Diciembre"},
         {u"Dom", u"Lun", u"Mar", u"Mier", u"Jue", u"Vier", u"Sap"},
         u"dd.mm.aaaa",
         {u"Precedente Año", u"Precedente Mes", u"Siguiente Mes", u"Siguiente Año"}},
        {"ja",
         {u"１月", u"２月", u"３月", u"４月", u"５月", u"６月", u"７月", u"８月", u"９月", u"10月", u"11月", u"12月"},
         {u"１月", u"２月", u"３月", u"４月", u"５月", u"６月", u"７月", u"８月", u"９月", u"10月", u"11月", u"12月"},
         {u"(日)", u"(月)", u"(火)", u"(水)", u"(木)", u"(金)", u"(土)"},
         u"dd.mm.yyyy",
         {u"前年", u"前月", u"翌月", u"翌年"}},
        {"ru",
         {u"Январь", u"Февраль", u"Март", u"Апрель", u"Май", u"Июнь", u"Июль", u"Август", u"Сентябрь",
          u"Октябрь", u"Ноябрь", u"Декабрь"},
         {u"Январь", u"Февраль", u"Март", u"Апрель", u"Май", u"Июнь", u"Июль", u"Август", u"Сентябрь",
          u"Октябрь", u"Ноябрь", u"Декабрь"},
         {u"Вс", u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб"},
         u"дд.мм.гггг",
         {u"Предыдущий год", u"Предыдущий месяц", u"Следующий месяц", u"Следующий год"}},
    }};
    return languages;
}

// Linear search over the six rows. An empty code never matches, so sys and unknown codes both give
// nullptr, which every caller treats as "use the system or default text".
const TLanguageTexts *TextsOf(const QString &code)
{
    for (const TLanguageTexts &texts : Languages())
        if (!code.isEmpty() && code == QLatin1String(texts.code))
            return &texts;
    return nullptr;
}

} // namespace

// Example: fr is value 1 and gives "fr". sys is value 6, which is not below the table size of 6,
// so it gives an empty string.
QString DateLanguageCode(TDateLanguages language)
{
    const int index = static_cast<int>(language);
    return index < int(Languages().size()) ? QString::fromLatin1(Languages()[index].code) : QString();
}

// Entry `number` (1-based) of a language's table, or what `system` gives
// for the system's language; nothing for a number outside the table.
template <std::size_t N>
QString TableEntry(const QString &code, std::array<const char16_t *, N> TLanguageTexts::*table, int number,
                   const std::function<QString()> &system)
{
    // The range check comes before any lookup, so an out-of-range number gives an empty string
    // even on the system path. Month 13 or day 0 never reaches QLocale.
    if (number < 1 || number > int(N))
        return {};
    // The pointer to member picks the array, and number 3 reads index 2. For example, month 3 with
    // "de" gives "März".
    if (const TLanguageTexts *texts = TextsOf(code))
        return QString::fromUtf16((texts->*table)[number - 1]);
    // Called only when no row matched, so the locale is consulted only for sys or an unknown code.
    return system();
}

QString GetLangShortMonthName(int Month, const QString &Code)
{
    return TableEntry(Code, &TLanguageTexts::shortMonths, Month,
                      [Month] { return QLocale::system().monthName(Month, QLocale::ShortFormat); });
}

QString GetLangLongMonthName(int Month, const QString &Code)
{
    return TableEntry(Code, &TLanguageTexts::longMonths, Month,
                      [Month] { return QLocale::system().monthName(Month, QLocale::LongFormat); });
}

// Maps the Sunday-first numbering onto Qt's for the system fallback: Day 1 (Sunday) asks Qt for 7,
// and Day 4 (Wednesday) asks for 3.
QString GetLangDayName(int Day, const QString &Code)
{
    // Qt counts from Monday (1) to Sunday (7).
    return TableEntry(Code, &TLanguageTexts::days, Day,
                      [Day] { return QLocale::system().dayName(Day == 1 ? 7 : Day - 1, QLocale::ShortFormat); });
}

// The year is zero-padded to four digits. Month 8 of year 2007 in "en" gives "August, 2007", and
// year 7 would give "0007".
QString CalendarTitle(const QDate &date, const QString &Code)
{
    return GetLangLongMonthName(date.month(), Code) + QStringLiteral(", ")
           + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

// Only sys and out-of-range values miss the table, and they get the English layout text.
QString EmptyDateText(TDateLanguages language)
{
    if (const TLanguageTexts *texts = TextsOf(DateLanguageCode(language)))
        return QString::fromUtf16(texts->emptyDate);
    return QStringLiteral("dd.mm.yyyy");
}

// Four entries for each table language; an empty list when the code matches no row.
QStringList CalendarHintTexts(TDateLanguages language)
{
    QStringList hints;
    if (const TLanguageTexts *texts = TextsOf(DateLanguageCode(language)))
        for (const char16_t *hint : texts->hints)
            hints.append(QString::fromUtf16(hint));
    return hints;
}
