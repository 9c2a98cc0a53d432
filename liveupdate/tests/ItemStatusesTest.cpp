/*
 * Tests item filtering and status handling. IsItemApplicable and RemoveNotApplicable match an
 * item's mapping names against countries and installed forms, and DeriveVersionLevel and
 * GetVersionLevel choose the definition level. UpdateStatuses marks items New, Downloaded or
 * Installed from package files and an installed-state file, and FilterByStatus then picks items by
 * status and level. WriteStatusFile and ShowOrWriteError report either to the user or to a status
 * file. Helpers build items and files on disk so each case states its inputs inline.
 */
#include "Applicability.h"
#include "ItemStatuses.h"
#include "LUConst.h"
#include "RecordingNotifier.h"
#include "StatusFile.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds an item of the given kind through CreateUpdateObject and adds each name to MappingNames.
// The unique_ptr lets callers push it straight into a TUpdateItemList.
std::unique_ptr<TUpdateObject> item(TUpdateKind kind, const QString &id, const QStringList &names = {})
{
    auto object = CreateUpdateObject(kind);
    object->Id = id;
    for (const QString &name : names)
        object->MappingNames.Add(name);
    return object;
}

// Packs a date and time in the DOS layout: the date goes in the high 16 bits, the time in the low
// 16, and seconds stay zero. For 2024-03-10 15:30 the date half is 44<<9 | 3<<5 | 10 = 22634 and
// the time half is 15<<11 | 30<<5 = 31680.
int dosDateTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return (((year - 1980) << 9 | month << 5 | day) << 16) | (hour << 11 | minute << 5);
}

// Creates an empty file; the tests use it only to make a path exist.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects ids in list order, so comparisons check both which items remain and their sequence.
QStringList ids(const TUpdateItemView &view)
{
    QStringList result;
    for (const TUpdateObject *object : view)
        result << object->Id;
    return result;
}

QStringList ids(const TUpdateItemList &list)
{
    QStringList result;
    for (const auto &object : list)
        result << object->Id;
    return result;
}

} // namespace

TEST(ApplicabilityTest, EachNameLengthThatOccursMustMatch)
{
    Te3FormList forms;
    forms.AddVersions({"JQFEES0005"});
    // The countries differ in case from the names, and the "FR" and "at" cases still match.
    const QStringList countries{"fr", "AT"};
    // Names are grouped by length: two letters for a country, six for a form code, ten for a form
    // build. Each length present needs at least one match, and an item with no names applies.
    const struct {
        QStringList names;
        bool applies;
    } cases[] = {
        {{}, true},
        {{"DE", "FR"}, true},              // either country will do
        {{"DE"}, false},
        {{"FR", "PCFORM"}, false},         // a form code not installed
        {{"FR", "JQFEES"}, true},
        {{"JQFEES0005"}, true},
        {{"JQFEES0006"}, false},
        {{"JQFEES0006", "JQFEES0005", "at"}, true},
        {{"ABC", "LONGERNAME1"}, true},    // other lengths are skipped
    };
    for (const auto &c : cases) {
        auto object = item(TUpdateKind::Maintenance, "M1", c.names);
        EXPECT_EQ(IsItemApplicable(countries, forms, *object), c.applies) << c.names.join(',').toStdString();
    }

    TUpdateItemList list;
    list.push_back(item(TUpdateKind::Patch, "keep"));
    list.push_back(item(TUpdateKind::Patch, "drop", {"DE"}));
    // RemoveNotApplicable erases the items that fail the same check.
    RemoveNotApplicable(list, countries, forms);
    EXPECT_EQ(ids(list), QStringList{"keep"});
}

