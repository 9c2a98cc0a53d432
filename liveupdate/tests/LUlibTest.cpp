/*
 * Tests the definition reader and writer. ReadMaintenanceItems and ReadSoftwareItems turn the
 * three root sections of a TUpdateXmlDocument into items, and CreateUpdateDefinition,
 * WriteUpdateItem and SaveToFile build and store a document that reads back whole. Other cases
 * cover merging the same id when CheckMode is off, number conversion errors, refusal of entity
 * declarations and malformed input, mapping-name kinds, UrlFileName and EncodeSpaces. Further
 * cases show that failing saves, including saves under a libxml2 allocation limit, leave the old
 * file as it was. The global CheckMode is cleared around each fixture test.
 */
#include "ClientGlobals.h"
#include "LUlib.h"

#include "LibxmlMemoryLimit.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A definition whose sections carry other names than the ones the client
// writes: they are read by position.
const char kDefinition[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<software-update-item version="2">
  <first>
    <anything id="QO0001" url="http://a/inst.p7s" descEn="Install" descFr="Installer" descDe="Installieren"
              fileSize="1200" fileDate="1525677568">
      <file name="qoro.exe" version="QO00010012"/>
      <file name="qoro.lgf" version="QO00010013"/>
      <mapitem name="DE"/>
      <other name="ignored"/>
    </anything>
  </first>
  <second>
    <patch id="QO0002" url="http://a/patch.p7s" critical="no" fileSize="5" fileDate="7"/>
  </second>
  <third>
    <maintenance-data-update id="FRMA010003" url="http://a/maint.p7s" fileSize="9" fileDate="10"
        crDate="45292" colDate="45293" effDate="45300">
      <file name="not read" version="x"/>
      <mapitem name="FRMA01"/>
    </maintenance-data-update>
  </third>
</software-update-item>
)";

class LUlibTest : public ::testing::Test
{
protected:
    // CheckMode is global, so it is cleared both before and after each test, keeping one test's
    // setting from reaching the next.
    void SetUp() override { CheckMode = false; }
    void TearDown() override { CheckMode = false; }

    // Reads maintenance items first, then software items, into one list, so index 0 is the
    // maintenance item. A failed load is reported with the parser's last error, but the reads
    // still run.
    static TUpdateItemList Read(const QByteArray &content)
    {
        TUpdateXmlDocument document;
        EXPECT_TRUE(document.LoadFromBytes(content)) << document.LastError().toStdString();
        TUpdateItemList items;
        ReadMaintenanceItems(items, document.DocumentElement());
        ReadSoftwareItems(items, document.DocumentElement());
        return items;
    }

    // Each test gets its own fresh folder for the files it writes.
    QString folder = TestEnvironment::freshDir(QStringLiteral("lulib"));
};

} // namespace

TEST_F(LUlibTest, SectionsAreReadByPositionMaintenanceFirst)
{
    const TUpdateItemList items = Read(kDefinition);
    ASSERT_EQ(items.size(), 3u);
    // The maintenance item comes first even though its section is the third.
    EXPECT_EQ(items[0]->Kind(), TUpdateKind::Maintenance);
    EXPECT_EQ(items[1]->Kind(), TUpdateKind::Installation);
    EXPECT_EQ(items[2]->Kind(), TUpdateKind::Patch);

    const TUpdateObject &install = *items[1];
    EXPECT_EQ(install.Id, "QO0001");
    EXPECT_EQ(install.Url, "http://a/inst.p7s");
    // UrlList starts out holding just the item's single url.
    EXPECT_EQ(install.UrlList, QStringList{"http://a/inst.p7s"});
    EXPECT_EQ(install.DescFr, "Installer");
    EXPECT_EQ(install.DescDe, "Installieren");
    EXPECT_EQ(install.FileSize, 1200);
    EXPECT_EQ(install.FileDate, 1525677568);
    // The installation has no critical attribute, so Critical is false, and as an installation it
    // is not an update.
    EXPECT_FALSE(install.Critical);
    EXPECT_FALSE(install.IsUpdate());
    ASSERT_EQ(install.Files.size(), 2u);
    EXPECT_EQ(install.Files[1]->Name, "qoro.lgf");
    EXPECT_EQ(install.Files[1]->Version, "QO00010013");
    // Only mapitem children become mapping names; the other element is not read.
    EXPECT_EQ(install.MappingNames.Names(), QStringList{"DE"});
}

