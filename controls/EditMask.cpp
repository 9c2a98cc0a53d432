/*
 * Parses an edit mask of the form pattern;fields into one position for each character displayed,
 * where each position is either literal or input and carries a case mode. It then converts between
 * stored values and window text. The constructor splits off the fields before parsing the pattern,
 * because parsing reads m_pattern. Accept filters each typed character, and the Next and Previous
 * functions step over literals. FormatValue and PadValue build the window text, RemoveFormat and
 * ValueText read it back, and FindBlank looks for required positions still unfilled.
 */
#include "EditMask.h"

namespace {

constexpr QChar kFieldSeparator = QLatin1Char(';');
constexpr QChar kLiteralDirective = QLatin1Char('\\');

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isInputChar(QChar c)
{
    return QStringLiteral("09#LlAaCc").contains(c);
}

bool isRequired(QChar patternChar)
{
    return QStringLiteral("0ACL").contains(patternChar);
}

} // namespace

TEditMask::TEditMask(const QString &maskText, QChar timeSeparator)
    : m_maskText(maskText)
{
    parseFields(maskText);
    parsePattern(m_pattern, timeSeparator);
}

// The field part is only recognised at the very end of a longer mask, so that
// a ';' inside a pattern stays a literal.
void TEditMask::parseFields(const QString &maskText)
{
    const qsizetype length = maskText.size();
    qsizetype separator = -1;
    if (length > 3) {
        // Only the last four characters are searched. For "00:00;1;_" the search covers indexes 5
        // to 8 and finds ';' at 5, which gives the pattern "00:00" and the fields "1;_".
        for (qsizetype i = length - 4; i < length; ++i) {
            // A ';' preceded by '\' is a literal and does not separate fields.
            if (maskText.at(i) == kFieldSeparator && (i == 0 || maskText.at(i - 1) != kLiteralDirective)) {
                separator = i;
                break;
            }
        }
    }
    if (separator < 0) {
        m_pattern = maskText;
        return;
    }
    m_pattern = maskText.left(separator);
    const QString fields = maskText.mid(separator + 1);
    // Only a first field of "0" turns off saving literals; an empty first field keeps it on.
    m_saveLiterals = !(fields.size() > 0 && fields.at(0) == QLatin1Char('0'));
    const qsizetype second = fields.indexOf(kFieldSeparator);
    // The blank character is the mask's last character, and it is taken only when something
    // follows the second ';'. In "1;_" that is '_'.
    if (second >= 0 && second + 1 < fields.size())
        m_blank = maskText.back();
}

void TEditMask::parsePattern(const QString &pattern, QChar timeSeparator)
{
    TCase caseMode = TCase::None;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == kLiteralDirective) {
            // A '\' at the very end of the pattern adds no position at all.
            if (i + 1 < pattern.size())
                m_positions.append({true, pattern.at(++i), caseMode});
        } else if (c == QLatin1Char('>')) {
            caseMode = TCase::Upper;
        } else if (c == QLatin1Char('<')) {
            // The pair "<>" switches case conversion off, and both of its characters are consumed.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('>')) {
                caseMode = TCase::None;
                ++i;
            } else {
                caseMode = TCase::Lower;
            }
        } else if (c == QLatin1Char('!')) {
            // '!' adds no position; it only makes values fill the mask from the right.
            m_rightAligned = true;
        } else if (isInputChar(c)) {
            m_positions.append({false, c, caseMode});
        } else if (c == QLatin1Char(':')) {
            // ':' becomes a literal holding the time separator passed to the constructor.
            m_positions.append({true, timeSeparator, caseMode});
        } else {
            // Any other character, such as '/', '-' or '(', is shown as it stands.
            m_positions.append({true, c, caseMode});
        }
    }
}

bool TEditMask::IsLiteral(int pos) const
{
    return pos >= 0 && pos < PositionCount() && m_positions.at(pos).literal;
}

QChar TEditMask::LiteralAt(int pos) const
{
    return IsLiteral(pos) ? m_positions.at(pos).ch : QChar();
}

QChar TEditMask::PatternCharAt(int pos) const
{
    if (pos < 0 || pos >= PositionCount() || m_positions.at(pos).literal)
        return QChar();
    return m_positions.at(pos).ch;
}

QChar TEditMask::Accept(int pos, QChar c) const
{
    const QChar pattern = PatternCharAt(pos);
    bool letterPosition = false;
    switch (pattern.unicode()) {
    case '0':
    case '9':
        return isAsciiDigit(c) ? c : QChar();
    case '#':
        // '#' accepts a digit, a space, '+' or '-'.
        return isAsciiDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-')
                   ? c
                   : QChar();
    case 'L':
    case 'l':
        if (!c.isLetter())
            return QChar();
        letterPosition = true;
        break;
    case 'A':
    case 'a':
        if (!c.isLetter() && !c.isDigit())
            return QChar();
        letterPosition = true;
        break;
    case 'C':
    case 'c':
        // 'C' and 'c' accept any character that is not null.
        if (c.isNull())
            return QChar();
        letterPosition = true;
        break;
    // Literal positions, positions out of range and unknown pattern characters all refuse the
    // character by returning a null QChar.
    default:
        return QChar();
    }
    // Case mode changes only letters typed at letter-type positions. Digits and the '#' positions
    // return the character unchanged.
    if (letterPosition && c.isLetter()) {
        switch (m_positions.at(pos).caseMode) {
        case TCase::Upper:
            return c.toUpper();
        case TCase::Lower:
            return c.toLower();
        case TCase::None:
            break;
        }
    }
    return c;
}

int TEditMask::NextInputPosition(int pos) const
{
    for (int i = qMax(pos, 0); i < PositionCount(); ++i) {
        if (!m_positions.at(i).literal)
            return i;
    }
    // When no input position follows, the result is one past the end, while PreviousInputPosition
    // and NextLiteralPosition answer -1 in that case.
    return PositionCount();
}

