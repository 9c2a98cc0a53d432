/*
 * Tests TEditTypeRules, the per-type rules of a typed edit. These cover the maximum length for
 * each type, the text a key or paste would leave, whether a text is valid, and how a key is
 * filtered: passed, refused or dropped. They also cover how pasted numbers take the edit's
 * separators, the numeric value read from a text, and how float text is reformatted and limited.
 * rulesFor builds the rules the way an edit would set them up, and afterKey applies a filtered key
 * the way the edit's own key handling does.
 */
#include "EditTypeRules.h"

#include <gtest/gtest.h>

namespace {

using T = TEditTypes;

TEditTypeRules rulesFor(TEditTypes type, QChar decimalSeparator = QLatin1Char('.'))
{
    TEditTypeRules rules;
    rules.EditType = type;
    rules.DecimalSeparator = decimalSeparator;
    // The thousands separator is whichever of '.' and ',' is not the decimal one, so a comma
    // decimal groups with dots.
    rules.ThousandSeparator = decimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // With 0, the length comes from the type alone: 5 for integers and 8 for floats with the
    // default two decimals. For strings, the argument itself is answered.
    rules.MaxLength = rules.MaxLengthForType(0);
    return rules;
}

// The text after the key went on into the edit (inserted, or Backspace
// carried out), as the edit's own key handling does it.
QString afterKey(const TEditTypeRules &rules, const TKeyFilterOutcome &outcome)
{
    const QChar key = outcome.key;
    // A null key was dropped and a refused key changed nothing, so the outcome's text stays.
    // Backspace goes through PredictText to remove the selection or the character before the
    // caret. Other control characters below 32 leave the text, and a printable key is inserted
    // over the selection.
    if (key.isNull() || key == EditKeys::Refused)
        return outcome.state.text;
    if (key == EditKeys::Backspace)
        return rules.PredictText(outcome.state, QString(key));
    if (key.unicode() < 32)
        return outcome.state.text;
    return rules.PredictText(outcome.state, QString(key));
}

// Trace text for a failing row: the type, the quoted text, the selection as start+length, and the
// key as its code.
std::string describe(const char *type, const QString &text, int selStart, int selLength, QChar key)
{
    return std::string(type) + " \"" + text.toStdString() + "\" sel " + std::to_string(selStart) + "+"
           + std::to_string(selLength) + " key #" + std::to_string(key.unicode());
}

} // namespace

// Floats allow 5 digits before the separator, then the separator and DecimalPlaces digits: 5 + 1 +
// 2 = 8 by default. With no decimals the separator goes too, which leaves 5.
TEST(EditTypeRules, MaxLengthByType)
{
    TEditTypeRules rules;
    rules.EditType = T::etInteger;
    EXPECT_EQ(rules.MaxLengthForType(0), 5);
    rules.EditType = T::etFloat;
    EXPECT_EQ(rules.MaxLengthForType(0), 8);
    rules.DecimalPlaces = 0;
    EXPECT_EQ(rules.MaxLengthForType(0), 5);
    rules.EditType = T::etString;
    EXPECT_EQ(rules.MaxLengthForType(17), 17);
}