TEST_F(LUlibTest, CriticalAttributeCountsByPresenceAlone)
{
    const TUpdateItemList items = Read(kDefinition);
    // The patch's critical attribute says "no" yet makes Critical true, and an absent descEn reads
    // as empty.
    EXPECT_TRUE(items[2]->Critical);
    EXPECT_TRUE(items[2]->DescEn.isEmpty());
}

TEST_F(LUlibTest, MaintenanceItemKeepsItsIdAsOnlyFileAndItsDates)
{
    const TUpdateItemList items = Read(kDefinition);
    const auto &maint = dynamic_cast<const TMaint &>(*items[0]);
    // The file element inside the maintenance item is not read. Its single file has no name and
    // carries the id as its version.
    ASSERT_EQ(maint.Files.size(), 1u);
    EXPECT_TRUE(maint.Files[0]->Name.isEmpty());
    EXPECT_EQ(maint.Files[0]->Version, "FRMA010003");
    // crDate 45292 reads as 2024-01-01, colDate one higher as the next day, and effDate 45300,
    // eight higher than crDate, as 2024-01-09.
    EXPECT_EQ(maint.CreationDate, QDate(2024, 1, 1));
    EXPECT_EQ(maint.CollectionDate, QDate(2024, 1, 2));
    EXPECT_EQ(maint.EffectiveDate, QDate(2024, 1, 9));
}

TEST_F(LUlibTest, WrittenItemsReadBackWhole)
{
    const TUpdateItemList items = Read(kDefinition);
    TUpdateXmlDocument out;
    // The new document already holds a root with version 2 and three empty sections, and each
    // WriteUpdateItem adds its item to one of them.
    CreateUpdateDefinition(out, 2);
    for (const auto &item : items)
        EXPECT_TRUE(WriteUpdateItem(*item, out, false, QString()));
    const QString file = folder + QStringLiteral("/server.xml");
    ASSERT_TRUE(out.SaveToFile(file));

    TUpdateXmlDocument in;
    ASSERT_TRUE(in.LoadFromFile(file));
    EXPECT_EQ(XmlNode::Name(in.DocumentElement()), "software-update-item");
    EXPECT_EQ(XmlNode::AttributeText(in.DocumentElement(), "version"), "2");
    QStringList sections;
    for (xmlNodePtr section : XmlNode::ChildElements(in.DocumentElement()))
        sections << XmlNode::Name(section);
    // The writer uses fixed section names in the order installations, patches, maintenance, unlike
    // the arbitrary names that were read.
    EXPECT_EQ(sections, (QStringList{"installations", "patches", "maintenance-data-updates"}));

    TUpdateItemList again;
    ReadMaintenanceItems(again, in.DocumentElement());
    ReadSoftwareItems(again, in.DocumentElement());
    ASSERT_EQ(again.size(), 3u);
    // Read in the same order, each item keeps its kind, id, critical flag, date, mapping names and
    // file count.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(again[i]->Kind(), items[i]->Kind());
        EXPECT_EQ(again[i]->Id, items[i]->Id);
        EXPECT_EQ(again[i]->Critical, items[i]->Critical);
        EXPECT_EQ(again[i]->FileDate, items[i]->FileDate);
        EXPECT_EQ(again[i]->MappingNames.Names(), items[i]->MappingNames.Names());
        EXPECT_EQ(again[i]->Files.size(), items[i]->Files.size());
    }
    const auto &maint = dynamic_cast<const TMaint &>(*again[0]);
    EXPECT_EQ(maint.EffectiveDate, QDate(2024, 1, 9));
    EXPECT_EQ(again[1]->Files[0]->Name, "qoro.exe");
    xmlNodePtr patch = XmlNode::ChildElements(XmlNode::ChildElements(in.DocumentElement())[1])[0];
    EXPECT_EQ(XmlNode::Name(patch), "patch");
    // Critical is written as an attribute with an empty value, and path is present but empty
    // because no path was given.
    EXPECT_EQ(XmlNode::Attribute(patch, "critical"), std::optional<QString>(QString()));
    EXPECT_EQ(XmlNode::Attribute(patch, "path"), std::optional<QString>(QString()));
}

