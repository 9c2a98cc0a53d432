#pragma once

#include <QChar>
#include <QList>
#include <QString>

// A parsed edit mask in the class library's syntax, e.g. "JQ99999999.9" or
// "999;0; ": the pattern, whether the value keeps the literals, and the blank
// shown in unfilled positions. Every position of the pattern (literal or
// input) is one character of the window text; directives take none.
//
// Pattern characters: '0' required digit, '9' optional digit, '#' optional
// digit, blank or sign, 'L'/'l' letter, 'A'/'a' letter or digit, 'C'/'c' any
// character (upper case: required); '\' makes the next character a literal;
// '>' upper case, '<' lower case, "<>" no conversion from there on; '!' aligns
// the value to the right; ':' is the time separator; any other character is a
// literal. Window positions below are 0-based indexes into the window text.
class TEditMask
{
public:
    TEditMask() = default;
    explicit TEditMask(const QString &maskText, QChar timeSeparator = QLatin1Char(':'));

    const QString &MaskText() const { return m_maskText; }
    bool IsEmpty() const { return m_maskText.isEmpty(); }
    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    bool SavesLiterals() const { return m_saveLiterals; }
    QChar Blank() const { return m_blank; }
    bool RightAligned() const { return m_rightAligned; }

    bool IsLiteral(int pos) const;
    // The character a literal position shows (the null character for an
    // input position or one outside the pattern).
    QChar LiteralAt(int pos) const;
    // The pattern character of an input position ('0', 'L', ...).
    QChar PatternCharAt(int pos) const;

    // `c` as the input position `pos` takes it (case conversion applied), or
    // the null character when the position refuses it.
    QChar Accept(int pos, QChar c) const;

    // The first input position at or after `pos`, PositionCount() when none.
    int NextInputPosition(int pos) const;
    // The last input position before `pos`, -1 when none.
    int PreviousInputPosition(int pos) const;
    // The first literal at or after `pos`, -1 when none.
    int NextLiteralPosition(int pos) const;

    // The window text for a bare value (literals inserted, unfilled
    // positions shown as `blank`).
    QString FormatValue(const QString &value, QChar blank) const;
    QString FormatValue(const QString &value) const { return FormatValue(value, m_blank); }
    // The window text for a value that already holds the literals: each
    // piece between the literals fitted to its input positions.
    QString PadValue(const QString &value) const;
    // The bare value of a window text: literals removed, blanks stripped at
    // the aligned end, inner blanks read as spaces.
    QString RemoveFormat(const QString &windowText) const;

    // The value the edit answers for a window text (its Text).
    QString ValueText(const QString &windowText) const;
    // The window text that setting `value` as Text gives.
    QString WindowTextFor(const QString &value) const;

    // False with `pos` set to the first required position of `text` that is
    // not filled; True when every required position holds a character.
    bool FindBlank(const QString &text, int &pos) const;

private:
    enum class TCase { None, Upper, Lower };

    struct TPosition
    {
        bool literal = false;
        QChar ch;            // the literal shown, or the pattern character
        TCase caseMode = TCase::None;
    };

    void parseFields(const QString &maskText);
    void parsePattern(const QString &pattern, QChar timeSeparator);
    int inputCountBetween(int from, int to) const;

    QString m_maskText;
    QList<TPosition> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
    bool m_rightAligned = false;
    QString m_pattern;
};
