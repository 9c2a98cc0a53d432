/*
 * Tests the application-number rules. It checks how NormalizeAppNumber turns typed forms into the
 * stored form and sets the JQ flag. It checks that CheckAppNumber throws EAppNumberError with a
 * message that names the number as shown. It also checks the unitary-patent number and procedure
 * predicates. Check digits are not written as constants; they are found by trying each digit
 * against CheckRegNoNone, so the cases follow whatever that check computes. A message is compared
 * as a whole string, and an empty string means the check passed.
 */
#include "AppNumberRules.h"

#include "RegNoCheck.h"

#include <gtest/gtest.h>

namespace {

// The check digit that completes `eightDigits`, found through the check itself.
QChar checkDigitFor(const QString &eightDigits)
{
    // Tries the ten digits in order after a point and returns the first one that CheckRegNoNone
    // accepts. If none passes, the test is marked failed and '0' is returned, so the caller still
    // gets a character to build its numbers with.
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (CheckRegNoNone(eightDigits + QLatin1Char('.') + QLatin1Char(digit)))
            return QLatin1Char(digit);
    }
    ADD_FAILURE() << "no check digit for " << eightDigits.toStdString();
    return QLatin1Char('0');
}

// Gives the error's message when CheckAppNumber throws EAppNumberError, and an empty string when
// it returns. Any other exception passes on to the test.
QString messageOf(const QString &number, const QString &shown, bool isJQ)
{
    try {
        CheckAppNumber(number, shown, isJQ);
    } catch (const EAppNumberError &error) {
        return error.Message();
    }
    return QString();
}

} // namespace

TEST(AppNumberRules, NormalizeBringsKnownFormsIntoTheStoredForm)
{
    struct Case {
        const char *input;
        const char *stored;
        bool isJQ;
    };
    const Case cases[] = {
        {"012345678", "JQ01234567.8", true},
        {"JQ012345678", "JQ01234567.8", true},
        {"01234567.8", "JQ01234567.8", true},
        {"JQ01234567.8", "JQ01234567.8", true},
        {"JQ0123456.78", "JQ01234567.8", true},    // near the stored form: moved into it
        {"JQJQ1234567.8", "JQJQ123456.78", true},
        {"JQ0123456A.8", "JQ0123456A.8", true},
        {"XY200412345", "JQXY200412.345", true}, // nine characters after its last capital
        {"PCT/XY99/12345", "PCT/XY1999/12345", false},
        {"XY9912345", "PCT/XY1999/12345", false},
        {"PCT/XY03/12345", "PCT/XY2003/12345", false},
        {"PCT/XY04/12345", "PCT/XY1904/12345", false},
        {"PCT/XY2004/123456", "PCT/XY2004/123456", false},
        {"XY2004123456", "PCT/XY2004/123456", false},
        {"PCT/XY/2004/12345", "PCT/XY2004/12345", false},
        {"PCT/XY1", "XY1", false},                // unknown length: shortened only
        {"1234567", "1234567", false},
        {"", "", false},
        {"ABC", "ABC", false},
        {"12345", "12345", false},
    };
    for (const Case &c : cases) {
        QString number = QString::fromLatin1(c.input);
        // The flag starts as the opposite of the expected value, so each case proves that
        // NormalizeAppNumber sets it and does not just leave it.
        bool isJQ = !c.isJQ;
        NormalizeAppNumber(number, isJQ);
        EXPECT_EQ(number, QString::fromLatin1(c.stored)) << c.input;
        EXPECT_EQ(isJQ, c.isJQ) << c.input;
    }
}

