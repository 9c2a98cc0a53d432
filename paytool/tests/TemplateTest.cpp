/*
 * Tests how TTemplate reads fee template XML files against their DTDs and saves them, and how the
 * free functions pick the template in force for a date. The fixture copies the installed DTDs into
 * a private folder and points the settings store's DTD folder, DTD path and template folder there;
 * each test then writes its own templates with templateFile or installedTemplate. Reading goes in
 * steps: the constructor reads only the header, then LoadFees and LoadStates fill the lists, and
 * SaveToFile validates before it writes. While it exists, RecordingChooser is the registered
 * chooser.
 */
#include "Template.h"

#include "Clock.h"
#include "Exceptions.h"
#include "LibxmlMemoryLimit.h"
#include "MainIniStorage.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "TemplateChooser.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace PaytoolFixtures;
using TestFiles::readFile;
using TestFiles::writeFile;

const QString InstalledDir = installedDir();
const QString CurrentDtd = QStringLiteral("batch-payment-template-v2-00.dtd");
const QString NotValid = QStringLiteral("File is not valid for DTD.");

// One fee element. Passing "" as attributes leaves both read-only and default-quantity out, id
// fills actual-type-of-fee, and the three texts are built from the code, so fee("001", "10") has
// the text "Fee 001".
QByteArray fee(const char *code, const char *amount, const char *attributes = "read-only=\"no\" default-quantity=\"1\"",
               const char *id = "")
{
    return QByteArray("<fee ") + attributes + "><type-of-fee>" + code + "</type-of-fee><actual-type-of-fee>" + id
           + "</actual-type-of-fee><fee-sub-amount>" + amount + "</fee-sub-amount><text>Fee " + code
           + "</text><text_de>Gebühr " + code + "</text_de><text_fr>Taxe " + code + "</text_fr></fee>\n";
}

// A whole template: a DOCTYPE naming doctype, a fixed header, the given fees, and a states block
// for fee 005 with three countries, where LI carries CH as its dual country code.
QByteArray currentTemplate(const QByteArray &fees, const QByteArray &doctype = "batch-payment-template-v2-00.dtd")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fees SYSTEM \"" + doctype
           + "\">\n<fees><document-id><name>Test fees</name><date>20240101</date></document-id>\n" + fees
           + "<states><type-of-fee>005</type-of-fee>"
             "<country><country-code>CH</country-code><text>Switzerland</text><text_de>Schweiz</text_de>"
             "<text_fr>Suisse</text_fr></country>"
             "<country><country-code>LI</country-code><text>Liechtenstein</text><text_de>Liechtenstein</text_de>"
             "<text_fr>Liechtenstein</text_fr><dual-country-code>CH</dual-country-code></country>"
             "<country><country-code>AT</country-code><text>Austria</text><text_de>Österreich</text_de>"
             "<text_fr>Autriche</text_fr></country>"
             "</states></fees>\n";
}

