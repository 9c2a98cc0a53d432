/*
 * Holds the widget-free text rules of the typed edit, read from the public fields the widget
 * copies in. FilterKey sends integer and float keys to filterNumberKey; the float branch predicts
 * the resulting text with PredictText and judges it with IsValidText. GetValue removes blanks,
 * reads the number as a paste is read or through normalizeDecimal, parses it with ReadDecimal and
 * clamps it. ReformatText writes that value in fixed notation with DecimalPlaces decimals.
 */
#include "EditTypeRules.h"

#include "PastedNumber.h"
#include "StrictInteger.h"

#include <charconv>
#include <string>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetterOrDigit(QChar c)
{
    return c.isLetter() || c.isDigit();
}

// Copy, Backspace, Enter, paste, cut and undo: the keys every filter lets
// through.
bool isControlKey(QChar c)
{
    return c == EditKeys::Copy || c == EditKeys::Backspace || c == EditKeys::Enter || c == EditKeys::Paste
           || c == EditKeys::Cut || c == EditKeys::Undo;
}

// Keys that act on the clipboard or undo, which the float filter does not
// judge by the text they would leave.
bool isClipboardKey(QChar c)
{
    return c == EditKeys::Copy || c == EditKeys::Paste || c == EditKeys::Cut || c == EditKeys::Undo;
}

// The search starts at index 1, so only a leading minus is allowed: "-12" passes, "1-2" does not.
bool hasInnerMinus(const QString &s)
{
    return s.indexOf(QLatin1Char('-'), 1) >= 0;
}

QString withoutSelection(const TEditState &state)
{
    QString text = state.text;
    text.remove(state.selStart, state.selLength);
    return text;
}

} // namespace

// A float length counts the separator, e.g. 5 integer and 2 decimal places give 8; with either set
// to 0 only IntegerPlaces counts.
int TEditTypeRules::MaxLengthForType(int current) const
{
    switch (EditType) {
    case TEditTypes::etInteger:
        return IntegerPlaces;
    case TEditTypes::etFloat:
        return IntegerPlaces > 0 && DecimalPlaces > 0 ? IntegerPlaces + DecimalPlaces + 1 : IntegerPlaces;
    default:
        return current;
    }
}

// The selection is clamped to the text first, so a stale caret past the end cannot make remove or
// insert go out of range.
QString TEditTypeRules::PredictText(const TEditState &state, const QString &s) const
{
    QString text = state.text;
    const int selStart = qBound(0, state.selStart, static_cast<int>(text.size()));
    const int selLength = qBound(0, state.selLength, static_cast<int>(text.size()) - selStart);

    if (s == EditKeys::Backspace) {
        if (selLength > 0)
            text.remove(selStart, selLength);
        else if (selStart > 0)
            text.remove(selStart - 1, 1);
        return text;
    }
    if (s == EditKeys::DeleteMark) {
        text.remove(selStart, selLength > 0 ? selLength : 1);
        return text;
    }
    // Typed or pasted text replaces the selection and is cut to the room MaxLength leaves, e.g.
    // "1234" with MaxLength 5 and "678" typed at the end gives "12346"; the last truncate catches
    // text that was already too long.
    text.remove(selStart, selLength);
    QString inserted = s;
    if (MaxLength > 0)
        inserted.truncate(qMax(0, MaxLength - static_cast<int>(text.size())));
    text.insert(selStart, inserted);
    if (MaxLength > 0)
        text.truncate(MaxLength);
    return text;
}

// A ',' wins when both marks occur: "1.234,5" under '.' becomes "1.234.5", which ReadDecimal then
// rejects for its second separator.
QString TEditTypeRules::normalizeDecimal(const QString &s) const
{
    QChar separator = DecimalSeparator;
    if (s.contains(QLatin1Char(',')))
        separator = QLatin1Char(',');
    else if (s.contains(QLatin1Char('.')))
        separator = QLatin1Char('.');
    QString normalized = s;
    normalized.replace(separator, DecimalSeparator);
    return normalized;
}

// The sign is counted as an integer place: "-12.5" has length 3.
int TEditTypeRules::integerLength(const QString &s) const
{
    const qsizetype separator = s.indexOf(DecimalSeparator);
    return static_cast<int>(separator < 0 ? s.size() : separator);
}

bool TEditTypeRules::IntegerFits(const QString &s) const
{
    return IntegerPlaces == 0 || integerLength(s) <= IntegerPlaces;
}

