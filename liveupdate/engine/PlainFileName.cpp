#include "PlainFileName.h"

bool IsPlainFileName(const QString &name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
           && name != QLatin1String(".") && name != QLatin1String("..");
}

bool IsPlainItemId(const QString &id)
{
    return !id.isEmpty() && IsPlainFileName(id);
}