// Gives the message of the Exception thrown while reading the header, or an empty string when the
// constructor succeeds.
QString raisedBy(const QString &fileName)
{
    try {
        TTemplate reading(fileName);
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

class RecordingChooser final : public TTemplateChooser
{
public:
    // Registers itself as the template chooser and unregisters on destruction, so the chooser is
    // only active within the object's scope.
    explicit RecordingChooser(int answer) : m_answer(answer) { SetTemplateChooser(this); }
    ~RecordingChooser() override { SetTemplateChooser(nullptr); }
    // Records each offered file name, with "*" after the one marked current, and returns the fixed
    // answer; -1 is used below to cancel.
    int Choose(const std::vector<std::unique_ptr<TTemplate>> &candidates) override
    {
        for (const auto &candidate : candidates)
            offered.append(QFileInfo(candidate->FileName).fileName() + (candidate->IsCurrent ? "*" : ""));
        return m_answer;
    }
    QStringList offered;

private:
    int m_answer;
};

// The settings store of a started program, with its DTD folder a private copy
// of the installed DTDs and an empty template folder.
class TemplateTest : public InstalledProgramTest
{
protected:
    void SetUp() override
    {
        InstalledProgramTest::SetUp();
        root = TestEnvironment::freshDir(QStringLiteral("templates"));
        dtdDir = root + QStringLiteral("/dtd");
        templateDir = root + QStringLiteral("/templates");
        QDir().mkpath(dtdDir);
        QDir().mkpath(templateDir);
        // Every installed DTD is copied, so tests can add or change DTDs without touching the
        // installed ones.
        for (const QString &dtd : QDir(InstalledDir + QStringLiteral("/dtd")).entryList(QDir::Files))
            QFile::copy(InstalledDir + QStringLiteral("/dtd/") + dtd, dtdDir + QLatin1Char('/') + dtd);
        MainIniStorage().DTDDir = dtdDir;
        MainIniStorage().TemplateDtdPath = dtdDir + QLatin1Char('/') + CurrentDtd;
        // All three settings point into this test's own folder, so the catalogue functions see
        // only the files a test writes there.
        MainIniStorage().TemplateDir = templateDir;
    }

    QString templateFile(const QString &name, const QByteArray &content)
    {
        const QString file = templateDir + QLatin1Char('/') + name;
        writeFile(file, content);
        return file;
    }

    QString installedTemplate(const QString &name)
    {
        const QString file = templateDir + QLatin1Char('/') + name;
        // QFile::copy fails if the target exists, so each name can only be copied once per test.
        EXPECT_TRUE(QFile::copy(InstalledDir + QStringLiteral("/templates/") + name, file));
        return file;
    }

    QString root, dtdDir, templateDir;
};

// Fee ids in list order, used to check both which fees were kept and how they were ordered.
QStringList feeIds(const TTemplate &t)
{
    QStringList ids;
    for (int i = 0; i < t.FeeCount(); ++i)
        ids.append(t.Fee(i)->FeeId());
    return ids;
}

} // namespace

TEST_F(TemplateTest, CurrentTemplateReadsHeaderFeesAndStates)
{
    // The path is padded with spaces on both sides, and the template must still be found.
    TTemplate t(QStringLiteral("  ") + installedTemplate(QStringLiteral("20260101_t.xml")) + QStringLiteral(" "));
    EXPECT_EQ(t.Name, QStringLiteral("Fees in force from 1 January 2026"));
    EXPECT_EQ(t.Date, QStringLiteral("20260101"));
    EXPECT_EQ(t.DtdPath, dtdDir + QLatin1Char('/') + CurrentDtd);
    EXPECT_FALSE(t.IsOldFormat());
    EXPECT_EQ(t.FeeCount(), 0) << "the constructor reads the header only";

    // With false, every fee starts unselected with quantity 0; FeeReadingRules shows that false
    // also leaves out a fee whose actual-type-of-fee is set.
    t.LoadFees(false);
    EXPECT_EQ(t.FeeCount(), 16);
    for (int i = 0; i < t.FeeCount(); ++i) {
        EXPECT_FALSE(t.Fee(i)->Selected());
        EXPECT_EQ(t.Fee(i)->Quantity, 0);
    }
    EXPECT_EQ(t.ReductionCodes, QStringList({QStringLiteral("317"), QStringLiteral("318")}));
    EXPECT_TRUE(t.IsReductionCode(QStringLiteral("317")));
    TFeeData *reduction = t.Fees.FindByFeeId(QStringLiteral("317"));
    ASSERT_NE(reduction, nullptr);
    EXPECT_TRUE(reduction->ReductionType());
    // The reduction fee has a negative amount.
    EXPECT_LT(reduction->Amount(), Currency());
    TFeeData *claims = t.Fees.FindByFeeId(QStringLiteral("015"));
    ASSERT_NE(claims, nullptr);
    EXPECT_EQ(claims->DefaultQuantity(), 5);
    EXPECT_TRUE(claims->DualSelected());
    EXPECT_TRUE(t.Fees.FindByFeeId(QStringLiteral("007"))->ReadOnly());

    t.LoadStates();
    // The states block's type-of-fee sets DesignationCode, and DualGroupOf gives the same group
    // for both CH and LI but nothing for a country outside it.
    EXPECT_EQ(t.StateCount(), 14);
    EXPECT_EQ(t.DesignationCode, 5);
    ASSERT_NE(t.DesignationFee(), nullptr);
    EXPECT_EQ(t.DesignationFee()->FeeId(), QStringLiteral("005"));
    EXPECT_EQ(t.DualGroupOf(QStringLiteral("CH")), QStringLiteral("CH/LI"));
    EXPECT_EQ(t.DualGroupOf(QStringLiteral("LI")), QStringLiteral("CH/LI"));
    EXPECT_EQ(t.DualGroupOf(QStringLiteral("AT")), QString());
}

TEST_F(TemplateTest, OlderFormatDerivesItsRules)
{
    TTemplate t(installedTemplate(QStringLiteral("20240401_t.xml")));
    EXPECT_TRUE(t.IsOldFormat());
    t.LoadFees(false);
    // A code's second fee gets the id with "e" appended, so fees 001 and 001 become "001" and
    // "001e".
    EXPECT_EQ(feeIds(t).mid(0, 3), QStringList({"001", "001e", "002"}));
    TFeeData *designation = t.Fees.FindByFeeId(QStringLiteral("005"));
    ASSERT_NE(designation, nullptr);
    // The older format yields these default quantities and reduction codes, and the dual country
    // codes and DualGroups checked below.
    EXPECT_EQ(designation->DefaultQuantity(), 7);
    EXPECT_EQ(t.Fees.FindByFeeId(QStringLiteral("002"))->DefaultQuantity(), 1);
    EXPECT_TRUE(t.Fees.FindByFeeId(QStringLiteral("317"))->ReductionType());
    EXPECT_EQ(t.ReductionCodes, QStringList({QStringLiteral("317")}));

    t.LoadStates();
    EXPECT_EQ(t.DesignationCode, 5);
    EXPECT_EQ(t.StateCount(), 11);
    const auto li = std::find_if(t.States.begin(), t.States.end(), [](const auto &s) { return s->Code() == "LI"; });
    ASSERT_NE(li, t.States.end());
    EXPECT_EQ((*li)->DualCode(), QStringLiteral("CH"));
    EXPECT_EQ(t.DualGroupOf(QStringLiteral("CH")), QStringLiteral("CH/LI"));
    EXPECT_EQ(t.DualGroupOf(QStringLiteral("LI")), QStringLiteral("CH/LI"));
    // DualGroups holds one "code=group" entry for each member of a group.
    EXPECT_EQ(t.DualGroups, QStringList({QStringLiteral("CH=CH/LI"), QStringLiteral("LI=CH/LI")}));
}

TEST_F(TemplateTest, OlderTemplateSavedAsCurrentReadsBackEqual)
{
    TTemplate old(installedTemplate(QStringLiteral("20240401_t.xml")));
    // Saving under a new name switches the template to the current DTD and updates FileName and
    // DtdPath.
    old.LoadFees(true);
    old.LoadStates();
    const QString saved = templateDir + QStringLiteral("/20240401b_t.xml");
    ASSERT_TRUE(old.SaveToFile(false, saved));
    EXPECT_EQ(old.FileName, saved);
    EXPECT_EQ(old.DtdPath, MainIniStorage().TemplateDtdPath);
    EXPECT_TRUE(readFile(saved).contains("<!DOCTYPE fees SYSTEM \"batch-payment-template-v2-00.dtd\">"));
    EXPECT_TRUE(xmllintValid(saved, dtdDir));

    // The saved file reads back in the current format with every checked fee field equal.
    TTemplate back(saved);
    EXPECT_FALSE(back.IsOldFormat());
    back.LoadFees(true);
    back.LoadStates();
    EXPECT_EQ(back.Name, old.Name);
    ASSERT_EQ(back.FeeCount(), old.FeeCount());
    for (int i = 0; i < old.FeeCount(); ++i) {
        const TFeeData *a = old.Fee(i);
        const TFeeData *b = back.Fee(i);
        EXPECT_EQ(b->FeeId(), a->FeeId());
        EXPECT_EQ(b->FeeCode(), a->FeeCode());
        EXPECT_EQ(b->Amount(), a->Amount()) << a->FeeId().toStdString();
        EXPECT_EQ(b->TextDe(), a->TextDe());
        EXPECT_EQ(b->ReductionType(), a->ReductionType());
        EXPECT_EQ(b->DefaultQuantity(), a->DefaultQuantity());
        EXPECT_EQ(b->ReadOnly(), a->ReadOnly());
    }
    EXPECT_EQ(back.DesignationCode, 5);
    ASSERT_EQ(back.StateCount(), old.StateCount());
    EXPECT_EQ(back.DualGroups.size(), 2);
    EXPECT_EQ(back.DualGroupOf(QStringLiteral("LI")), QStringLiteral("CH/LI"));
}

TEST_F(TemplateTest, HeaderFailuresAllSayNotValid)
{
    // A permissive DTD beside the DTD folder must never be reached by a path.
    writeFile(root + QStringLiteral("/x.dtd"), "<!ELEMENT fees ANY>");
    // A template without document-id whose DOCTYPE names x.dtd; two cases below rewrite this to a
    // parent-relative path and to a URL.
    const QByteArray noDocumentId = "<?xml version=\"1.0\"?>\n<!DOCTYPE fees SYSTEM \"x.dtd\">\n<fees/>\n";
    writeFile(dtdDir + QStringLiteral("/loose.dtd"), "<!ELEMENT fees ANY><!ELEMENT other ANY>");
    // Each case fails in its own way: malformed XML, a read-only value the DTD refuses, an
    // absolute DTD path outside the folder, a parent-relative path, a URL, a missing document-id
    // under a permissive DTD in the folder, a wrong root element, and an internal subset declaring
    // an entity.
    const std::pair<const char *, QByteArray> cases[] = {
        {"malformed_t.xml", "<fees><document-id>"},
        {"invalid_t.xml", currentTemplate(fee("001", "10", "read-only=\"maybe\" default-quantity=\"1\""))},
        {"passwd_t.xml", currentTemplate(fee("001", "10"), "/etc/passwd")},
        {"parent_t.xml", QByteArray(noDocumentId).replace("x.dtd", "../x.dtd")},
        {"url_t.xml", QByteArray(noDocumentId).replace("x.dtd", "http://127.0.0.1:9/x.dtd")},
        {"noid_t.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE fees SYSTEM \"loose.dtd\">\n<fees/>\n"},
        {"otherroot_t.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE other SYSTEM \"loose.dtd\">\n<other><document-id/></other>\n"},
        {"entity_t.xml", currentTemplate(fee("001", "&amount;"))
                             .replace("v2-00.dtd\">", "v2-00.dtd\" [<!ENTITY amount \"10\">]>")},
    };
    for (const auto &[name, content] : cases)
        EXPECT_EQ(raisedBy(templateFile(QString::fromLatin1(name), content)), NotValid) << name;
    // A file that does not exist gives the same message.
    EXPECT_EQ(raisedBy(templateDir + QStringLiteral("/missing_t.xml")), NotValid);
}

// A 150 KB template whose default-quantity refers 3,000 times to one 50 KB
// entity would expand to 150 MB on every attribute read; it is refused as it
// is read, before any value is taken from it.
TEST_F(TemplateTest, AnEntityBombInAnAttributeIsRefusedBeforeItExpands)
{
    QByteArray content = currentTemplate(fee("001", "10", "read-only=\"no\" default-quantity=\"&q;\""));
    content.replace("v2-00.dtd\">", "v2-00.dtd\" [<!ENTITY q \"" + QByteArray(50 * 1024, '1') + "\">]>");
    content.replace("&q;", QByteArray("&q;").repeated(3000));
    const QString file = templateFile(QStringLiteral("bomb_t.xml"), content);
    EXPECT_EQ(raisedBy(file), NotValid);
    // A default template given only a FileName skips the constructor's header check, so LoadFees
    // itself must refuse the file and leave no fees.
    TTemplate reading;
    reading.FileName = file;
    EXPECT_THROW(reading.LoadFees(true), Exception);
    EXPECT_EQ(reading.FeeCount(), 0);
}

// The reader has defaults for read-only ("no") and default-quantity (1):
// a template without them is valid, for xmllint and for us alike.
TEST_F(TemplateTest, FeeAttributesWithADefaultMayBeLeftOut)
{
    // Fee 001 has neither attribute, 002 only read-only, 003 only default-quantity.
    const QString file = templateFile(QStringLiteral("bare_t.xml"),
                                      currentTemplate(fee("001", "10", "") + fee("002", "20", "read-only=\"yes\"")
                                                      + fee("003", "30", "default-quantity=\"4\"")));
    EXPECT_TRUE(xmllintValid(file, dtdDir));
    TTemplate reading(file);
    reading.LoadFees(true);
    ASSERT_EQ(reading.FeeCount(), 3);
    const std::tuple<const char *, bool, int> expected[] = {{"001", false, 1}, {"002", true, 1}, {"003", false, 4}};
    for (const auto &[id, readOnly, quantity] : expected) {
        const TFeeData *read = reading.Fees.FindByFeeId(QString::fromLatin1(id));
        ASSERT_NE(read, nullptr) << id;
        EXPECT_EQ(read->ReadOnly(), readOnly) << id;
        EXPECT_EQ(read->DefaultQuantity(), quantity) << id;
    }
}

TEST_F(TemplateTest, SystemIdIsMatchedByBareNameWithoutCase)
{
    // A Windows path in a different letter case still resolves to the current DTD in the private
    // DTD folder.
    const QString file = templateFile(QStringLiteral("20240101_t.xml"),
                                      currentTemplate(fee("001", "10"), "C:\\Brenvik\\DTD\\Batch-Payment-Template-V2-00.DTD"));
    TTemplate t(file);
    EXPECT_EQ(t.DtdPath, dtdDir + QLatin1Char('/') + CurrentDtd);

    const QString older = templateFile(QStringLiteral("20240102_t.xml"),
                                       QByteArray(readFile(InstalledDir + QStringLiteral("/templates/20240401_t.xml")))
                                           .replace("\"batch-payment-template.dtd\"", "\"Batch-Payment-Template.dtd\""));
    // The older DTD name in a different case is still recognised as the older format.
    EXPECT_TRUE(TTemplate(older).IsOldFormat());

    const QString noDoctype = templateFile(QStringLiteral("20240103_t.xml"),
                                           currentTemplate(fee("001", "10")).replace(
                                               "<!DOCTYPE fees SYSTEM \"batch-payment-template-v2-00.dtd\">\n", ""));
    // With no DOCTYPE the configured template DTD path is used.
    EXPECT_EQ(TTemplate(noDoctype).DtdPath, MainIniStorage().TemplateDtdPath);
}

TEST_F(TemplateTest, FeeReadingRules)
{
    RecordingNotifier notifier;
    // Cases: "10,5" is read as 10.5; code x1 is dropped; "abc" becomes 0 with one message; "many"
    // becomes quantity 1; dual-selected on the first 015 also applies to 015e; fee 901 with actual
    // id 901x appears only when LoadFees gets true.
    const QString file = templateFile(
        QStringLiteral("20240101_t.xml"),
        currentTemplate(fee("001", "10,5") + fee("x1", "10") + fee("001", "12") + fee("033", "abc")
                        + fee("005", "20", "read-only=\"yes\" default-quantity=\"many\"")
                        + fee("015", "1", "read-only=\"no\" default-quantity=\"1\" dual-selected=\"yes\"")
                        + fee("015", "2") + fee("016", "3") + fee("901", "99", "read-only=\"no\" default-quantity=\"1\"", "901x")));
    TTemplate t(file);
    t.LoadFees(false);
    EXPECT_EQ(feeIds(t), QStringList({"001", "001e", "033", "005", "015", "015e", "016"}));
    EXPECT_EQ(t.Fee(0)->Amount(), *Currency::Parse(QStringLiteral("10.5"), u'.'));
    // Fee(2) is 033, whose amount "abc" was replaced with zero.
    EXPECT_EQ(t.Fee(2)->Amount(), Currency());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown.first().text,
              QStringLiteral("\"Invalid typecast.\" At element fee-sub-amount invalid value abc replaced with 0."));
    // Fee(3) is fee 005: read-only is kept, and the unreadable quantity falls back to 1.
    EXPECT_TRUE(t.Fee(3)->ReadOnly());
    EXPECT_EQ(t.Fee(3)->DefaultQuantity(), 1);
    EXPECT_TRUE(t.Fee(5)->DualSelected()) << "dual selection holds for every fee of the code";
    EXPECT_FALSE(t.Fee(6)->DualSelected());

    // Reading again replaces the list instead of adding to it: 8 fees, now including 901x.
    t.LoadFees(true);
    EXPECT_EQ(t.FeeCount(), 8);
    EXPECT_NE(t.Fees.FindByFeeId(QStringLiteral("901x")), nullptr);
}

