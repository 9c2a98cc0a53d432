/*
 * Unpacks a DOS date-time. For example, 0x00210000 gives 1980-01-01 00:00:00; impossible fields
 * give an invalid QDateTime.
 */
#include "DosDateTime.h"

QDateTime DosDateTimeToDateTime(quint32 dosDateTime)
{
    const quint32 date = dosDateTime >> 16;
    const quint32 time = dosDateTime & 0xFFFF;
    const QDate day(int((date >> 9) & 0x7F) + 1980, int((date >> 5) & 0x0F), int(date & 0x1F));
    const QTime clock(int(time >> 11), int((time >> 5) & 0x3F), int(time & 0x1F) * 2);
    if (!day.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(day, clock);
}