// PredictText replaces the selection with the typed text. For Backspace and DeleteMark it removes
// the selection, or the character before or after the caret; at the start or end there is nothing
// to remove. With MaxLength 0 nothing is cut. Otherwise the insert is cut to the room left after
// the selection goes: 987 over two of 12345 with 5 keeps 98, giving 98345.
TEST(EditTypeRules, PredictText)
{
    struct Row
    {
        QString text;
        int selStart;
        int selLength;
        int maxLength;
        QString typed;
        QString expected;
    };
    const Row rows[] = {
        {QStringLiteral("123"), 1, 0, 0, QStringLiteral("x"), QStringLiteral("1x23")},
        {QStringLiteral("123"), 1, 1, 0, QStringLiteral("x"), QStringLiteral("1x3")},
        {QStringLiteral("123"), 1, 0, 0, QString(EditKeys::Backspace), QStringLiteral("23")},
        {QStringLiteral("123"), 0, 0, 0, QString(EditKeys::Backspace), QStringLiteral("123")},
        {QStringLiteral("123"), 0, 2, 0, QString(EditKeys::Backspace), QStringLiteral("3")},
        {QStringLiteral("123"), 1, 0, 0, QString(EditKeys::DeleteMark), QStringLiteral("13")},
        {QStringLiteral("123"), 3, 0, 0, QString(EditKeys::DeleteMark), QStringLiteral("123")},
        {QStringLiteral("123"), 1, 2, 0, QString(EditKeys::DeleteMark), QStringLiteral("1")},
        // The inserted text is cut to the room MaxLength leaves.
        {QStringLiteral("123"), 3, 0, 5, QStringLiteral("4567"), QStringLiteral("12345")},
        {QStringLiteral("12345"), 0, 0, 5, QStringLiteral("9"), QStringLiteral("12345")},
        {QStringLiteral("12345"), 0, 2, 5, QStringLiteral("987"), QStringLiteral("98345")},
        {QStringLiteral("123"), 0, 3, 0, QString(), QString()},
    };
    // One rules object serves every row; only MaxLength changes, and the rest stays default.
    TEditTypeRules rules;
    for (const Row &row : rows) {
        SCOPED_TRACE(describe("predict", row.text, row.selStart, row.selLength, (row.typed.isEmpty() ? QChar() : row.typed.at(0))));
        rules.MaxLength = row.maxLength;
        EXPECT_EQ(rules.PredictText(TEditState{row.text, row.selStart, row.selLength}, row.typed), row.expected);
    }
}