TEST_F(TemplateTest, SavingSortsAndRefusesWhatItsDtdRefuses)
{
    // Read in file order, the fee with amount 30 gets id 001 and the one with 20 gets 001e;
    // sorting by code, then amount, gives 001e (20), 001 (30), 033.
    const QString file = templateFile(QStringLiteral("20240101_t.xml"),
                                      currentTemplate(fee("033", "5") + fee("001", "30") + fee("001", "20")));
    const QByteArray before = readFile(file);
    TTemplate t(file);
    t.LoadFees(true);
    t.LoadStates();
    ASSERT_TRUE(t.SaveToFile(false, QString()));
    EXPECT_EQ(feeIds(t), QStringList({"001e", "001", "033"})) << "sorted by code, then amount";
    EXPECT_EQ(t.State(0)->Code(), QStringLiteral("AT"));
    EXPECT_TRUE(xmllintValid(file, dtdDir));
    EXPECT_NE(readFile(file), before);

    // A DTD that refuses read-only fees: the template is not written.
    const QByteArray saved = readFile(file);
    // A copy of the current DTD that only allows read-only "no"; setting a fee read-only makes
    // validation fail, so the save shows one message and the file is not changed.
    writeFile(dtdDir + QStringLiteral("/strict.dtd"),
              readFile(dtdDir + QLatin1Char('/') + CurrentDtd).replace("read-only        (yes|no)", "read-only (no)"));
    MainIniStorage().TemplateDtdPath = dtdDir + QStringLiteral("/strict.dtd");
    t.Fee(0)->SetReadOnly(true);
    RecordingNotifier notifier;
    EXPECT_FALSE(t.SaveToFile(false, QString()));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown.first().text, NotValid);
    EXPECT_EQ(readFile(file), saved);

    // Not configured: refused with the message, nothing written.
    MainIniStorage().TemplateDtdPath.clear();
    EXPECT_FALSE(t.SaveToFile(false, QString()));
    EXPECT_EQ(readFile(file), saved);

    // A template with no fees or states is refused and no file is created.
    TTemplate empty;
    EXPECT_FALSE(empty.SaveToFile(false, templateDir + QStringLiteral("/never.xml")));
    EXPECT_FALSE(QFileInfo::exists(templateDir + QStringLiteral("/never.xml")));
}

