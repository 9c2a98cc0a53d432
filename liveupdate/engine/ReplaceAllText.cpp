/*
 * Replaces on a copy through QString::replace, so `source` is left as it was; an empty pattern
 * returns before that call.
 */
#include "ReplaceAllText.h"

QString ReplaceAllText(const QString &source, const QString &pattern, const QString &replacement)
{
    if (pattern.isEmpty())
        return source;
    QString result = source;
    return result.replace(pattern, replacement, Qt::CaseSensitive);
}