TEST_F(LUlibTest, SameIdFromTwoServersStaysTwoItemsInCheckModeAndMergesLater)
{
    // The mirror copy has the same ids but other urls.
    const QByteArray mirror = QByteArray(kDefinition).replace("http://a/", "http://0-mirror/");
    CheckMode = true;
    // With CheckMode on, the same id read from two definitions stays as two items, six in all.
    TUpdateItemList merged = Read(kDefinition);
    TUpdateItemList second = Read(mirror);
    for (auto &item : second)
        merged.push_back(std::move(item));
    EXPECT_EQ(merged.size(), 6u);

    TUpdateXmlDocument server;
    CreateUpdateDefinition(server, 2);
    for (const auto &item : merged)
        WriteUpdateItem(*item, server, false, QString());
    const QString file = folder + QStringLiteral("/merged.xml");
    ASSERT_TRUE(server.SaveToFile(file));

    // Read back with CheckMode off, each id becomes one item. The installation keeps its first
    // url, and UrlList holds both urls with the mirror first.
    CheckMode = false;
    TUpdateXmlDocument reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(file));
    TUpdateItemList items;
    ReadMaintenanceItems(items, reloaded.DocumentElement());
    ReadSoftwareItems(items, reloaded.DocumentElement());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->Url, "http://a/inst.p7s");
    EXPECT_EQ(items[1]->UrlList, (QStringList{"http://0-mirror/inst.p7s", "http://a/inst.p7s"}));
}

TEST_F(LUlibTest, WritingAKnownIdWithOnlyNewLeavesTheRecordUnchanged)
{
    const TUpdateItemList items = Read(kDefinition);
    TUpdateXmlDocument record;
    CreateUpdateDefinition(record, 2);
    // With the only-new flag, the first write adds the patch with the given path and returns true.
    ASSERT_TRUE(WriteUpdateItem(*items[2], record, true, QStringLiteral("/p/QO0002.p7s")));
    const QString file = folder + QStringLiteral("/record.xml");
    ASSERT_TRUE(record.SaveToFile(file));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();

    // Writing the same id again returns false and leaves the record byte for byte the same, with
    // the first path kept.
    EXPECT_FALSE(WriteUpdateItem(*items[2], record, true, QStringLiteral("/p/other.p7s")));
    ASSERT_TRUE(record.SaveToFile(file));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
    EXPECT_TRUE(content.contains("path=\"/p/QO0002.p7s\""));
}

TEST_F(LUlibTest, BadOrMissingNumbersRaiseConversionErrors)
{
    struct Case {
        const char *from;
        const char *to;
    };
    // Each case damages one number: a non-number, a removed attribute, an oversized value or an
    // empty date. The readers must throw EConvertError for each.
    for (const Case &c : {Case{"fileSize=\"5\"", "fileSize=\"5x\""}, Case{"fileSize=\"5\"", ""},
                          Case{"fileDate=\"7\"", "fileDate=\"99999999999\""},
                          Case{"effDate=\"45300\"", "effDate=\"\""}, Case{"colDate=\"45293\"", ""}}) {
        const QByteArray broken = QByteArray(kDefinition).replace(c.from, c.to);
        TUpdateXmlDocument document;
        ASSERT_TRUE(document.LoadFromBytes(broken));
        TUpdateItemList items;
        EXPECT_THROW(
            {
                ReadMaintenanceItems(items, document.DocumentElement());
                ReadSoftwareItems(items, document.DocumentElement());
            },
            EConvertError)
            << c.to;
    }
}

