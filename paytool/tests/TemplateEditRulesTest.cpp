/*
 * Checks the template editor's rule functions that need no model. These are the template file name
 * pattern and its proposal, the three-digit fee code text, amount parsing with regional
 * separators, the fee and state checks that raise refusal messages, and the header layout at given
 * widths. Small helpers build a TTemplate's fees or states directly. raisedBy gives a refusal's
 * message, and the cases expect an empty text when a call is accepted.
 */
#include "TemplateEditRules.h"

#include "Exceptions.h"
#include "FeeData.h"
#include "PaytoolFixtures.h"
#include "RegionalSettings.h"
#include "Template.h"

#include <gtest/gtest.h>

namespace {

// Reads a test literal with "." as decimal separator. value() assumes the literal parses.
Currency money(const char *text)
{
    return Currency::Parse(QString::fromLatin1(text), u'.').value();
}

TFeeData *addFee(TTemplate &fees, int code, const char *id, const char *amount)
{
    auto fee = std::make_unique<TFeeData>();
    // The pointer is taken before the move, because fee is empty afterwards while the object
    // itself lives on in the template.
    TFeeData *added = fee.get();
    fees.AddFee(std::move(fee));
    added->SetFeeId(QString::fromLatin1(id));
    added->SetFeeCode(code);
    added->SetAmount(money(amount));
    return added;
}

// Adds an unselected state with only its code set.
void addState(TTemplate &states, const char *code)
{
    states.AddState(std::make_unique<TStateData>(false, QString::fromLatin1(code), QString(), QString(), QString(),
                                                 QString()));
}

using PaytoolFixtures::raisedBy;

TRegionalSettings regional(QChar decimal, QChar thousands)
{
    TRegionalSettings settings;
    settings.DecimalSeparator = decimal;
    settings.ThousandSeparator = thousands;
    return settings;
}

} // namespace