int TEditMask::PreviousInputPosition(int pos) const
{
    // The search begins just before `pos`, after clamping it to the end, so it never returns `pos`
    // itself.
    for (int i = qMin(pos, PositionCount()) - 1; i >= 0; --i) {
        if (!m_positions.at(i).literal)
            return i;
    }
    return -1;
}

int TEditMask::NextLiteralPosition(int pos) const
{
    for (int i = qMax(pos, 0); i < PositionCount(); ++i) {
        if (m_positions.at(i).literal)
            return i;
    }
    return -1;
}

QString TEditMask::FormatValue(const QString &value, QChar blank) const
{
    // For mask "99-99" with value "123" and blank '_', left alignment gives "12-3_", while right
    // alignment fills from the end and gives "_1-23".
    QString text(PositionCount(), blank);
    if (m_rightAligned) {
        qsizetype next = value.size() - 1;
        for (int i = PositionCount() - 1; i >= 0; --i) {
            if (m_positions.at(i).literal)
                text[i] = m_positions.at(i).ch;
            else if (next >= 0)
                text[i] = value.at(next--);
        }
    } else {
        qsizetype next = 0;
        for (int i = 0; i < PositionCount(); ++i) {
            if (m_positions.at(i).literal)
                text[i] = m_positions.at(i).ch;
            else if (next < value.size())
                text[i] = value.at(next++);
        }
    }
    return text;
}

int TEditMask::inputCountBetween(int from, int to) const
{
    int count = 0;
    // Counts the input positions in the half-open range [from, to).
    for (int i = from; i < to; ++i) {
        if (!m_positions.at(i).literal)
            ++count;
    }
    return count;
}

QString TEditMask::PadValue(const QString &value) const
{
    const auto fit = [this](const QString &piece, int count) {
        // Over-long pieces keep their right end when right-aligned and their left end otherwise;
        // short pieces are padded with m_blank on the opposite side.
        if (piece.size() >= count)
            return m_rightAligned ? piece.right(count) : piece.left(count);
        const QString padding(count - piece.size(), m_blank);
        return m_rightAligned ? padding + piece : piece + padding;
    };

    QString text;
    qsizetype from = 0;
    int groupStart = 0;
    // Each literal closes a group of input positions. The value is split at the next occurrence of
    // that literal's character, and the piece is fitted to the group's size. For "99/99", the
    // value "1/23" gives "1_" + "/" + "23", that is "1_/23".
    for (int i = 0; i <= PositionCount(); ++i) {
        const bool atEnd = i == PositionCount();
        if (!atEnd && !m_positions.at(i).literal)
            continue;
        const int count = inputCountBetween(groupStart, i);
        QString piece;
        if (atEnd) {
            piece = value.mid(from);
        } else {
            const qsizetype found = value.indexOf(m_positions.at(i).ch, from);
            if (found >= 0) {
                piece = value.mid(from, found - from);
                from = found + 1;
            } else {
                piece = value.mid(from);
                from = value.size();
            }
        }
        text += fit(piece, count);
        if (!atEnd)
            text += m_positions.at(i).ch;
        groupStart = i + 1;
    }
    // The text is as long as PositionCount, because each group adds its count plus one literal.
    // Spaces at input positions, including spaces from the value, become the blank character.
    for (int i = 0; i < PositionCount(); ++i) {
        if (!m_positions.at(i).literal && text.at(i) == QLatin1Char(' '))
            text[i] = m_blank;
    }
    return text;
}

QString TEditMask::RemoveFormat(const QString &windowText) const
{
    QString value;
    value.reserve(windowText.size());
    for (qsizetype i = 0; i < windowText.size(); ++i) {
        if (!IsLiteral(static_cast<int>(i)))
            value += windowText.at(i);
    }
    // Blanks are trimmed only on the side the value is padded from: leading ones when
    // right-aligned, trailing ones otherwise. For example, "12-3_" becomes "123_" and then "123".
    if (m_rightAligned) {
        qsizetype start = 0;
        while (start < value.size() && value.at(start) == m_blank)
            ++start;
        value.remove(0, start);
    } else {
        qsizetype end = value.size();
        while (end > 0 && value.at(end - 1) == m_blank)
            --end;
        value.truncate(end);
    }
    // Blanks left inside the value become spaces.
    value.replace(m_blank, QLatin1Char(' '));
    return value;
}

QString TEditMask::ValueText(const QString &windowText) const
{
    const QString value = RemoveFormat(windowText);
    // When literals are saved, the value is laid back into the mask with spaces as blanks, so the
    // literals become part of the stored value.
    return m_saveLiterals ? FormatValue(value, QLatin1Char(' ')) : value;
}

QString TEditMask::WindowTextFor(const QString &value) const
{
    // A saved value contains the literals, so PadValue splits it at them; otherwise FormatValue
    // places the characters into the input positions in order.
    return m_saveLiterals ? PadValue(value) : FormatValue(value);
}

bool TEditMask::FindBlank(const QString &text, int &pos) const
{
    for (int i = 0; i < PositionCount(); ++i) {
        const TPosition &position = m_positions.at(i);
        if (position.literal || !isRequired(position.ch))
            continue;
        // Positions beyond the end of `text` count as blank.
        const QChar c = i < text.size() ? text.at(i) : m_blank;
        // A space fills a 'C' position but leaves a '0', 'A' or 'L' position empty. On the first
        // empty one found, `pos` is set and false is returned.
        if (c == m_blank || (c == QLatin1Char(' ') && position.ch != QLatin1Char('C'))) {
            pos = i;
            return false;
        }
    }
    return true;
}
