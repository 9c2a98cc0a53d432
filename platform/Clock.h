#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "now" and "today" for both programs. Tests pin it to a
// fixed moment; everything that stamps or compares dates asks here.
namespace Clock {

QDateTime now();
QDate today();

// Pins the clock to `moment` until reset() is called.
void setFixed(const QDateTime &moment);
void reset();

} // namespace Clock
