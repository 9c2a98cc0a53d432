/*
 * Refuses any name that could leave its folder when used as a path part, checking for control
 * characters first and then for separators and dot names.
 */
#include "PlainFileName.h"

#include <algorithm>

bool IsPlainFileName(const QString &name)
{
    // Code points below 0x20 count as control characters, so tabs and line breaks are refused too.
    const bool control = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20; });
    return !control && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
           && name != QLatin1String(".") && name != QLatin1String("..");
}

bool IsPlainItemId(const QString &id)
{
    return !id.isEmpty() && IsPlainFileName(id);
}
