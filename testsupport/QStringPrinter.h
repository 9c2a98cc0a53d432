#pragma once

#include <QString>

#include <ostream>

// QString values in GoogleTest failure messages as readable text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