TEST_F(LUlibTest, RootWithoutAllThreeSectionsFails)
{
    TUpdateXmlDocument document;
    ASSERT_TRUE(document.LoadFromBytes("<software-update-item><a/><b/></software-update-item>"));
    TUpdateItemList items;
    ReadSoftwareItems(items, document.DocumentElement());
    // With only two sections the software read returns normally, while the maintenance read, which
    // needs the third section, throws.
    EXPECT_THROW(ReadMaintenanceItems(items, document.DocumentElement()), EUpdateDefinitionError);
}

TEST_F(LUlibTest, ExternalEntitiesAreNeverRead)
{
    const QString secret = folder + QStringLiteral("/secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TOPSECRET");
    file.close();
    // The entity refers to a local file, and its text must never end up in the id.
    const QByteArray content = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.toUtf8()
                               + "\">]><r><i><e id=\"&x;\"/></i><p/><m/></r>";
    TUpdateXmlDocument document;
    // The load may be refused outright; the check applies only when it succeeds.
    if (document.LoadFromBytes(content)) {
        xmlNodePtr item = XmlNode::ChildElements(XmlNode::ChildElements(document.DocumentElement())[0])[0];
        EXPECT_FALSE(XmlNode::AttributeText(item, "id").contains("TOPSECRET"));
    }
}

// A definition that declares an entity is refused whole, from memory and
// from a file alike, so nothing an entity stands for reaches the readers.
TEST_F(LUlibTest, DefinitionsDeclaringEntitiesAreRefused)
{
    // One general and one parameter entity, each declared in an internal subset.
    const QByteArray declarations[] = {"<!ENTITY x \"injected\">", "<!ENTITY % p \"\">"};
    for (const QByteArray &declaration : declarations) {
        const QByteArray content = "<?xml version=\"1.0\"?><!DOCTYPE r [" + declaration
                                   + "]><software-update-item><installations/><patches/>"
                                     "<maintenance-data-updates/></software-update-item>";
        TUpdateXmlDocument document;
        EXPECT_FALSE(document.LoadFromBytes(content)) << declaration.constData();
        const QString file = folder + QStringLiteral("/entity.xml");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        EXPECT_FALSE(document.LoadFromFile(file)) << declaration.constData();
    }
    TUpdateXmlDocument plain;
    // A DOCTYPE without declarations, with predefined and character references, still loads.
    EXPECT_TRUE(plain.LoadFromBytes("<!DOCTYPE r><r>&amp;&#65;</r>"));
}

TEST_F(LUlibTest, NotWellFormedFileIsRefused)
{
    TUpdateXmlDocument document;
    EXPECT_FALSE(document.LoadFromBytes("<software-update-item><a>"));
    // A missing file fails as well rather than giving an empty document.
    EXPECT_FALSE(document.LoadFromFile(folder + QStringLiteral("/missing.xml")));
}

TEST(LUlib, MappingKindsFollowNameLengths)
{
    struct Case {
        QStringList names;
        bool any, country, form, build;
    };
    // Kind 0 means any recognised length, 1 two letters, 2 six and 3 ten. Names of other lengths
    // count for no kind.
    for (const Case &c : {Case{{}, false, false, false, false}, Case{{"DE"}, true, true, false, false},
                          Case{{"FRMA01"}, true, false, true, false}, Case{{"FRMA010003"}, true, false, false, true},
                          Case{{"X", "ABC", "1234567"}, false, false, false, false},
                          Case{{"DE", "FRMA010003"}, true, true, false, true}}) {
        TPatch item;
        for (const QString &name : c.names)
            item.MappingNames.Add(name);
        EXPECT_EQ(HasMappingKind(item, 0), c.any) << c.names.join(',').toStdString();
        EXPECT_EQ(HasMappingKind(item, 1), c.country);
        EXPECT_EQ(HasMappingKind(item, 2), c.form);
        EXPECT_EQ(HasMappingKind(item, 3), c.build);
        // Querying kinds leaves the names marked computed, and Clear resets that mark.
        EXPECT_TRUE(item.MappingNames.Computed());
        item.MappingNames.Clear();
        EXPECT_FALSE(item.MappingNames.Computed());
    }
}