// "12.345" has integer length 2, so 6 - 2 - 1 = 3 decimals, which fails under DecimalPlaces 2.
bool TEditTypeRules::DecimalsFit(const QString &s) const
{
    const int intLength = integerLength(s);
    const int decimals = intLength == s.size() ? 0 : static_cast<int>(s.size()) - intLength - 1;
    return decimals <= DecimalPlaces;
}

bool TEditTypeRules::isAllowedXmlNameChar(QChar c) const
{
    return isLetterOrDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(':')
           || c == QLatin1Char('_');
}

bool TEditTypeRules::IsValidText(const QString &s) const
{
    if (s.isEmpty())
        return true;
    switch (EditType) {
    case TEditTypes::etInteger:
        return ParseStrictInteger(s, IntegerBlanks::LeadingSpaces).has_value();
    case TEditTypes::etFloat: {
        // The lengths are judged on the text as the edit holds it, with its
        // own decimal separator.
        const QString normalized = normalizeDecimal(s);
        long double value = 0;
        // A lone "-" passes so a negative number can be typed from its sign; "12." also passes
        // because ReadDecimal completes a trailing separator.
        const bool number = ReadDecimal(normalized, DecimalSeparator, value) || s == QLatin1String("-");
        return number && IntegerFits(normalized) && DecimalsFit(normalized);
    }
    case TEditTypes::etXMLName:
        for (const QChar c : s) {
            if (!isAllowedXmlNameChar(c))
                return false;
        }
        return true;
    // With EnumerationChar empty, any non-empty text fails here, although FilterKey lets every key
    // through in that case.
    case TEditTypes::etEnumeration:
        for (const QChar c : s) {
            if (!EnumerationChar.contains(c))
                return false;
        }
        return true;
    case TEditTypes::etAlphaNumeric:
        for (const QChar c : s) {
            if (!isLetterOrDigit(c) && !EnumerationChar.contains(c) && !isControlKey(c) && c != QLatin1Char(' '))
                return false;
        }
        return true;
    case TEditTypes::etString:
    case TEditTypes::etMasked:
        return true;
    }
    return true;
}

TKeyFilterOutcome TEditTypeRules::filterNumberKey(const TEditState &state, QChar key) const
{
    TKeyFilterOutcome outcome{key, false, state};
    // Esc resets the text to "0" with the caret after it; since Esc is not a digit, minus or
    // allowed control key, the key itself goes on as Refused.
    if (key == EditKeys::Escape) {
        outcome.state = TEditState{QStringLiteral("0"), 1, 0};
        outcome.textChanged = true;
    }
    const TEditState &current = outcome.state;

    if (EditType == TEditTypes::etInteger) {
        const bool digit = isAsciiDigit(key);
        const bool minus = key == QLatin1Char('-');
        if (!digit && !minus) {
            if (!isControlKey(key))
                outcome.key = EditKeys::Refused;
            return outcome;
        }
        // The selection goes only when the key goes in; a refused key leaves
        // the text as it was.
        QString remaining = withoutSelection(current);
        int caret = current.selStart;
        // A typed digit replaces a lone "0" or the whole one-character field, e.g. "0" plus '5'
        // leaves "" and the key then inserts "5".
        if (digit && (remaining == QLatin1String("0") || MaxLength == 1)) {
            remaining.clear();
            caret = 0;
        }
        QString result = remaining;
        result.insert(caret, key);
        // The key is inserted only into a copy to test its place; the real insertion happens when
        // the key goes on.
        if (hasInnerMinus(result)) {
            outcome.key = EditKeys::Refused;
            return outcome;
        }
        // The cleared selection or removed "0" is handed back as a new state, so the caller sets
        // it before the key arrives at `caret`.
        if (remaining != current.text) {
            outcome.state = TEditState{remaining, caret, 0};
            outcome.textChanged = true;
        }
        return outcome;
    }

    const bool allowed = isControlKey(key) || key == QLatin1Char(',') || key == QLatin1Char('-')
                         || key == QLatin1Char('.') || isAsciiDigit(key);
    if (!allowed) {
        outcome.key = EditKeys::Refused;
        return outcome;
    }
    // Clipboard and undo keys go on unjudged, since the text they leave is not known here.
    if (isClipboardKey(key))
        return outcome;
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        outcome.key = DecimalSeparator;
    // Backspace is judged too: PredictText turns it into a deletion whose result must still be a
    // valid number.
    const QString predicted = PredictText(current, QString(outcome.key));
    if (!IsValidText(predicted) || (outcome.key == QLatin1Char('-') && hasInnerMinus(predicted)))
        outcome.key = EditKeys::Refused;
    return outcome;
}