// When libxml2 runs out of memory at any of its allocations while the
// template is built, validated or written: the save says so and the old file
// stays whole; with memory again the template is written.
TEST_F(TemplateTest, ASaveThatLibxmlHasNoMemoryForSaysSoAndKeepsTheOldFile)
{
    const QString file = templateFile(QStringLiteral("20240101_t.xml"), currentTemplate(fee("001", "30")));
    TTemplate t(file);
    t.LoadFees(true);
    t.LoadStates();
    // The first save runs without a limit and must succeed; each returned allocation limit is then
    // tried in turn.
    const std::vector<long> limits = LibxmlAllocationLimits([&] { EXPECT_TRUE(t.SaveToFile(false, QString())); });
    const QByteArray saved = readFile(file);
    t.Fee(0)->SetText(QStringLiteral("Changed"));
    int refused = 0;
    // Each limit either lets the save finish, writing the changed text, or fails it with one
    // memory message and the file as it was before.
    for (const long allowed : limits) {
        SCOPED_TRACE(allowed);
        const QByteArray before = readFile(file);
        RecordingNotifier notifier;
        bool written = false;
        {
            const LibxmlMemoryLimit limit(allowed);
            written = t.SaveToFile(false, QString());
        }
        if (written) {
            EXPECT_NE(readFile(file), saved);
        } else {
            ++refused;
            EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("There was not enough memory to complete the operation.")});
            EXPECT_EQ(readFile(file), before);
        }
    }
    EXPECT_GT(refused, 0);
    // At least one limited save got through, and the file it left is valid.
    EXPECT_TRUE(readFile(file).contains("Changed"));
    EXPECT_TRUE(xmllintValid(file, dtdDir));
}

