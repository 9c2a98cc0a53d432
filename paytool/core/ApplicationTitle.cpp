#include "ApplicationTitle.h"

QString ApplicationTitle()
{
    return QStringLiteral("Ostrand Online Brenvik Tool");
}
