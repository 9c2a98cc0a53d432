#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <gtest/gtest-printers.h>

#include <ostream>

// Readable Qt values in the messages of failed expectations: without these
// GoogleTest prints a QString or QByteArray as a container, element by
// element as bytes. The test programs' compiler options put this header in
// front of every test file (testsupport/CMakeLists.txt), so no test file can
// miss it; GoogleTest finds the functions by argument-dependent lookup.

namespace QtPrinters {

// `bytes` in double quotes; quotes, backslashes and control characters as C
// escapes, so that blanks and line breaks show. Bytes from 0x80 on stay as
// they are for UTF-8 text and become \xNN for raw bytes.
inline void PrintQuoted(const QByteArray &bytes, bool utf8, std::ostream *os)
{
    static const char hex[] = "0123456789abcdef";
    *os << '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            *os << '\\' << c;
        else if (c == '\n')
            *os << "\\n";
        else if (c == '\r')
            *os << "\\r";
        else if (c == '\t')
            *os << "\\t";
        else if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && !utf8))
            *os << "\\x" << hex[byte >> 4] << hex[byte & 0xf];
        else
            *os << c;
    }
    *os << '"';
}

} // namespace QtPrinters

inline void PrintTo(const QString &text, std::ostream *os)
{
    QtPrinters::PrintQuoted(text.toUtf8(), true, os);
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    QtPrinters::PrintQuoted(bytes, false, os);
}

inline void PrintTo(QChar c, std::ostream *os)
{
    *os << "U+" << QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper().toStdString() << ' ';
    PrintTo(QString(c), os);
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << '}';
}

// A C string compared with a Qt string is text too. GoogleTest prints a
// char pointer compared with anything but a std::string as an address.
namespace testing::internal {

template <typename QtString>
class QtFormatForComparison
{
public:
    static std::string Format(const char *value)
    {
        return value ? ::testing::PrintToString(QtString(value)) : std::string("NULL");
    }
};

template <>
class FormatForComparison<const char *, QString> : public QtFormatForComparison<QString>
{
};
template <>
class FormatForComparison<char *, QString> : public QtFormatForComparison<QString>
{
};
template <>
class FormatForComparison<const char *, QByteArray> : public QtFormatForComparison<QByteArray>
{
};
template <>
class FormatForComparison<char *, QByteArray> : public QtFormatForComparison<QByteArray>
{
};

} // namespace testing::internal
