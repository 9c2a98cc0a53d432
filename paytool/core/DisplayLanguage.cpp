/*
 * Chooses a record's text for the display language, falling back to a marked English text.
 */
#include "DisplayLanguage.h"

namespace DisplayLanguage {

QString Pick(int language, const QString &english, const QString &german, const QString &french)
{
    const QString &picked = language == German ? german : language == French ? french : english;
    // When the English text is empty too, the empty pick is returned unmarked.
    if (!picked.isEmpty() || english.isEmpty())
        return picked;
    if (english.contains(u' '))
        return QString(english).replace(u' ', u'_');
    return QLatin1Char('_') + english;
}

} // namespace DisplayLanguage