TKeyFilterOutcome TEditTypeRules::FilterKey(const TEditState &state, QChar key) const
{
    TKeyFilterOutcome outcome{key, false, state};
    switch (EditType) {
    case TEditTypes::etInteger:
    case TEditTypes::etFloat:
        outcome = filterNumberKey(state, key);
        break;
    case TEditTypes::etXMLName:
        if (!isAllowedXmlNameChar(key) && !isControlKey(key))
            outcome.key = QChar();
        break;
    case TEditTypes::etEnumeration:
        // An empty or all-blank EnumerationChar puts no limit on keys.
        if (!EnumerationChar.trimmed().isEmpty() && !EnumerationChar.contains(key) && !isControlKey(key))
            outcome.key = QChar();
        break;
    case TEditTypes::etAlphaNumeric:
        if (!isLetterOrDigit(key) && !isControlKey(key) && key != QLatin1Char(' ')
            && !EnumerationChar.contains(key))
            outcome.key = QChar();
        break;
    case TEditTypes::etString:
    case TEditTypes::etMasked:
        break;
    }
    // Enter never becomes part of a single-line text.
    if (outcome.key == EditKeys::Enter || outcome.key == EditKeys::LineFeed)
        outcome.key = QChar();
    return outcome;
}

std::optional<QString> TEditTypeRules::PasteText(const QString &clip) const
{
    if (EditType != TEditTypes::etFloat)
        return clip;
    return ReadPastedNumber(clip, DecimalSeparator, ThousandSeparator);
}

// Builds an ASCII copy for std::from_chars, which takes no leading '+', so the sign is read here
// and applied after parsing.
bool TEditTypeRules::ReadDecimal(const QString &text, QChar decimalSeparator, long double &value)
{
    std::string plain;
    plain.reserve(text.size() + 2);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    bool digits = false;
    bool separator = false;
    // The leading '0' makes ".5" parse as "0.5"; it changes no value.
    plain += '0';
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            plain += static_cast<char>(c.unicode());
            digits = true;
        } else if (c == decimalSeparator && !separator) {
            plain += '.';
            separator = true;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    // "12." becomes "012.0", which from_chars reads in full.
    if (separator && plain.back() == '.')
        plain += '0';
    long double parsed = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    if (error != std::errc() || end != plain.data() + plain.size())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

// Limits apply only when they differ. With MinValue above MaxValue, a zero MaxValue leaves only
// the lower limit (Min 5, Max 0: 3 becomes 5), and a zero MinValue leaves only the upper one;
// other reversed pairs and equal limits leave the value as it is.
long double TEditTypeRules::clamp(long double value) const
{
    if (MinValue < MaxValue)
        return qBound(MinValue, value, MaxValue);
    if (MinValue > MaxValue) {
        if (MaxValue == 0)
            return value < MinValue ? MinValue : value;
        if (MinValue == 0)
            return value > MaxValue ? MaxValue : value;
    }
    return value;
}

long double TEditTypeRules::GetValue(const QString &text) const
{
    QString plain = text;
    plain.remove(QLatin1Char(' '));
    // A text that could be read two ways is read as typed keys would have
    // entered it: either separator stands for the edit's.
    const QString number = ReadPastedNumber(plain, DecimalSeparator, ThousandSeparator).value_or(normalizeDecimal(plain));
    long double value = 0;
    // Unreadable text counts as 0 before clamping, so it may come back as MinValue.
    if (!ReadDecimal(number, DecimalSeparator, value))
        value = 0;
    return clamp(value);
}

QString TEditTypeRules::ReformatText(const QString &text) const
{
    if (EditType != TEditTypes::etFloat || text.isEmpty())
        return text;
    // A negative DecimalPlaces is written as 0 decimals; e.g. 3.5 with 2 places gives "3.50", then
    // "3,50" under a ',' separator.
    const int decimals = qMax(DecimalPlaces, 0);
    // Room for the widest long double written without an exponent.
    std::string buffer(5000 + static_cast<std::size_t>(decimals), '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), GetValue(text),
                                      std::chars_format::fixed, decimals);
    QString formatted = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    formatted.replace(QLatin1Char('.'), DecimalSeparator);
    return formatted;
}