// Integers: empty, a leading '-' and a leading space pass, but a lone '-', an inner '-' and
// 2147483648, one past the largest 32-bit int, fail. Floats: a lone '-' and a trailing separator
// pass, and either separator is read. More than five integer digits or two decimals fail, and so
// do exponents, inf, nan, hex, inner spaces, a second separator and a lone '.'.
TEST(EditTypeRules, IsValidTextByType)
{
    struct Row
    {
        TEditTypes type;
        QChar decimal;
        QString enumeration;
        QString text;
        bool valid;
    };
    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    const Row rows[] = {
        {T::etInteger, dot, {}, QString(), true},
        {T::etInteger, dot, {}, QStringLiteral("-12"), true},
        {T::etInteger, dot, {}, QStringLiteral(" 12"), true},
        {T::etInteger, dot, {}, QStringLiteral("12-3"), false},
        {T::etInteger, dot, {}, QStringLiteral("-"), false},
        {T::etInteger, dot, {}, QStringLiteral("2147483648"), false},
        {T::etFloat, dot, {}, QStringLiteral("12345.67"), true},
        {T::etFloat, dot, {}, QStringLiteral("123456"), false},
        {T::etFloat, dot, {}, QStringLiteral("1.234"), false},
        {T::etFloat, dot, {}, QStringLiteral("-"), true},
        {T::etFloat, dot, {}, QStringLiteral("-1.5"), true},
        {T::etFloat, dot, {}, QStringLiteral("12."), true},
        {T::etFloat, dot, {}, QStringLiteral("12,5"), true},
        {T::etFloat, comma, {}, QStringLiteral("12,5"), true},
        {T::etFloat, comma, {}, QStringLiteral("12.5"), true},
        {T::etFloat, dot, {}, QStringLiteral("1.2.3"), false},
        {T::etFloat, dot, {}, QStringLiteral("1e5"), false},
        {T::etFloat, dot, {}, QStringLiteral("inf"), false},
        {T::etFloat, dot, {}, QStringLiteral("nan"), false},
        {T::etFloat, dot, {}, QStringLiteral("0x1A"), false},
        {T::etFloat, dot, {}, QStringLiteral("1 2"), false},
        {T::etFloat, dot, {}, QStringLiteral("."), false},
        {T::etXMLName, dot, {}, QStringLiteral("ns:a-b_c.d"), true},
        {T::etXMLName, dot, {}, QStringLiteral("a b"), false},
        {T::etXMLName, dot, {}, QString::fromUtf8("Gebühr1"), true},
        {T::etEnumeration, dot, QStringLiteral("0123456789"), QStringLiteral("12"), true},
        {T::etEnumeration, dot, QStringLiteral("0123456789"), QStringLiteral("12a"), false},
        {T::etEnumeration, dot, {}, QStringLiteral("x"), false},
        {T::etAlphaNumeric, dot, QStringLiteral("-"), QStringLiteral("A b-1"), true},
        {T::etAlphaNumeric, dot, {}, QStringLiteral("a/b"), false},
        {T::etString, dot, {}, QStringLiteral("any text/\\"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(describe("valid", row.text, 0, 0, row.decimal) + " type " +
                     std::to_string(static_cast<int>(row.type)));
        TEditTypeRules rules = rulesFor(row.type, row.decimal);
        // EnumerationChar holds the allowed characters for enumerations, with none matching when
        // it is empty. For alphanumeric text it adds extra characters, so '-' lets A b-1 pass
        // while '/' fails.
        rules.EnumerationChar = row.enumeration;
        EXPECT_EQ(rules.IsValidText(row.text), row.valid);
    }
}

TEST(EditTypeRules, KeyFilterTable)
{
    struct Row
    {
        TEditTypes type;
        QChar decimal;
        QString text;
        int selStart;
        int selLength;
        QChar key;
        QString expected;   // the text once the key went on
        bool refused;       // OnKeyPress sees #15
        bool dropped;       // the key reaches nobody
    };
    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    const QChar backspace = EditKeys::Backspace;
    const QChar copy = EditKeys::Copy;
    const QChar enter = EditKeys::Enter;
    const QChar esc = EditKeys::Escape;
    // Each row gives the state before the key and the expected text once afterKey applies the
    // outcome. For floats, a digit past two decimals or five integer digits is refused. Either '.'
    // or ',' goes in as the decimal separator, and a second one is refused. Esc is refused, but
    // the outcome's state already holds 0. For integers, the 6 after 12345 passes the filter yet
    // finds no room under MaxLength 5, and Enter is dropped, not refused.
    const Row rows[] = {
        // Float with the defaults: 5 before and 2 after the separator.
        {T::etFloat, dot, QStringLiteral("12.3"), 4, 0, QLatin1Char('4'), QStringLiteral("12.34"), false, false},
        {T::etFloat, dot, QStringLiteral("12.34"), 5, 0, QLatin1Char('5'), QStringLiteral("12.34"), true, false},
        {T::etFloat, dot, QStringLiteral("12345"), 5, 0, QLatin1Char('6'), QStringLiteral("12345"), true, false},
        {T::etFloat, dot, QStringLiteral("12345"), 5, 0, QLatin1Char('.'), QStringLiteral("12345."), false, false},
        {T::etFloat, comma, QStringLiteral("12"), 2, 0, QLatin1Char('.'), QStringLiteral("12,"), false, false},
        {T::etFloat, comma, QStringLiteral("12"), 2, 0, QLatin1Char(','), QStringLiteral("12,"), false, false},
        {T::etFloat, dot, QStringLiteral("12"), 2, 0, QLatin1Char(','), QStringLiteral("12."), false, false},
        {T::etFloat, dot, QStringLiteral("1.2"), 3, 0, QLatin1Char('.'), QStringLiteral("1.2"), true, false},
        {T::etFloat, dot, QStringLiteral("12"), 2, 0, QLatin1Char('a'), QStringLiteral("12"), true, false},
        {T::etFloat, dot, QStringLiteral("12"), 2, 0, QLatin1Char(' '), QStringLiteral("12"), true, false},
        {T::etFloat, dot, QString(), 0, 0, QLatin1Char('-'), QStringLiteral("-"), false, false},
        {T::etFloat, dot, QStringLiteral("12"), 2, 0, QLatin1Char('-'), QStringLiteral("12"), true, false},
        {T::etFloat, dot, QStringLiteral("-1"), 0, 0, QLatin1Char('-'), QStringLiteral("-1"), true, false},
        {T::etFloat, dot, QStringLiteral("1.5"), 2, 0, backspace, QStringLiteral("15"), false, false},
        {T::etFloat, dot, QStringLiteral("12"), 2, 0, enter, QStringLiteral("12"), true, false},
        {T::etFloat, dot, QStringLiteral("12.5"), 0, 4, copy, QStringLiteral("12.5"), false, false},
        {T::etFloat, dot, QStringLiteral("12.5"), 4, 0, esc, QStringLiteral("0"), true, false},
        // Integer: Esc gives "0", which the next digit replaces.
        {T::etInteger, dot, QStringLiteral("123"), 3, 0, esc, QStringLiteral("0"), true, false},
        {T::etInteger, dot, QStringLiteral("0"), 1, 0, QLatin1Char('7'), QStringLiteral("7"), false, false},
        {T::etInteger, dot, QStringLiteral("12"), 2, 0, QLatin1Char('3'), QStringLiteral("123"), false, false},
        {T::etInteger, dot, QStringLiteral("12345"), 5, 0, QLatin1Char('6'), QStringLiteral("12345"), false, false},
        {T::etInteger, dot, QStringLiteral("12"), 2, 0, QLatin1Char('.'), QStringLiteral("12"), true, false},
        {T::etInteger, dot, QStringLiteral("12"), 2, 0, QLatin1Char(' '), QStringLiteral("12"), true, false},
        {T::etInteger, dot, QStringLiteral("12"), 0, 0, QLatin1Char('-'), QStringLiteral("-12"), false, false},
        // A '-' anywhere but first is refused, and so is a digit before it.
        {T::etInteger, dot, QStringLiteral("12"), 2, 0, QLatin1Char('-'), QStringLiteral("12"), true, false},
        {T::etInteger, dot, QStringLiteral("12"), 1, 0, QLatin1Char('-'), QStringLiteral("12"), true, false},
        {T::etInteger, dot, QStringLiteral("-5"), 0, 0, QLatin1Char('-'), QStringLiteral("-5"), true, false},
        {T::etInteger, dot, QStringLiteral("-5"), 0, 0, QLatin1Char('3'), QStringLiteral("-5"), true, false},
        // A selection goes only with a key that goes in.
        {T::etInteger, dot, QStringLiteral("1234"), 1, 2, QLatin1Char('9'), QStringLiteral("194"), false, false},
        {T::etInteger, dot, QStringLiteral("1234"), 0, 4, QLatin1Char('-'), QStringLiteral("-"), false, false},
        {T::etInteger, dot, QStringLiteral("1234"), 1, 2, QLatin1Char('x'), QStringLiteral("1234"), true, false},
        {T::etInteger, dot, QStringLiteral("1234"), 0, 4, copy, QStringLiteral("1234"), false, false},
        {T::etInteger, dot, QStringLiteral("1234"), 1, 2, QLatin1Char('-'), QStringLiteral("1234"), true, false},
        {T::etInteger, dot, QStringLiteral("1234"), 1, 2, backspace, QStringLiteral("14"), false, false},
        {T::etInteger, dot, QStringLiteral("0"), 0, 1, QLatin1Char('-'), QStringLiteral("-"), false, false},
        {T::etInteger, dot, QStringLiteral("12"), 2, 0, enter, QStringLiteral("12"), false, true},
        // XML names: other keys are dropped without reaching OnKeyPress.
        {T::etXMLName, dot, QStringLiteral("ns"), 2, 0, QLatin1Char(':'), QStringLiteral("ns:"), false, false},
        {T::etXMLName, dot, QStringLiteral("ns"), 2, 0, QLatin1Char(' '), QStringLiteral("ns"), false, true},
        {T::etXMLName, dot, QStringLiteral("ns"), 2, 0, QLatin1Char('/'), QStringLiteral("ns"), false, true},
        {T::etAlphaNumeric, dot, QStringLiteral("a"), 1, 0, QLatin1Char(' '), QStringLiteral("a "), false, false},
        {T::etAlphaNumeric, dot, QStringLiteral("a"), 1, 0, QLatin1Char('/'), QStringLiteral("a"), false, true},
        {T::etString, dot, QStringLiteral("a"), 1, 0, QLatin1Char('/'), QStringLiteral("a/"), false, false},
        {T::etString, dot, QStringLiteral("a"), 1, 0, enter, QStringLiteral("a"), false, true},
        {T::etString, dot, QStringLiteral("a"), 1, 0, EditKeys::LineFeed, QStringLiteral("a"), false, true},
    };
    // Refusal shows as the Refused key and a drop as a null key. The outcome may carry another key
    // than the one typed; for example, ',' under a dot separator ends as 12., and afterKey inserts
    // whichever key comes back.
    for (const Row &row : rows) {
        SCOPED_TRACE(describe(std::to_string(static_cast<int>(row.type)).c_str(), row.text, row.selStart,
                              row.selLength, row.key)
                     + " decimal " + std::string(1, row.decimal.toLatin1()));
        const TEditTypeRules rules = rulesFor(row.type, row.decimal);
        const TKeyFilterOutcome outcome = rules.FilterKey(TEditState{row.text, row.selStart, row.selLength}, row.key);
        EXPECT_EQ(outcome.key == EditKeys::Refused, row.refused);
        EXPECT_EQ(outcome.key.isNull(), row.dropped);
        EXPECT_EQ(afterKey(rules, outcome), row.expected);
    }
}

// Enumeration characters outside the set are dropped, not refused. Editing keys such as Backspace
// and Paste pass regardless of the set.
TEST(EditTypeRules, EnumerationKeys)
{
    TEditTypeRules rules = rulesFor(T::etEnumeration);
    rules.EnumerationChar = QStringLiteral("0123456789");
    const TEditState state{QStringLiteral("1"), 1, 0};
    EXPECT_TRUE(rules.FilterKey(state, QLatin1Char('a')).key.isNull());
    EXPECT_EQ(rules.FilterKey(state, QLatin1Char('2')).key, QLatin1Char('2'));
    EXPECT_EQ(rules.FilterKey(state, EditKeys::Backspace).key, EditKeys::Backspace);
    EXPECT_EQ(rules.FilterKey(state, EditKeys::Paste).key, EditKeys::Paste);
    // A blank character set lets every key through.
    rules.EnumerationChar = QStringLiteral(" ");
    EXPECT_EQ(rules.FilterKey(state, QLatin1Char('a')).key, QLatin1Char('a'));
}

// PasteText rewrites a pasted number with the edit's decimal separator and answers nullopt when it
// cannot be read as one number, as with 1,2,3. The result is predicted into an empty edit and then
// checked like typed text. For example, 12,50 under a dot separator becomes 12.50, which is valid
// and reformats to itself.
TEST(EditTypeRules, PastedNumberTakesTheEditsSeparator)
{
    const TEditTypeRules dot = rulesFor(T::etFloat, QLatin1Char('.'));
    EXPECT_EQ(dot.PasteText(QStringLiteral("12,50")), QStringLiteral("12.50"));
    const QString predicted = dot.PredictText(TEditState{}, dot.PasteText(QStringLiteral("12,50")).value());
    EXPECT_TRUE(dot.IsValidText(predicted));
    EXPECT_EQ(dot.ReformatText(predicted), QStringLiteral("12.50"));

    const TEditTypeRules comma = rulesFor(T::etFloat, QLatin1Char(','));
    EXPECT_EQ(comma.PasteText(QStringLiteral("12.50")), QStringLiteral("12,50"));
    EXPECT_EQ(comma.ReformatText(comma.PasteText(QStringLiteral("12.50")).value()), QStringLiteral("12,50"));
    // The thousands separator groups; it never becomes a decimal separator.
    EXPECT_EQ(dot.PasteText(QStringLiteral("1,234")), QStringLiteral("1234"));
    EXPECT_EQ(comma.PasteText(QStringLiteral("1.234")), QStringLiteral("1234"));
    // Too many decimals: refused as a whole.
    EXPECT_FALSE(dot.IsValidText(dot.PasteText(QStringLiteral("1.234")).value()));
    EXPECT_EQ(dot.PasteText(QStringLiteral("1,2,3")), std::nullopt);
    // Other types paste the text as it is.
    EXPECT_EQ(rulesFor(T::etString).PasteText(QStringLiteral("1,5")), QStringLiteral("1,5"));
}

// The value never drops a separator that cannot group thousands: a text set
// from code with the other decimal separator keeps its value, as a paste of
// it does.
TEST(EditTypeRules, TheValueReadsTheOtherDecimalSeparatorAsOne)
{
    struct Row {
        QChar decimal;
        const char *text;
        long double value;
    };
    // The other separator groups thousands only where it could. 1.234 under ',' is 1234, while
    // 12.5 and 1234.567 read it as the decimal point. With both separators present, as in 1.234,5,
    // the first one groups.
    const Row rows[] = {
        {u',', "12.5", 12.5L},  {u',', "1.234", 1234},  {u',', "1.234,5", 1234.5L}, {u',', "12,5", 12.5L},
        {u'.', "12,5", 12.5L},  {u'.', "1,234", 1234},  {u'.', "1,234.5", 1234.5L}, {u'.', "12.5", 12.5L},
        // No grouping starts with 0: the separator is the decimal one.
        {u'.', "0,125", 0.125L}, {u'.', "-0,003", -0.003L}, {u',', "0.164", 0.164L}, {u',', "1234.567", 1234.567L},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " under " + char(row.decimal.unicode()));
        EXPECT_EQ(rulesFor(T::etFloat, row.decimal).GetValue(QString::fromLatin1(row.text)), row.value);
    }
}

// ReformatText writes a float with DecimalPlaces decimals in the edit's separator and drops
// grouping. An empty text stays empty, while a lone '-' and unreadable text give 0.00. The limits
// clamp: 0.5 with minimum 1 gives 1.00 and 25 within 1..10 gives 10.00. With MinValue 0 and
// MaxValue -5, the value 3 becomes -5.00 while -9 stays.
TEST(EditTypeRules, ValueAndReformatting)
{
    struct Row
    {
        QChar decimal;
        long double minValue;
        long double maxValue;
        QString text;
        QString reformatted;
    };
    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    const Row rows[] = {
        {dot, 0, 0, QStringLiteral("12.3"), QStringLiteral("12.30")},
        {dot, 0, 0, QString(), QString()},
        {dot, 0, 0, QStringLiteral("-"), QStringLiteral("0.00")},
        {dot, 0, 0, QStringLiteral("19.99"), QStringLiteral("19.99")},
        {dot, 0, 0, QStringLiteral("1,234.5"), QStringLiteral("1234.50")},
        {dot, 0, 0, QStringLiteral("abc"), QStringLiteral("0.00")},
        {comma, 0, 0, QStringLiteral("12,3"), QStringLiteral("12,30")},
        {comma, 0, 0, QStringLiteral("1.234,5"), QStringLiteral("1234,50")},
        // Lower limit only (MaxValue 0), both limits, upper limit only.
        {dot, 1, 0, QStringLiteral("0.5"), QStringLiteral("1.00")},
        {dot, 1, 0, QStringLiteral("500"), QStringLiteral("500.00")},
        {dot, 1, 10, QStringLiteral("25"), QStringLiteral("10.00")},
        {dot, 1, 10, QStringLiteral("0"), QStringLiteral("1.00")},
        {dot, 0, -5, QStringLiteral("3"), QStringLiteral("-5.00")},
        {dot, 0, -5, QStringLiteral("-9"), QStringLiteral("-9.00")},
        // MinValue above a non-zero MaxValue: no limit.
        {dot, 10, 5, QStringLiteral("1"), QStringLiteral("1.00")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString() + " min " + std::to_string(static_cast<double>(row.minValue)) + " max "
                     + std::to_string(static_cast<double>(row.maxValue)));
        TEditTypeRules rules = rulesFor(T::etFloat, row.decimal);
        rules.MinValue = row.minValue;
        rules.MaxValue = row.maxValue;
        EXPECT_EQ(rules.ReformatText(row.text), row.reformatted);
    }
    // Only float edits are reformatted.
    EXPECT_EQ(rulesFor(T::etInteger).ReformatText(QStringLiteral("12")), QStringLiteral("12"));
}

// ReadDecimal takes an optional sign, digits, and at most one separator, the one given; digits
// before the separator may be missing, as in +.5. It refuses empty and sign-only text, exponents,
// named values, hex, spaces at either end, doubled signs or separators, and the other separator.
TEST(EditTypeRules, ReadDecimalTakesOnlyPlainDecimalText)
{
    long double value = 0;
    EXPECT_TRUE(TEditTypeRules::ReadDecimal(QStringLiteral("-12.5"), QLatin1Char('.'), value));
    EXPECT_EQ(value, -12.5L);
    EXPECT_TRUE(TEditTypeRules::ReadDecimal(QStringLiteral("+.5"), QLatin1Char('.'), value));
    EXPECT_EQ(value, 0.5L);
    for (const char *text : {"", "-", "+", "1e5", "1E5", "inf", "nan", "0x10", " 1", "1 ", "1..2", "--1", "1,5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TEditTypeRules::ReadDecimal(QString::fromLatin1(text), QLatin1Char('.'), value));
    }
}
