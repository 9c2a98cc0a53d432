#include "RegionalSettings.h"

#include <clocale>
#include <cstring>
#include <cwchar>

#include <langinfo.h>
#include <locale.h>

namespace {

TRegionalSettings &inForce()
{
    static TRegionalSettings settings;
    return settings;
}

// The locale name the C library takes for numbers: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty, else "C".
QByteArray numericLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value;
    }
    return QByteArrayLiteral("C");
}

bool isCLocale(const QByteArray &name)
{
    return name == "C" || name == "POSIX" || name.startsWith("C.");
}

// The first character of a locale's text in its own encoding (the French
// thousands separator is a narrow no-break space, three bytes in UTF-8); a
// null character for an empty text or one that does not decode.
QChar firstCharacter(const char *text, locale_t locale)
{
    if (!text || !*text)
        return QChar();
    const locale_t previous = uselocale(locale);
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text, std::strlen(text), &state);
    uselocale(previous);
    if (length == 0 || length == std::size_t(-1) || length == std::size_t(-2) || character > 0xFFFF)
        return QChar();
    return QChar(char16_t(character));
}

} // namespace

const TRegionalSettings &TRegionalSettings::Current()
{
    return inForce();
}

void TRegionalSettings::SetCurrent(const TRegionalSettings &settings)
{
    inForce() = settings;
}

void TRegionalSettings::ResetToDefaults()
{
    inForce() = TRegionalSettings();
}

TRegionalSettings TRegionalSettings::FromUserLocale()
{
    const QByteArray name = numericLocaleName();
    if (isCLocale(name))
        return TRegionalSettings();
    return FromLocale(name).value_or(TRegionalSettings());
}

std::optional<TRegionalSettings> TRegionalSettings::FromLocale(const QByteArray &name)
{
    if (isCLocale(name))
        return TRegionalSettings();
    // The character type of the same locale decodes its number texts.
    const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.constData(), locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return std::nullopt;
    TRegionalSettings settings;
    const QChar decimal = firstCharacter(nl_langinfo_l(RADIXCHAR, locale), locale);
    if (!decimal.isNull())
        settings.DecimalSeparator = decimal;
    settings.ThousandSeparator = firstCharacter(nl_langinfo_l(THOUSEP, locale), locale);
    freelocale(locale);
    return settings;
}