TEST(AppNumberRules, CheckNamesTheNumberAsShown)
{
    const QString digits = QStringLiteral("01234567");
    const QChar good = checkDigitFor(digits);
    // Takes the next digit modulo 10, so it always differs from the good one; a good 9 gives a bad
    // 0.
    const QChar bad = QLatin1Char(char('0' + (good.digitValue() + 1) % 10));
    const QString valid = QStringLiteral("JQ") + digits + QLatin1Char('.') + good;
    const QString wrong = QStringLiteral("JQ") + digits + QLatin1Char('.') + bad;

    struct Case {
        QString number;
        QString shown;
        bool isJQ;
        QString message;
    };
    // A number cut by valid.left(11) loses its check digit and still draws the check-digit
    // message. The blank JQ and PCT masks draw the required message, and every other malformed PCT
    // form draws the check message with the shown text.
    const Case cases[] = {
        {valid, QStringLiteral("shown"), true, QString()},
        {wrong, QStringLiteral("as typed"), true,
         QStringLiteral("Incorrect Ostrand application number check digit. Please correct: as typed")},
        {valid.left(11), QStringLiteral("x"), true,
         QStringLiteral("Incorrect Ostrand application number check digit. Please correct: x")},
        // A 5 at a doubled position counts with its digit sum (10 gives 1).
        {QStringLiteral("JQ00000005.9"), QStringLiteral("x"), true, QString()},
        {QStringLiteral("JQ00000005.0"), QStringLiteral("x"), true,
         QStringLiteral("Incorrect Ostrand application number check digit. Please correct: x")},
        {QStringLiteral("JQ        . "), QStringLiteral("x"), true,
         QStringLiteral("JQ application number is required: JQ        . ")},
        {QStringLiteral("PCT/XY1968/12345"), QStringLiteral("x"), false, QString()},
        {QStringLiteral("PCT/XY2004/123456"), QStringLiteral("x"), false, QString()},
        {QStringLiteral("PCT/XY1967/12345"), QStringLiteral("PCT/XY67/12345"), false,
         QStringLiteral("Please check the application number: PCT/XY67/12345")},
        {QStringLiteral("PCT/XY2004/12a45"), QStringLiteral("y"), false,
         QStringLiteral("Please check the application number: y")},
        {QStringLiteral("PCT/XYABCD/12345"), QStringLiteral("y"), false,
         QStringLiteral("Please check the application number: y")},
        {QString(), QString(), false, QStringLiteral("Please check the application number: ")},
        // Forms the normalisation did not recognise, with digits where year and serial would be.
        {QStringLiteral(".XY2004012345"), QStringLiteral("PCT.XY2004/012345"), false,
         QStringLiteral("Please check the application number: PCT.XY2004/012345")},
        {QStringLiteral("XY03012345"), QStringLiteral("PCT/XY03/012345"), false,
         QStringLiteral("Please check the application number: PCT/XY03/012345")},
        {QStringLiteral("PCT/XY2004/-12345"), QStringLiteral("z"), false,
         QStringLiteral("Please check the application number: z")},
        {QStringLiteral("PCT/       /     "), QStringLiteral("PCT/"), false,
         QStringLiteral("PCT application number is required: PCT/       /     ")},
        {QStringLiteral("PCT/       /      "), QStringLiteral("PCT/"), false,
         QStringLiteral("PCT application number is required: PCT/       /      ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messageOf(c.number, c.shown, c.isJQ), c.message) << c.number.toStdString();
}

// The empty PCT entry, in every form it can reach the check: as shown, with
// the blank before the year deleted as the entry does, and normalised.
TEST(AppNumberRules, ABlankPctEntryIsRequiredInEveryForm)
{
    for (const QString &shown : {QStringLiteral("PCT/       /     "), QStringLiteral("PCT/       /      ")}) {
        // Removes one blank at index 6, so the entered form is one character shorter than the
        // shown mask.
        const QString entered = QString(shown).remove(6, 1);
        QString normalised = shown;
        // The flag starts true, so the assertion below proves that normalising the blank mask
        // clears it.
        bool isJQ = true;
        NormalizeAppNumber(normalised, isJQ);
        EXPECT_FALSE(isJQ);
        for (const QString &number : {shown, entered, normalised})
            EXPECT_EQ(messageOf(number, shown, false),
                      QStringLiteral("PCT application number is required: ") + number)
                << '"' << number.toStdString() << '"';
    }
    // This text has slashes but no blank mask, so it is treated as a malformed number rather than
    // an empty entry.
    EXPECT_EQ(messageOf(QStringLiteral("PCT//"), QStringLiteral("PCT//"), false),
              QStringLiteral("Please check the application number: PCT//"))
        << "nothing typed but no blank entry either";
}

// An empty number normalises to a PCT number (the flag is cleared), and the check then fails with
// an empty shown text.
TEST(AppNumberRules, AnEmptyNumberFromAFileFailsThePctTest)
{
    QString number;
    bool isJQ = true;
    NormalizeAppNumber(number, isJQ);
    EXPECT_FALSE(isJQ);
    EXPECT_EQ(messageOf(number, number, isJQ), QStringLiteral("Please check the application number: "));
}

TEST(AppNumberRules, UnitaryPatentNumbersAndProcedures)
{
    // Only "JQ" followed by exactly seven digits is accepted. Six or eight digits, blanks, signs,
    // lower case and other prefixes are all rejected.
    const std::pair<const char *, bool> numbers[] = {
        {"JQ1234567", true},  {"JQ0000000", true},   {"JQ123456", false},  {"JQ 123456", false},
        {"JQ-123456", false}, {"JQ+123456", false},  {"JQ12345678", false}, {"XY1234567", false},
        {"jq1234567", false}, {"JQ123456 ", false},
    };
    for (const auto &[number, expected] : numbers)
        EXPECT_EQ(IsUnitaryPatentNumber(QString::fromLatin1(number)), expected) << number;

    // Procedure names are compared by case and without trimming, so "Up" and "PCT " are unknown.
    for (const char *known : {"JQ", "PCT", "UP"})
        EXPECT_TRUE(IsKnownProcedure(QString::fromLatin1(known))) << known;
    for (const char *unknown : {"jq", "PCT ", "", "EP", "Up"})
        EXPECT_FALSE(IsKnownProcedure(QString::fromLatin1(unknown))) << unknown;
}