TEST(TemplateEditRules, TemplateFileNamesBeginWithAValidDateAndUnderscoreT)
{
    // The eight leading digits must form a real date: month 13 and 30 February fail. Case is
    // ignored, a folder may precede, and more may follow "_t".
    const struct {
        const char *name;
        bool valid;
    } cases[] = {
        {"20240101_t.xml", true},
        {"20240101_T.XML", true},
        {"/home/user/templates/20240101_t.xml", true},
        {"20240101_t2.xml", true},
        {"template.xml", false},
        {"20241301_t.xml", false},
        {"20240230_t.xml", false},
        {"20240101.xml", false},
        {"20240101-t.xml", false},
        {"2024011_t.xml", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsTemplateFileName(QString::fromLatin1(c.name)), c.valid) << c.name;
}

TEST(TemplateEditRules, TheProposalKeepsTheOwnFileOnlyWhileTheDateIsUnchanged)
{
    TTemplate edited;
    // A template without a file gets the date plus "_t.xml". Its own file is kept only while the
    // new date equals its Date.
    EXPECT_EQ(ProposedTemplateFileName(edited, "20240301"), "20240301_t.xml");
    edited.Date = "20240101";
    edited.FileName = "/t/20240101_t.xml";
    EXPECT_EQ(ProposedTemplateFileName(edited, "20240101"), "/t/20240101_t.xml");
    EXPECT_EQ(ProposedTemplateFileName(edited, "20240301"), "20240301_t.xml");
}

TEST(TemplateEditRules, FeeCodeFieldHasThreeDigits)
{
    EXPECT_EQ(FeeCodeFieldText("5"), "005");
    EXPECT_EQ(FeeCodeFieldText("033"), "033");
    EXPECT_EQ(FeeCodeFieldText("925"), "925");
    // Shorter codes are padded with zeros to three digits, so an empty code gives "000".
    EXPECT_EQ(FeeCodeFieldText(""), "000");
}

TEST(TemplateEditRules, AmountsAreReadExactlyWithTheRegionalSeparators)
{
    const TRegionalSettings english = regional(u'.', u',');
    const TRegionalSettings german = regional(u',', u'.');
    // A null thousands separator allows no grouping, so "1,234,567.89" fails there. Unreadable
    // text, including a lone "-", gives 0.
    const TRegionalSettings ungrouped = regional(u'.', QChar());
    const struct {
        const char *text;
        const TRegionalSettings *settings;
        const char *amount;
    } cases[] = {
        {"1,234,567.89", &english, "1234567.89"},
        {"1234567.89", &english, "1234567.89"},
        {"9999999999.99", &english, "9999999999.99"},
        {"0.1", &english, "0.1"},
        {" 12.50 ", &english, "12.5"},
        {"-105", &english, "-105"},
        {"1.234.567,89", &german, "1234567.89"},
        {"0,3", &german, "0.3"},
        {"12,5", &ungrouped, "12.5"},
        {"", &english, "0"},
        {"abc", &english, "0"},
        {"-", &english, "0"},
        {"1,234,567.89", &ungrouped, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseFeeAmount(QString::fromLatin1(c.text), *c.settings), money(c.amount)) << c.text;
}

TEST(TemplateEditRules, AFeeNeedsCodeAndIdAndMayRepeatItsCodeOnlyWithAnotherAmount)
{
    TTemplate fees;
    TFeeData *filing = addFee(fees, 5, "005", "100");
    addFee(fees, 33, "033", "19.99");
    const struct {
        const TFeeData *editing;
        const char *code;
        const char *id;
        const char *amount;
        const char *message;
    } cases[] = {
        {nullptr, " ", "005a", "1", "Fee code must be not empty!"},
        {nullptr, "5", "  ", "1", "Fee ID must be not empty!"},
        {nullptr, "5", "005e", "100", "Fee code already exists!"},
        {nullptr, "005", "005e", "100.0000", "Fee code already exists!"},
        {nullptr, "5", "005e", "100.0001", ""},
        {nullptr, "33", "033", "20", "Fee ID already exists!"},
        {nullptr, "34", "005", "1", "Fee ID already exists!"},
        {nullptr, "34", "005 ", "1", ""},
        {nullptr, "34", "005E", "1", ""},
        {filing, "5", "005", "100", ""},
        {filing, "33", "005", "19.99", "Fee code already exists!"},
        {filing, "6", "033", "1", "Fee ID already exists!"},
    };
    // A code may repeat only with another amount, and 100.0000 equals 100. IDs must match exactly
    // to collide, so "005 " and "005E" are free. The edited fee is skipped for both checks.
    for (const auto &c : cases) {
        EXPECT_EQ(raisedBy([&] {
                      CheckFeeFields(fees, c.editing, QString::fromLatin1(c.code), QString::fromLatin1(c.id),
                                     money(c.amount));
                  }),
                  c.message)
            << c.code << " " << c.id << " " << c.amount;
    }
}

TEST(TemplateEditRules, AStateCodeMayNotRepeatInAnyCase)
{
    // Codes are trimmed and compared regardless of case. Index 0 skips DE itself when editing,
    // while index 1 collides with it.
    TTemplate states;
    addState(states, "DE");
    addState(states, "FR");
    const struct {
        int editing;
        const char *code;
        const char *message;
    } cases[] = {
        {-1, "", "Country code must be not empty!"},
        {-1, "  ", "Country code must be not empty!"},
        {-1, "de", "Country code already exists!"},
        {-1, " DE", "Country code already exists!"},
        {-1, "AT", ""},
        {0, "de", ""},
        {1, "de", "Country code already exists!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(raisedBy([&] { CheckStateCode(states, c.editing, QString::fromLatin1(c.code)); }), c.message)
            << c.editing << " " << c.code;
}

TEST(TemplateEditRules, TheHeaderKeepsItsDrawnLineUntilTheDescriptionWouldBeTooNarrow)
{
    // Down to 710 pixels the header keeps one line of 37. At 709 the date moves to a second line,
    // the description widens, and the height becomes 63.
    const struct {
        const char *name;
        int width;
        QRect description;
        QRect date;
        int height;
    } cases[] = {
        {"as drawn", 892, {175, 8, 312, 21}, {549, 8, 145, 21}, 37},
        {"at the designed minimum", 717, {175, 8, 137, 21}, {374, 8, 145, 21}, 37},
        {"the last width of one line", 710, {175, 8, 130, 21}, {367, 8, 145, 21}, 37},
        {"one pixel narrower takes two lines", 709, {175, 8, 526, 21}, {366, 34, 145, 21}, 63},
        {"at a scale factor of 2", 620, {175, 8, 437, 21}, {277, 34, 145, 21}, 63},
    };
    for (const auto &c : cases) {
        const TTemplateHeaderPlaces places = TemplateHeaderPlaces(c.width);
        EXPECT_EQ(places.Name, c.description) << c.name;
        EXPECT_EQ(places.Date, c.date) << c.name;
        EXPECT_EQ(places.Height, c.height) << c.name;
    }
}

TEST(TemplateEditRules, TheHeadersFieldsLieInsideItAndApartAtEveryWidth)
{
    // Sweeps every width from 560 to 1200. Each field must lie inside the header, overlap no other
    // field and keep a description at least 130 wide.
    for (int width = 560; width <= 1200; ++width) {
        const TTemplateHeaderPlaces places = TemplateHeaderPlaces(width);
        const QRect parts[] = {places.NameLabel, places.Name,           places.DateLabel,
                               places.Date,      places.FeeStatesLabel, places.FeeStates};
        for (const QRect &part : parts) {
            EXPECT_TRUE(QRect(0, 0, width, places.Height).contains(part)) << width;
            for (const QRect &other : parts) {
                if (&other != &part) {
                    EXPECT_FALSE(part.intersects(other)) << width;
                }
            }
        }
        EXPECT_GE(places.Name.width(), 130) << width;
    }
}