TEST_F(TemplateTest, TheCopyForThePrintPreviewCarriesOneTextAndValidates)
{
    const QString file = installedTemplate(QStringLiteral("20260101_t.xml"));
    TTemplate t(file);
    t.LoadFees(false);
    t.LoadStates();
    const QString copy = root + QStringLiteral("/copy.xml");
    // With true, the copy goes to the given path while FileName stays on the original; the copy
    // holds only the English text and still validates.
    ASSERT_TRUE(t.SaveToFile(true, copy));
    EXPECT_EQ(t.FileName, file);
    const QByteArray written = readFile(copy);
    EXPECT_FALSE(written.contains("<text_de>Anmelde"));
    EXPECT_TRUE(written.contains("<text>Filing fee - online filing</text>"));
    EXPECT_TRUE(xmllintValid(copy, dtdDir));
}

TEST_F(TemplateTest, AmountsAreWrittenWithTheRegionalSeparatorAndReadEitherWay)
{
    TRegionalSettings settings;
    // With a comma as decimal separator, the amount 12.3456 is written as "12,3456".
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    TRegionalSettings::SetCurrent(settings);
    const QString file = templateFile(QStringLiteral("20240101_t.xml"), currentTemplate(fee("001", "12.3456")));
    TTemplate t(file);
    t.LoadFees(true);
    ASSERT_TRUE(t.SaveToFile(false, QString()));
    EXPECT_TRUE(readFile(file).contains("<fee-sub-amount>12,3456</fee-sub-amount>"));
    // Back on default settings, the comma-written amount still reads as 12.3456.
    TRegionalSettings::ResetToDefaults();
    TTemplate back(file);
    back.LoadFees(true);
    EXPECT_EQ(back.Fee(0)->Amount(), *Currency::Parse(QStringLiteral("12.3456"), u'.'));
}

