/*
 * Checks TXMLManager's DTD validation against xmllint's verdict on shared fixtures, and what
 * validation does beyond a yes or no. It covers the DOCTYPE that validating adds to a document
 * lacking one, which XmlText then writes. It covers the inputs that give false and those that
 * throw. It also covers an exception raised by a validation error handler, which surfaces only
 * after libxml2 returns and leaves the manager usable.
 */
#include "Exceptions.h"
#include "XMLManager.h"

#include "TestEnvironment.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace XmlTestSupport;

TEST(XmlValidation, ValidationAgreesWithXmllint)
{
    struct Case {
        const char *file;
        bool viaDoctype; // the file's DOCTYPE names the fixture DTD itself
    };
    const Case cases[] = {{"valid.xml", true},
                          {"invalid.xml", true},
                          {"wrong-root.xml", true},
                          {"character-references.xml", true},
                          {"other-dtd-invalid.xml", false},
                          {"other-dtd-valid.xml", false}};
    const QString dtd = fixture(QStringLiteral("library.dtd"));
    for (const Case &c : cases) {
        const QString file = fixture(QString::fromLatin1(c.file));
        // The two other-dtd fixtures are judged with library.dtd given on the command line, so
        // xmllint applies the same DTD that ParseXmlFile receives.
        const bool reference = c.viaDoctype ? xmllintAccepts({QStringLiteral("--valid"), file})
                                            : xmllintAccepts({QStringLiteral("--dtdvalid"), dtd, file});
        TXMLManager manager;
        // ParseXmlFile's result must match xmllint's exit status for every fixture; the fixture
        // name goes into the failure message.
        EXPECT_EQ(manager.ParseXmlFile(file, dtd), reference) << c.file;
    }
}

TEST(XmlValidation, ValidatingAddsTheDoctypeThatSavingWrites)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("add-doctype"));
    writeFile(folder + QStringLiteral("/plain.xml"),
              "<?xml version=\"1.0\"?><library><book code=\"B\"><title>t</title></book></library>");
    TXMLManager manager(folder + QStringLiteral("/plain.xml"));
    ASSERT_NE(manager.Document(), nullptr);
    // Before validation the parsed file has no internal subset at all.
    EXPECT_EQ(xmlGetIntSubset(manager.Document()), nullptr);
    EXPECT_TRUE(manager.ValidateDtd(fixture(QStringLiteral("library.dtd"))));
    const xmlDtdPtr doctype = xmlGetIntSubset(manager.Document());
    ASSERT_NE(doctype, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(doctype->name), "library");
    // The added DOCTYPE names the root element and only the DTD's file name, not the full fixture
    // path.
    EXPECT_STREQ(reinterpret_cast<const char *>(doctype->SystemID), "library.dtd");

    writeFile(folder + QStringLiteral("/saved.xml"), manager.XmlText());
    const QByteArray saved = readFile(folder + QStringLiteral("/saved.xml"));
    // The saved text must start with the UTF-8 declaration, followed directly by the DOCTYPE that
    // validation added.
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE library SYSTEM \"library.dtd\">"))
        << saved.constData();
}

TEST(XmlValidation, ValidateDtdEdgeCases)
{
    TXMLManager manager(fixture(QStringLiteral("valid.xml")));
    // A DTD file that does not exist, or a folder given as the DTD, makes validation return false
    // without throwing.
    EXPECT_FALSE(manager.ValidateDtd(fixture(QStringLiteral("no-such.dtd"))));
    EXPECT_FALSE(manager.ValidateDtd(FixtureDir));

    const QString broken = TestEnvironment::freshDir(QStringLiteral("broken-dtd")) + QStringLiteral("/broken.dtd");
    writeFile(broken, "<!ELEMENT library (book+>\n");
    // A DTD that exists but cannot be parsed (its parenthesis is never closed) raises an Exception
    // instead of returning false.
    EXPECT_THROW(manager.ValidateDtd(broken), Exception);

    // A manager with no document raises, with this exact message, rather than returning false.
    TXMLManager empty;
    try {
        empty.ValidateDtd(fixture(QStringLiteral("library.dtd")));
        FAIL() << "a document without root must raise";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Validation Error: Root not found."));
    }
}

// An exception that a handler of ours raises while libxml2 calls it (here
// the validation error handler) does not unwind through the library's C
// frames: it is kept and raised once the library has returned, and the
// manager goes on working.
TEST(XmlValidation, AnExceptionInsideALibraryCallbackIsRaisedOnceTheLibraryReturns)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("callback-exception"));
    const QString current = folder + QStringLiteral("/current.dtd");
    writeFile(current, CurrentDtd);
    const QString file = folder + QStringLiteral("/batch.xml");
    writeFile(file, batchText("<!DOCTYPE batch SYSTEM \"current.dtd\">", "<item kind=\"x\"><b>no a</b></item>").toUtf8());
    TXMLManager manager;
    // The item lacks its required a element, so validation fails; the later ValidateDtd calls show
    // that the document stays loaded anyway.
    ASSERT_FALSE(manager.ParseXmlFile(file, current));
    int calls = 0;
    manager.SetValidationErrorHandler([&calls](const TXmlValidationError &) {
        ++calls;
        throw Exception(QStringLiteral("stopped by the handler"));
    });
    try {
        manager.ValidateDtd(current);
        ADD_FAILURE() << "not raised";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("stopped by the handler"));
    }
    EXPECT_GE(calls, 1);
    // With the handler cleared, the same invalid document again yields a plain false, so the
    // earlier exception left the manager working.
    manager.SetValidationErrorHandler(nullptr);
    EXPECT_FALSE(manager.ValidateDtd(current));
}
