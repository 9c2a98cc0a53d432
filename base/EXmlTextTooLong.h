#pragma once

#include "Exceptions.h"

#include <QString>

// The longest text, in UTF-8 bytes, that one element of our XML files may
// hold. libxml2 refuses a text node of 10,000,000 bytes or more and reports
// that as a lack of memory; reading such a file would need XML_PARSE_HUGE,
// which lifts its other guards too. So every road in (a file written, an
// import, a batch opened) refuses a longer text, well below that limit, and
// what is written always opens.
constexpr qsizetype XmlTextLimit = 1000000;

// Whether `text` fits in one element (XmlTextLimit bytes of UTF-8).
bool XmlTextFits(const QString &text);

// A text longer than XmlTextLimit: the message names the element and, when
// known, the line of the file in which its text begins.
class EXmlTextTooLong : public Exception
{
public:
    // `line` is -1 when unknown (a document being written).
    EXmlTextTooLong(const QString &elementName, int line);

    const QString &ElementName() const { return m_elementName; }
    int Line() const { return m_line; }

    // "Value of <element> is too long (more than <limit> bytes).", translated.
    static QString MessageWithoutLine(const QString &elementName);

private:
    QString m_elementName;
    int m_line;
};