TEST_F(TemplateTest, CatalogueFindsTheTemplateInForce)
{
    const QByteArray content = currentTemplate(fee("001", "10"));
    templateFile(QStringLiteral("20240101_t.xml"), content);
    templateFile(QStringLiteral("20240301_t.xml"), content);
    // A dated name without "_t" is listed but never in force; a name without a date is ignored.
    templateFile(QStringLiteral("20240201.xml"), content);  // listed, never in force
    templateFile(QStringLiteral("notes_t.xml"), content);   // no date: ignored

    struct Case {
        QDate date;
        bool found;
        const char *candidate;
    };
    // A day between two templates picks the earlier one, a template's own start day picks that
    // template, and a day before all of them finds none.
    const Case cases[] = {{QDate(2024, 2, 15), true, "20240101_t.xml"},
                          {QDate(2024, 3, 1), true, "20240301_t.xml"},
                          {QDate(2024, 2, 29), true, "20240101_t.xml"},
                          {QDate(2023, 12, 1), false, "20240101_t.xml"}};
    for (const Case &c : cases) {
        TTemplateList list;
        EXPECT_EQ(FindTemplatesForDate(&list, c.date), c.found) << c.date.toString().toStdString();
        // Even when nothing is in force, the list holds one candidate, while ChooseForDate leaves
        // the chosen name empty.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(QFileInfo(list.front()->FileName).fileName(), QString::fromLatin1(c.candidate));
        QString chosen;
        TTemplate::ChooseForDate(chosen, c.date);
        EXPECT_EQ(QFileInfo(chosen).fileName(), c.found ? QString::fromLatin1(c.candidate) : QString());
    }
    // A null list makes the search return false.
    EXPECT_FALSE(FindTemplatesForDate(nullptr, QDate(2024, 3, 1)));

    // With the clock between the first and third templates, ListTemplates gives every dated file
    // in name order, with Date as day.month.year and the one in force marked.
    Clock::setFixed(QDateTime(QDate(2024, 2, 10), QTime(12, 0)));
    TTemplateList all;
    ListTemplates(all);
    QStringList listed;
    for (const auto &t : all)
        listed.append(QFileInfo(t->FileName).fileName() + QLatin1Char(' ') + t->Date + (t->IsCurrent ? " *" : ""));
    EXPECT_EQ(listed, QStringList({"20240101_t.xml 01.01.2024 *", "20240201.xml 01.02.2024",
                                   "20240301_t.xml 01.03.2024"}));
}

