#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// The fields of one delimited line of a CSV file, read and written with a
// delimiter and a quote character.
class TCSVStringList : public QStringList
{
public:
    TCSVStringList() = default;
    TCSVStringList(QChar delimiter, QChar quoteChar) : Delimiter(delimiter), QuoteChar(quoteChar) {}

    // The fields joined by the delimiter. A field that holds a character of
    // code 0 to 32, the quote character or the delimiter is quoted, inner
    // quote characters doubled; a single empty field gives two quote
    // characters, so that the line does not read back as no field at all.
    QString DelimitedText() const;

    // Replaces the fields with those of `line`. Blanks belong to unquoted
    // fields; other control characters around fields are skipped; a doubled
    // quote character inside a quoted field stands for one; a delimiter at
    // the end gives a last empty field. A NUL character ends the line.
    void SetDelimitedText(QStringView line);

    QChar Delimiter = u';';
    QChar QuoteChar = u'"';

private:
    bool NeedsQuotes(const QString &field) const;
    QString Quoted(const QString &field) const;
    QString ExtractQuoted(QStringView line, qsizetype &at) const;
};
