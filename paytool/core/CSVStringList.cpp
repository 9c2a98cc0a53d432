#include "CSVStringList.h"

namespace {

bool isSkipped(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 31;
}

void skipControls(QStringView line, qsizetype &at)
{
    while (at < line.size() && isSkipped(line[at]))
        ++at;
}

} // namespace

bool TCSVStringList::NeedsQuotes(const QString &field) const
{
    for (const QChar c : field) {
        if (c.unicode() <= 32 || c == QuoteChar || c == Delimiter)
            return true;
    }
    return false;
}

QString TCSVStringList::Quoted(const QString &field) const
{
    QString quoted = field;
    quoted.replace(QuoteChar, QString(2, QuoteChar));
    return QuoteChar + quoted + QuoteChar;
}

QString TCSVStringList::DelimitedText() const
{
    if (size() == 1 && first().isEmpty())
        return QString(2, QuoteChar);
    QString line;
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            line += Delimiter;
        line += NeedsQuotes(at(i)) ? Quoted(at(i)) : at(i);
    }
    return line;
}

// Reads the quoted field that starts at `at`: up to the closing quote
// character, a doubled one standing for one; an unclosed field runs to the
// end of the line. `at` ends after the closing quote character.
QString TCSVStringList::ExtractQuoted(QStringView line, qsizetype &at) const
{
    QString field;
    ++at;
    while (at < line.size()) {
        const qsizetype close = line.indexOf(QuoteChar, at);
        if (close < 0) {
            field += line.sliced(at);
            at = line.size();
            break;
        }
        field += line.sliced(at, close - at);
        at = close + 1;
        if (at == line.size() || line[at] != QuoteChar)
            break;
        field += QuoteChar;
        ++at;
    }
    return field;
}

void TCSVStringList::SetDelimitedText(QStringView line)
{
    clear();
    // A NUL would stop every field at once and never be stepped over.
    const qsizetype nul = line.indexOf(QChar(u'\0'));
    if (nul >= 0)
        line = line.left(nul);

    qsizetype at = 0;
    skipControls(line, at);
    while (at < line.size()) {
        if (line[at] == QuoteChar) {
            append(ExtractQuoted(line, at));
        } else {
            const qsizetype start = at;
            while (at < line.size() && line[at] != Delimiter && line[at].unicode() >= 32)
                ++at;
            append(line.mid(start, at - start).toString());
        }
        skipControls(line, at);
        if (at < line.size() && line[at] == Delimiter) {
            if (at == line.size() - 1)
                append(QString());
            ++at;
            skipControls(line, at);
        }
    }
}