// Two templates with the same start date both go to the chooser; "20240101b_t.xml" comes first and
// is marked current.
TEST_F(TemplateTest, SeveralTemplatesOfOneDayGoToTheChooser)
{
    const QByteArray content = currentTemplate(fee("001", "10"));
    templateFile(QStringLiteral("20240101b_t.xml"), content);
    templateFile(QStringLiteral("20240101_t.xml"), content);
    {
        RecordingChooser chooser(1);
        QString chosen;
        TTemplate::ChooseForDate(chosen, QDate(2024, 6, 1));
        EXPECT_EQ(chooser.offered, QStringList({"20240101b_t.xml*", "20240101_t.xml"}));
        EXPECT_EQ(QFileInfo(chosen).fileName(), QStringLiteral("20240101_t.xml"));
    }
    {
        // An answer of -1 clears the chosen name, even one set beforehand.
        RecordingChooser cancel(-1);
        QString chosen = QStringLiteral("old");
        TTemplate::ChooseForDate(chosen, QDate(2024, 6, 1));
        EXPECT_TRUE(chosen.isEmpty());
    }
    // With no chooser registered, the template marked current is taken.
    QString byDefault;
    TTemplate::ChooseForDate(byDefault, QDate(2024, 6, 1));
    EXPECT_EQ(QFileInfo(byDefault).fileName(), QStringLiteral("20240101b_t.xml"));
}