TEST(ApplicabilityTest, VersionLevelComesFromTheRootOrTheItems)
{
    TUpdateItemList dotted;
    dotted.push_back(item(TUpdateKind::Patch, "P1"));
    dotted.back()->Files.push_back(std::make_unique<TFile>("", "2.0"));  // no name: not decisive
    dotted.back()->Files.push_back(std::make_unique<TFile>("prog.exe", "1.2.3"));
    // A dotted version on a named file gives level 1.
    EXPECT_EQ(DeriveVersionLevel(dotted), 1);

    TUpdateItemList forms;
    forms.push_back(item(TUpdateKind::Installation, "I1"));
    forms.back()->Files.push_back(std::make_unique<TFile>("prog.exe", "JQFEES0001"));
    forms.push_back(item(TUpdateKind::Patch, "P1"));
    forms.back()->Files.push_back(std::make_unique<TFile>("prog.exe", "1.2.3"));
    // With an installation whose file carries a form-style version listed first, the level is 2
    // despite the dotted patch file.
    EXPECT_EQ(DeriveVersionLevel(forms), 2);

    TUpdateItemList maintenance;
    maintenance.push_back(item(TUpdateKind::Maintenance, "notaversion"));
    maintenance.push_back(item(TUpdateKind::Patch, "P1"));
    maintenance.back()->Files.push_back(std::make_unique<TFile>("prog.exe", "1.2.3"));
    // A maintenance item without mapping names does not decide, so the dotted patch gives 1. Once
    // the item carries a name, the level becomes 2.
    EXPECT_EQ(DeriveVersionLevel(maintenance), 1);
    maintenance.front() = item(TUpdateKind::Maintenance, "notaversion", {"DE"});
    EXPECT_EQ(DeriveVersionLevel(maintenance), 2);

    TUpdateItemList none;
    // An empty list falls back to level 2.
    EXPECT_EQ(DeriveVersionLevel(none), 2);

    TUpdateXmlDocument document;
    // Every root value from 2 up gives 2. Values below 2, a non-number and a missing attribute
    // give 1 here, which is also what dotted derives.
    for (const auto &[text, level] : std::vector<std::pair<const char *, int>>{
             {"<r version='2'/>", 2}, {"<r version='7'/>", 2}, {"<r version='1'/>", 1}, {"<r version='0'/>", 1},
             {"<r version='x'/>", 1}, {"<r/>", 1}}) {
        ASSERT_TRUE(document.LoadFromBytes(text));
        EXPECT_EQ(GetVersionLevel(document.DocumentElement(), dotted), level) << text;
    }
}

class ItemStatusesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetClientTexts();
        dir = TestEnvironment::freshDir(QStringLiteral("statuses"));
        // The package folder path ends in a slash, and file names are appended to it directly.
        pkcs = dir + QStringLiteral("/packages/");
        ASSERT_TRUE(QDir().mkpath(pkcs));
    }

    QString dir;
    QString pkcs;
};

TEST_F(ItemStatusesTest, LevelTwoDropsInstalledFormsAndLooksForPackages)
{
    Te3FormList forms;
    forms.AddVersions({"JQFEES0005"});
    TUpdateItemList items;
    items.push_back(item(TUpdateKind::Maintenance, "JQFEES0005"));
    items.push_back(item(TUpdateKind::Maintenance, "JQFEES0006"));
    items.push_back(item(TUpdateKind::Maintenance, "JQFEES0007"));
    items.push_back(item(TUpdateKind::Patch, "P1"));
    // The "../" id would reach dir, where P2.p7s exists, yet the item must stay New.
    items.push_back(item(TUpdateKind::Patch, "../P2"));
    touch(pkcs + "JQFEES0006.p7s");
    touch(pkcs + "JQFEES0006.txt");
    touch(pkcs + "JQFEES0007.p7s"); // its package name file was deleted
    touch(pkcs + "P1.p7s");
    touch(dir + "/P2.p7s");

    // At level 2 the installed form JQFEES0005 is dropped from the list. A maintenance item with a
    // .p7s but no .txt stays New, while the patch P1 needs only its .p7s.
    UpdateStatuses(items, 2, forms, QString(), pkcs);
    ASSERT_EQ(ids(items), (QStringList{"JQFEES0006", "JQFEES0007", "P1", "../P2"}));
    EXPECT_EQ(items[0]->Status, "Downloaded");
    EXPECT_EQ(items[0]->Path, pkcs + "JQFEES0006.p7s");
    EXPECT_EQ(items[1]->Status, "New");
    EXPECT_EQ(items[2]->Status, "Downloaded");
    EXPECT_EQ(items[3]->Status, "New"); // an id with a folder part names no package

    // csNew keeps the items still New and csAll keeps all four; nothing is Installed at level 2.
    EXPECT_EQ(ids(FilterByStatus(items, 2, csNew)), (QStringList{"JQFEES0007", "../P2"}));
    EXPECT_EQ(ids(FilterByStatus(items, 2, csAll)).size(), 4);
    EXPECT_TRUE(FilterByStatus(items, 2, csInstalled).isEmpty());
}

