#pragma once

#include "CellLayout.h"

#include <QChar>
#include <QString>

#include <optional>

// The text of a single-line edit with its caret and selection (0-based).
struct TEditState
{
    QString text;
    int selStart = 0;
    int selLength = 0;
};

// The key characters the edit works with: control characters as the keyboard
// produces them (Ctrl+C is #3 and so on).
namespace EditKeys {
constexpr QChar Copy = QChar(3);
constexpr QChar DeleteMark = QChar(6);   // stands for the Delete key in PredictText
constexpr QChar Backspace = QChar(8);
constexpr QChar LineFeed = QChar(10);
constexpr QChar Enter = QChar(13);
constexpr QChar Refused = QChar(15);     // a refused key as OnKeyPress sees it
constexpr QChar Paste = QChar(22);
constexpr QChar Cut = QChar(24);
constexpr QChar Undo = QChar(26);
constexpr QChar Escape = QChar(27);
}

// What the key filter decided for one character key.
struct TKeyFilterOutcome
{
    // The key that goes on: the typed key (a decimal point already turned
    // into the edit's separator), EditKeys::Refused, or the null character
    // when the key is dropped without reaching OnKeyPress.
    QChar key;
    // The edit's text was set before the key goes on (Esc in a number edit,
    // a replaced "0" or a cleared selection); `state` holds it.
    bool textChanged = false;
    TEditState state;
};

// The text rules of the typed edit, free of widgets: what each edit type
// accepts, what a key, paste or deletion would leave, and the numeric value.
// The widget copies its properties in and asks.
class TEditTypeRules
{
public:
    TEditTypes EditType = TEditTypes::etString;
    int IntegerPlaces = 5;
    int DecimalPlaces = 2;
    long double MinValue = 0;
    long double MaxValue = 0;
    QString EnumerationChar;
    int MaxLength = 0;
    QChar DecimalSeparator = QLatin1Char('.');
    // The null character means none.
    QChar ThousandSeparator = QLatin1Char(',');

    // The MaxLength the type implies (`current` for the types without one).
    int MaxLengthForType(int current) const;

    // The text the edit would hold after `s` is typed or pasted over `state`;
    // #8 stands for Backspace and #6 for the Delete key.
    QString PredictText(const TEditState &state, const QString &s) const;
    bool IsValidText(const QString &s) const;
    bool IntegerFits(const QString &s) const;
    bool DecimalsFit(const QString &s) const;

    // The key filter for one character key (not used for masked edits).
    TKeyFilterOutcome FilterKey(const TEditState &state, QChar key) const;
    // The clipboard text as a paste enters it. A float edit reads a number
    // written under other regional settings (ReadPastedNumber): its grouping
    // goes and its decimal separator becomes the edit's own ("12.5" gives
    // "12,5" under ','); no value when it cannot be read unambiguously, and
    // the paste is refused.
    std::optional<QString> PasteText(const QString &clip) const;

    // The numeric value of `text`, read as a paste is (a '.' or ',' that
    // cannot group thousands is the decimal separator, never dropped), 0
    // when it is no number, clamped by the limits.
    long double GetValue(const QString &text) const;
    // The text of a float edit after leaving it ("%.*f" of the value), or
    // `text` itself for the other types and an empty float edit.
    QString ReformatText(const QString &text) const;

    // Plain decimal text: an optional sign, digits and at most one
    // `decimalSeparator`; no exponent, blanks or hexadecimal.
    static bool ReadDecimal(const QString &text, QChar decimalSeparator, long double &value);

private:
    // The text with its decimal separator (',' when it holds one, else '.')
    // replaced by the edit's.
    QString normalizeDecimal(const QString &s) const;
    int integerLength(const QString &s) const;
    long double clamp(long double value) const;
    bool isAllowedXmlNameChar(QChar c) const;
    TKeyFilterOutcome filterNumberKey(const TEditState &state, QChar key) const;
};