TEST(TemplateDates, ParseTemplateDate)
{
    // Failure cases include 29 February in a non-leap year, month 13 and day 00; a seven-digit
    // name still parses.
    const std::pair<const char *, QDate> cases[] = {
        {"20240101_t", QDate(2024, 1, 1)}, {"20240229", QDate(2024, 2, 29)}, {"20230229", QDate()},
        {"2024013", QDate(2024, 1, 3)},            {"", QDate()},                    {"abcd0101", QDate()},
        {"20241301", QDate()},             {"20240100", QDate()},
    };
    for (const auto &[name, expected] : cases) {
        // A sentinel date shows that a failed parse leaves the date unchanged.
        QDate date(1999, 9, 9);
        EXPECT_EQ(ParseTemplateDate(QString::fromLatin1(name), date), expected.isValid()) << name;
        EXPECT_EQ(date, expected.isValid() ? expected : QDate(1999, 9, 9)) << name;
    }
}

TEST(TemplateCopies, CloneAndAssign)
{
    TTemplate source;
    source.Name = QStringLiteral("N");
    source.Date = QStringLiteral("01.01.2024");
    source.FileName = QStringLiteral("/x/20240101_t.xml");
    source.DtdPath = QStringLiteral("/x/t.dtd");
    source.IsCurrent = true;
    source.DesignationCode = 5;
    auto f = std::make_unique<TFeeData>();
    TFeeData *added = f.get();
    source.AddFee(std::move(f));
    // The fee code is set after adding, and Assign below still finds the designation fee by code
    // 5.
    added->SetFeeCode(5);
    source.AddState(std::make_unique<TStateData>(true, "CH", "Switzerland", "Schweiz", "Suisse", ""));
    source.DualGroups = QStringList({"CH=CH/LI"});
    source.ReductionCodes = QStringList({"317"});

    // Clone copies the header fields and IsCurrent but no fees.
    const std::unique_ptr<TTemplate> clone = source.Clone();
    EXPECT_EQ(clone->FileName, source.FileName);
    EXPECT_EQ(clone->FeeCount(), 0);
    EXPECT_TRUE(clone->IsCurrent);

    TTemplate copy;
    copy.FileName = QStringLiteral("mine");
    // Assign copies fees, states and groups but keeps the copy's own FileName and leaves DtdPath
    // empty; its states are separate objects, and DualGroupOf ignores letter case.
    copy.Assign(source);
    EXPECT_EQ(copy.FileName, QStringLiteral("mine"));
    EXPECT_TRUE(copy.DtdPath.isEmpty());
    EXPECT_EQ(copy.DesignationFee()->Id, added->Id);
    EXPECT_NE(copy.State(0), source.State(0));
    EXPECT_EQ(copy.State(0)->NameDe(), QStringLiteral("Schweiz"));
    EXPECT_EQ(copy.DualGroupOf("ch"), QStringLiteral("CH/LI"));
    copy.Clear();
    EXPECT_EQ(copy.FeeCount(), 0);
    EXPECT_EQ(copy.StateCount(), 0);
    EXPECT_FALSE(copy.IsCurrent);
}

// A copy's states are made side by side; each lives on through every change
// of the copy: deleted, sorted, joined by states made alone, copied over
// again and cleared.
TEST(TemplateCopies, ACopysStatesLiveOnThroughEveryChangeOfTheCopy)
{
    TTemplate source;
    for (const char *code : {"DE", "AT", "CH"})
        source.AddState(std::make_unique<TStateData>(false, code, code, code, code, ""));
    TTemplate copy;
    copy.Assign(source);
    copy.DeleteState(0);
    copy.AddState(std::make_unique<TStateData>(true, "LI", "Liechtenstein", "Liechtenstein", "Liechtenstein", "CH"));
    // The comparator returns an int in the manner of QString::compare; 'A' sorts ascending.
    copy.SortStates([](const TStateData &a, const TStateData &b) { return QString::compare(a.Code(), b.Code()); }, u'A');
    QStringList codes;
    for (int i = 0; i < copy.StateCount(); ++i)
        codes.append(copy.State(i)->Code());
    EXPECT_EQ(codes, QStringList({"AT", "CH", "LI"}));
    EXPECT_TRUE(copy.State(2)->Selected);

    copy.Assign(source);
    ASSERT_EQ(copy.StateCount(), 3);
    EXPECT_EQ(copy.State(0)->Code(), QStringLiteral("DE"));
    // Right after Assign the copy shares its text with the source, yet renaming the copy's state
    // leaves the source's name unchanged.
    EXPECT_TRUE(copy.State(0)->SharesTextWith(*source.State(0)));
    copy.State(0)->SetName(QStringLiteral("Deutschland"));
    EXPECT_EQ(source.State(0)->Name(), QStringLiteral("DE"));
    copy.Clear();
    EXPECT_EQ(copy.StateCount(), 0);
}