TEST_F(ItemStatusesTest, LevelOneReadsTheInstalledStateAndCutsOffOlderItems)
{
    const QString installed = dir + "/installed.ini";
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In the installed-state file only the value 1 marks an item Installed; I0 with 0 stays New.
    file.write("[Installed]\r\nI1=1\r\nI0=0\r\n");
    file.close();

    TUpdateItemList items;
    items.push_back(item(TUpdateKind::Installation, "I0"));
    items.back()->FileDate = dosDateTime(2024, 1, 1, 8);
    items.push_back(item(TUpdateKind::Installation, "I1"));
    items.back()->FileDate = dosDateTime(2024, 3, 10, 15, 30);
    items.push_back(item(TUpdateKind::Patch, "P-before"));
    items.back()->FileDate = dosDateTime(2024, 3, 9, 23, 59);
    items.push_back(item(TUpdateKind::Patch, "P-same-day"));
    items.back()->FileDate = dosDateTime(2024, 3, 10, 9);
    items.push_back(item(TUpdateKind::Maintenance, "M-before"));
    static_cast<TMaint &>(*items.back()).EffectiveDate = QDate(2024, 3, 10);
    items.push_back(item(TUpdateKind::Maintenance, "M-after"));
    static_cast<TMaint &>(*items.back()).EffectiveDate = QDate(2024, 3, 11);
    touch(pkcs + "P-same-day.p7s");

    // Level 1 takes no forms and reads the installed-state file at the given path.
    UpdateStatuses(items, 1, Te3FormList(), installed, pkcs);
    EXPECT_EQ(items[0]->Status, "New");
    EXPECT_EQ(items[1]->Status, "Installed");
    EXPECT_EQ(items[3]->Status, "Downloaded");
    // The installed I1 (2024-03-10 15:30) is the cutoff. I0 and the patch from the evening before
    // are dropped, and so is the maintenance effective that same day. The patch from earlier that
    // day and the maintenance effective the next day stay.
    EXPECT_EQ(ids(FilterByStatus(items, 1, csAll)), (QStringList{"I1", "P-same-day", "M-after"}));
    // Of the remaining items only M-after is New, since I1 is Installed and P-same-day is
    // Downloaded.
    EXPECT_EQ(ids(FilterByStatus(items, 1, csNew)), QStringList{"M-after"});
}

TEST_F(ItemStatusesTest, StatusFileIsWindows1252WithCrLf)
{
    const QString status = dir + "/server.txt";
    // The umlaut must become a single Windows-1252 byte, and a trailing CRLF is added after the
    // last line.
    ASSERT_TRUE(WriteStatusFile(status, QStringLiteral("OK\r\nNeue Aktualisierungen gefunden. M\u00f6chten Sie?")));
    EXPECT_EQ(readFile(status), "OK\r\nNeue Aktualisierungen gefunden. M\xf6" "chten Sie?\r\n");
    ASSERT_TRUE(WriteStatusFile(status, QStringLiteral("x")));
    EXPECT_EQ(readFile(status), "x\r\n"); // the whole new content

    touch(dir + "/file");
    // A path below a regular file cannot be created, so the write reports false.
    EXPECT_FALSE(WriteStatusFile(dir + "/file/server.txt", QStringLiteral("x")));
}

TEST_F(ItemStatusesTest, ErrorsAreShownOrWrittenByMode)
{
    const QString status = dir + "/server.txt";
    RecordingNotifier notifier;
    // With true the text is shown and no file is written. With false it goes to the file under an
    // ERROR line, and nothing more is shown.
    ShowOrWriteError(true, QStringLiteral("boom"), status);
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "boom");
    EXPECT_FALSE(QFile::exists(status));

    ShowOrWriteError(false, QStringLiteral("boom"), status);
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(readFile(status), "ERROR\r\nboom\r\n");
}