TEST(LUlib, UrlFileNameAndSpaces)
{
    EXPECT_EQ(UrlFileName("http://host/dir/pkg.p7s"), "pkg.p7s");
    EXPECT_EQ(UrlFileName("http://host/dir/"), "");
    EXPECT_EQ(UrlFileName("nohost"), "");
    // The last segment of the path, without query or fragment, decoded.
    struct Case {
        const char *url;
        const char *name;
    };
    // Query and fragment are cut before the last path segment is taken, and percent escapes are
    // decoded afterwards. An encoded slash or question mark therefore stays in the name.
    for (const Case &c : {Case{"http://host/mirror/tpl_20261210.p7s?a=1&b=2", "tpl_20261210.p7s"},
                          Case{"http://host/get/pkg.p7s?file=/x/other.zip", "pkg.p7s"},
                          Case{"http://host/pkg.p7s#part/2", "pkg.p7s"},
                          Case{"http://host/dir/?name=pkg.p7s", ""}, Case{"http://host?x=/y.p7s", ""},
                          Case{"http://host/maint%201.p7s", "maint 1.p7s"},
                          Case{"http://host/Geb%C3%BChren.p7s", "Gebühren.p7s"},
                          Case{"http://host/a%2Fb.p7s", "a/b.p7s"}, Case{"http://host/a%3Fb.p7s", "a?b.p7s"}}) {
        EXPECT_EQ(UrlFileName(QString::fromUtf8(c.url)), QString::fromUtf8(c.name)) << c.url;
    }
    // Each space becomes %20, runs of spaces included.
    EXPECT_EQ(EncodeSpaces("a b  c"), "a%20b%20%20c");
}

TEST_F(LUlibTest, FailedSaveLeavesTheOldFileWhole)
{
    TUpdateXmlDocument document;
    CreateUpdateDefinition(document, 2);
    const QString file = folder + QStringLiteral("/record.xml");
    ASSERT_TRUE(document.SaveToFile(file));
    // Two targets that cannot be written: a path below a regular file, and the folder itself.
    EXPECT_FALSE(document.SaveToFile(file + QStringLiteral("/below-a-file.xml")));
    EXPECT_FALSE(document.SaveToFile(folder));
    TUpdateXmlDocument again;
    ASSERT_TRUE(again.LoadFromFile(file));
    // The file still holds the three empty sections from the first save.
    EXPECT_EQ(XmlNode::ChildElements(again.DocumentElement()).size(), 3);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // A saved file begins with an XML declaration naming UTF-8.
    EXPECT_TRUE(raw.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// A list or record written while libxml2 runs out of memory is written whole
// or reported as not written, the file before it left as it was: never a
// file that lacks items and passes for saved.
TEST_F(LUlibTest, ARecordWrittenAsTheMemoryRunsOutIsWholeOrNotWritten)
{
    const TUpdateItemList items = Read(kDefinition);
    const QString file = folder + QStringLiteral("/record.xml");
    const auto write = [&] {
        TUpdateXmlDocument out;
        CreateUpdateDefinition(out, 2);
        for (const auto &item : items)
            WriteUpdateItem(*item, out, false, QString());
        return out.SaveToFile(file);
    };
    ASSERT_TRUE(write());
    const QByteArray whole = TestFiles::readFile(file);
    TestFiles::writeFile(file, "old");
    int refused = 0;
    // The limits to try come from a run of write, and each limit is then applied to one fresh
    // write over "old".
    for (const long allowed : LibxmlAllocationLimits([&] { write(); })) {
        SCOPED_TRACE(allowed);
        TestFiles::writeFile(file, "old");
        bool saved = false;
        {
            // The limit lasts only as long as this object, so the file checks below run with
            // normal allocation.
            const LibxmlMemoryLimit limit(allowed);
            // An allocation failure may surface as bad_alloc, which counts as not saved.
            try {
                saved = write();
            } catch (const std::bad_alloc &) {
            }
        }
        // The file holds either the whole record or the old content, never a partial file.
        EXPECT_EQ(TestFiles::readFile(file), saved ? whole : QByteArray("old"));
        refused += saved ? 0 : 1;
    }
    // At least one limit must make the save fail, or the loop proves nothing.
    EXPECT_GT(refused, 0);
}
