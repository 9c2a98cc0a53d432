#include "XmlValueReaders.h"

#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "XMLManager.h"
#include "XmlNodes.h"

#include <gtest/gtest.h>

namespace {

// A <fee> element with one child <name>text</name>.
class OneValue
{
public:
    OneValue(const QString &name, const QString &text)
        : m_document(m_manager.NewDocument(QStringLiteral("fee"), QString()))
    {
        XmlNodes::AppendTextElement(element(), name, text);
    }
    xmlNodePtr element() const { return XmlNodes::RootElement(m_document.get()); }

private:
    TXMLManager m_manager;
    TOwnedXmlDoc m_document;
};

class SeparatorScope
{
public:
    explicit SeparatorScope(QChar decimal)
    {
        TRegionalSettings settings;
        settings.DecimalSeparator = decimal;
        settings.ThousandSeparator = decimal == u',' ? u'.' : u',';
        TRegionalSettings::SetCurrent(settings);
    }
    ~SeparatorScope() { TRegionalSettings::ResetToDefaults(); }
};

const QString Title = QStringLiteral("Ostrand Online Brenvik Tool");

QString warningFor(const char *element, const char *value)
{
    return QStringLiteral("\"Invalid typecast.\" At element %1 invalid value %2 replaced with 0.")
        .arg(QString::fromLatin1(element), QString::fromLatin1(value));
}

} // namespace

TEST(XmlValueReaders, CurrencyReadsWithEitherSeparatorOnEitherSystem)
{
    struct Case {
        const char *text;
        const char *value; // nullptr: the warning and 0
    };
    const Case cases[] = {
        {"12.5", "12.5"},     {"12,5", "12.5"}, {"12.50000", "12.5"}, {" -0,25 ", "-0.25"}, {"1234", "1234"},
        {"1.234,56", nullptr}, {"1,234.56", nullptr}, {"abc", nullptr}, {"12 5", nullptr},
        {"", nullptr},         {"99999999999999999999", nullptr},
        // Around the length exchanged in place; a second separator of either kind.
        {"12,50000000000000000000000000000", "12.5"}, {"12,500000000000000000000000000000", "12.5"},
        {"12.500000000000000000000000000000", "12.5"}, {"1,2,3", nullptr}, {"1.2.3", nullptr},
    };
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const SeparatorScope scope(separator);
        for (const Case &c : cases) {
            RecordingNotifier notifier;
            const OneValue fee(QStringLiteral("amount"), QString::fromLatin1(c.text));
            // The reader without the warning gives the same amount, or none.
            EXPECT_EQ(ReadElementAmount(fee.element(), QStringLiteral("amount")),
                      c.value ? Currency::Parse(QString::fromLatin1(c.value), u'.') : std::nullopt)
                << c.text;
            EXPECT_TRUE(notifier.shown.isEmpty()) << c.text;
            const Currency read = ReadElementCurrency(fee.element(), QStringLiteral("amount"));
            if (c.value) {
                EXPECT_EQ(read, *Currency::Parse(QString::fromLatin1(c.value), u'.')) << c.text;
                EXPECT_TRUE(notifier.shown.isEmpty()) << c.text;
                continue;
            }
            EXPECT_EQ(read, Currency()) << c.text;
            ASSERT_EQ(notifier.shown.size(), 1) << c.text;
            EXPECT_EQ(notifier.shown.first().type, TMsgDlgType::mtWarning);
            EXPECT_EQ(notifier.shown.first().caption, Title);
            EXPECT_EQ(notifier.shown.first().text, warningFor("amount", c.text));
        }
    }
}

TEST(XmlValueReaders, MissingChildrenReadAsEmptyWithoutWarning)
{
    RecordingNotifier notifier;
    const OneValue fee(QStringLiteral("amount"), QStringLiteral("5"));
    EXPECT_EQ(ReadElementCurrency(fee.element(), QStringLiteral("other")), Currency());
    EXPECT_EQ(ReadElementInteger(fee.element(), QStringLiteral("other"), true), 0);
    EXPECT_EQ(ReadElementText(fee.element(), QStringLiteral("other")), QString());
    EXPECT_EQ(ReadElementText(nullptr, QStringLiteral("amount")), QString());
    EXPECT_EQ(ReadElementCurrency(nullptr, QStringLiteral("amount")), Currency());
    EXPECT_EQ(ReadElementAmount(fee.element(), QStringLiteral("other")), std::nullopt);
    EXPECT_EQ(ReadElementAmount(nullptr, QStringLiteral("amount")), std::nullopt);
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST(XmlValueReaders, IntegerRules)
{
    struct Case {
        const char *text;
        int lenient;    // without warning
        bool warns;     // with warning: the box and 0
        int strict;
    };
    const Case cases[] = {
        {"42", 42, false, 42},      {" -5 ", -5, false, -5}, {"-5x", -5, true, 0}, {"12abc", 12, true, 0},
        {"+7;", 7, true, 0},        {"abc", 0, true, 0},     {"", 0, true, 0},     {"1.5", 1, true, 0},
        {"99999999999", 999999999, true, 0}, {"0x10", 0, true, 0},
    };
    for (const Case &c : cases) {
        const OneValue fee(QStringLiteral("fee-factor"), QString::fromLatin1(c.text));
        RecordingNotifier notifier;
        EXPECT_EQ(ReadElementInteger(fee.element(), QStringLiteral("fee-factor"), false), c.lenient) << c.text;
        EXPECT_TRUE(notifier.shown.isEmpty()) << c.text;
        EXPECT_EQ(ReadElementInteger(fee.element(), QStringLiteral("fee-factor"), true), c.strict) << c.text;
        ASSERT_EQ(notifier.shown.size(), c.warns ? 1 : 0) << c.text;
        if (c.warns) {
            EXPECT_EQ(notifier.shown.first().text, warningFor("fee-factor", c.text));
        }
    }
}

TEST(XmlValueReaders, TextKeepsEveryCharacterThroughAFile)
{
    const QString name = QStringLiteral("Größenmüller & Söhne – Łódź “€”");
    const QString file = TestEnvironment::freshDir(QStringLiteral("reader-text")) + QStringLiteral("/fee.xml");
    {
        TXMLManager writer;
        writer.SetDocument(writer.NewDocument(QStringLiteral("fee"), QString()));
        xmlNodePtr fee = XmlNodes::RootElement(writer.Document());
        xmlNodePtr owner = XmlNodes::AppendTextElement(fee, QStringLiteral("name"), name);
        XmlNodes::AppendText(owner, QStringLiteral(" GmbH"));
        TestFiles::writeFile(file, writer.XmlText());
    }
    TXMLManager reader;
    ASSERT_TRUE(reader.ParseXmlFile(file));
    EXPECT_EQ(ReadElementText(XmlNodes::RootElement(reader.Document()), QStringLiteral("name")),
              name + QStringLiteral(" GmbH"));
}
