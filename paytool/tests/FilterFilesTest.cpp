/*
 * Tests saving and loading fee filter files against an installed program layout. Each test gets a
 * fresh filters folder, the installed DTD folder and user mode. TFilter::SaveFilters writes
 * user-filters.xml, or admin-filters.xml in administrator mode. The written text is checked
 * directly and through xmllint against the DTD, then read back with TFilter::LoadFilters. The
 * cases cover ordering, always-selected marks, files that break the DTD, failed deletes and
 * writes, libxml running out of memory, symbolic links, a blank folder setting and names
 * translated by the language dictionary. Messages shown to the user are captured by a
 * RecordingNotifier created in each test.
 */
#include "AvailableLanguageList.h"
#include "BatchGridLists.h"
#include "FeeFilter.h"
#include "LibxmlMemoryLimit.h"
#include "MainWindowRules.h"
#include "MLTranslate.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace PaytoolFixtures;

// The installed program with a filters folder of its own for each test and
// the installed DTD folder, in user mode.
class FilterFiles : public InstalledProgramTest
{
protected:
    // The settings are changed only after the base setup has run, and both file paths are derived
    // from the fresh folder so tests can check which file a save touched.
    void SetUp() override
    {
        InstalledProgramTest::SetUp();
        folder = TestEnvironment::freshDir(QStringLiteral("filters"));
        MainIniStorage().FiltersDir = folder;
        MainIniStorage().DTDDir = installedDir() + QStringLiteral("/dtd");
        MainIniStorage().AdminMode = false;
        userFile = folder + QStringLiteral("/user-filters.xml");
        adminFile = folder + QStringLiteral("/admin-filters.xml");
    }

    static void add(TFilterInfoList &list, const QString &name, const QStringList &codes)
    {
        list.push_back(std::make_unique<TFilterInfo>(name, codes));
    }

    // With admin true this reads the administrator file; the
    // AdministratorModeWritesTheAdministratorFile test shows the two files load independently.
    static TFilterInfoList load(bool admin = false)
    {
        TFilterInfoList list;
        TFilter::LoadFilters(&list, admin);
        return list;
    }

    static QStringList names(const TFilterInfoList &list)
    {
        QStringList result;
        for (const auto &filter : list)
            result.append(filter->Name);
        return result;
    }

    // Wraps hand-written filter elements in the XML declaration and a DOCTYPE naming filters.dtd,
    // so tests can feed files that follow or break the DTD.
    void writeUserFile(const QByteArray &filters)
    {
        TestFiles::writeFile(userFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE filters SYSTEM \"filters.dtd\">\n<filters>"
                                           + filters + "</filters>\n");
    }

    QString folder, userFile, adminFile;
};

} // namespace

TEST_F(FilterFiles, WrittenSortedByNameWithoutCaseAndValidForTheDtd)
{
    RecordingNotifier notifier;
    TFilterInfoList list;
    add(list, QStringLiteral("b"), {"002=0"});
    add(list, QStringLiteral("A"), {"001=1", "015e=0"});
    // A successful save shows no message and, in user mode, leaves the administrator file
    // uncreated.
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(adminFile));
    // The list passed in is itself reordered: "A" now precedes "b", so sorting ignores case.
    EXPECT_EQ(names(list), QStringList({"A", "b"}));

    const QByteArray text = TestFiles::readFile(userFile);
    EXPECT_TRUE(text.contains("<!DOCTYPE filters SYSTEM \"filters.dtd\">")) << text.toStdString();
    EXPECT_LT(text.indexOf("name=\"A\""), text.indexOf("name=\"b\""));
    // Each entry in Codes() is "code=mark"; the part after "=" becomes the always_selected
    // attribute.
    EXPECT_TRUE(text.contains("<code always_selected=\"1\">001</code>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<code always_selected=\"0\">015e</code>")) << text.toStdString();
    xmllintValid(userFile, MainIniStorage().DTDDir);

    const TFilterInfoList loaded = load();
    ASSERT_EQ(names(loaded), QStringList({"A", "b"}));
    EXPECT_EQ(loaded[0]->Codes(), QStringList({"001=1", "015e=0"}));
    // "A" holds 001 marked 1, so it is always selected; "b" has only a 0 mark.
    EXPECT_TRUE(loaded[0]->AlwaysSelected);
    EXPECT_FALSE(loaded[1]->AlwaysSelected);
}

TEST_F(FilterFiles, AdministratorModeWritesTheAdministratorFile)
{
    MainIniStorage().AdminMode = true;
    TFilterInfoList list;
    add(list, QStringLiteral("Renewals"), {"033=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    EXPECT_TRUE(QFileInfo::exists(adminFile));
    EXPECT_FALSE(QFileInfo::exists(userFile));
    EXPECT_EQ(names(load(true)), QStringList({"Renewals"}));
    // Only the administrator file was written, so the user file still loads empty.
    EXPECT_TRUE(load(false).empty());
}

TEST_F(FilterFiles, ACodeWithoutMarkLoadsAsZeroAndIsSavedWithIt)
{
    // The first code has no attribute; reading gives it mark 0, and saving writes that 0 out
    // explicitly.
    writeUserFile("<filter name=\"f\"><code>001</code><code always_selected=\"1\">002</code></filter>");
    TFilterInfoList list = load();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Codes(), QStringList({"001=0", "002=1"}));
    EXPECT_TRUE(list[0]->AlwaysSelected);

    ASSERT_TRUE(TFilter::SaveFilters(&list));
    const QByteArray text = TestFiles::readFile(userFile);
    EXPECT_TRUE(text.contains("<code always_selected=\"0\">001</code>")) << text.toStdString();
    xmllintValid(userFile, MainIniStorage().DTDDir);
}

TEST_F(FilterFiles, AFileThatBreaksTheDtdIsReadAsFarAsItsElementsMatch)
{
    // The file breaks the DTD in three ways: a mark of 7, an <other/> inside a filter and a
    // <stray> element at the top. Unknown elements are skipped, and filter "g" is kept with no
    // codes.
    writeUserFile("<filter name=\"f\"><code always_selected=\"7\">001</code><other/><code>002</code></filter>"
                  "<stray name=\"x\"><code>003</code></stray><filter name=\"g\"/>");
    const TFilterInfoList list = load();
    ASSERT_EQ(names(list), QStringList({"f", "g"}));
    // The mark is taken as it stands; only "1" counts as always selected.
    EXPECT_EQ(list[0]->Codes(), QStringList({"001=7", "002=0"}));
    EXPECT_FALSE(list[0]->AlwaysSelected);
    EXPECT_TRUE(list[1]->Codes().isEmpty());
}

TEST_F(FilterFiles, LoadingAppendsToTheListAdministratorFiltersFirst)
{
    // The two filters are chosen so that name order ("Aardvark" before "Zebra") differs from file
    // order; the administrator filter must still come first.
    MainIniStorage().AdminMode = true;
    TFilterInfoList admin;
    add(admin, QStringLiteral("Zebra"), {"001=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&admin));
    MainIniStorage().AdminMode = false;
    TFilterInfoList user;
    add(user, QStringLiteral("Aardvark"), {"002=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&user));

    // As the main window fills the program's list and its filter combo,
    // in either mode; a list read before is replaced.
    const QString separator(39, QLatin1Char('-'));
    for (bool adminMode : {false, true}) {
        SCOPED_TRACE(adminMode);
        MainIniStorage().AdminMode = adminMode;
        // LoadFilterComboLines fills the program's global FilterList and returns the combo lines:
        // two fixed entries, then a separator ahead of each group that has filters.
        const QList<TFilterComboLine> lines = LoadFilterComboLines(FilterList());
        EXPECT_EQ(names(FilterList()), QStringList({"Zebra", "Aardvark"}));
        // FilterIndexById maps a filter's id back to its position in the list.
        EXPECT_EQ(FilterIndexById(FilterList()[1]->Id), 1);
        const QList<TFilterComboLine> expected = {
            {QStringLiteral("Show all fees (default)"), AllFeesFilterId},
            {QStringLiteral("Show selected fees"), SelectedFeesFilterId},
            {separator, SeparatorFilterId},
            {QStringLiteral("Zebra"), FilterList()[0]->Id},
            {separator, SeparatorFilterId},
            {QStringLiteral("Aardvark"), FilterList()[1]->Id},
        };
        EXPECT_EQ(lines, expected);
    }
    TFilter::LoadFilters(nullptr, true);

    // A group without filters has no separator of its own.
    ASSERT_TRUE(QFile::remove(adminFile));
    const QList<TFilterComboLine> userOnly = LoadFilterComboLines(FilterList());
    ASSERT_EQ(userOnly.size(), 4);
    EXPECT_EQ(userOnly[2].Id, SeparatorFilterId);
    EXPECT_EQ(userOnly[3].Text, QStringLiteral("Aardvark"));
}

TEST_F(FilterFiles, AnEmptyListDeletesTheFile)
{
    TFilterInfoList list;
    add(list, QStringLiteral("f"), {"001=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    ASSERT_TRUE(QFileInfo::exists(userFile));
    list.clear();
    // Saving an empty list counts as success and removes the file; a null list also succeeds once
    // the file is gone.
    EXPECT_TRUE(TFilter::SaveFilters(&list));
    EXPECT_FALSE(QFileInfo::exists(userFile));
    EXPECT_TRUE(load().empty());
    EXPECT_TRUE(TFilter::SaveFilters(nullptr));
}

TEST_F(FilterFiles, AFileThatCannotBeDeletedIsNoSuccess)
{
    RecordingNotifier notifier;
    // A folder (not empty) where the file should be cannot be removed as a file.
    TestFiles::writeFile(userFile + QStringLiteral("/inside.txt"), "x");
    TFilterInfoList list;
    EXPECT_FALSE(TFilter::SaveFilters(&list));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text,
              MessageTextWith(QStringLiteral("The filters file %s cannot be deleted."), userFile));
}

TEST_F(FilterFiles, AFailedWriteIsShownAndKeepsTheOldFile)
{
    TFilterInfoList list;
    add(list, QStringLiteral("old"), {"001=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    const QByteArray before = TestFiles::readFile(userFile);

    RecordingNotifier notifier;
    // The folder below a regular file cannot be made, whoever runs the test.
    MainIniStorage().FiltersDir = userFile + QStringLiteral("/sub");
    add(list, QStringLiteral("new"), {"002=0"});
    EXPECT_FALSE(TFilter::SaveFilters(&list));
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(TestFiles::readFile(userFile), before);
}

// When libxml2 runs out of memory at any of its allocations while the
// filters file is built or written: the save says so and the old file stays
// whole.
TEST_F(FilterFiles, ASaveThatLibxmlHasNoMemoryForSaysSoAndKeepsTheOldFile)
{
    TFilterInfoList list;
    add(list, QStringLiteral("old"), {"001=0", "002=1"});
    // One unlimited save first writes the "old" file, so every limited attempt that follows has a
    // previous file to compare against.
    const std::vector<long> limits = LibxmlAllocationLimits([&] { EXPECT_TRUE(TFilter::SaveFilters(&list)); });
    add(list, QStringLiteral("new"), {"003=0"});
    int refused = 0;
    for (const long allowed : limits) {
        SCOPED_TRACE(allowed);
        const QByteArray before = TestFiles::readFile(userFile);
        RecordingNotifier notifier;
        bool written = false;
        {
            // The limit is scoped to the save alone, so the load and file reads afterwards run
            // with normal memory.
            const LibxmlMemoryLimit limit(allowed);
            written = TFilter::SaveFilters(&list);
        }
        // Some limits may still leave enough memory; such a save must hold both filters, sorted by
        // name.
        if (written) {
            EXPECT_EQ(names(load()), QStringList({"new", "old"}));
        } else {
            ++refused;
            EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("There was not enough memory to complete the operation.")});
            EXPECT_EQ(TestFiles::readFile(userFile), before);
        }
    }
    // At least one limit must make the save fail, or the failure branch was never exercised.
    EXPECT_GT(refused, 0);
}

TEST_F(FilterFiles, NothingLoadsWithoutTheFileOrTheDtd)
{
    // Loading needs both the file and the DTD: with no file, with a DTD folder that lacks the DTD,
    // or with a cleared DTD setting, nothing loads.
    EXPECT_TRUE(load().empty());
    writeUserFile("<filter name=\"f\"><code>001</code></filter>");
    ASSERT_EQ(load().size(), 1u);
    MainIniStorage().DTDDir = TestEnvironment::freshDir(QStringLiteral("no-dtd"));
    EXPECT_TRUE(load().empty());
    MainIniStorage().DTDDir.clear();
    EXPECT_TRUE(load().empty());
}

TEST_F(FilterFiles, WithoutTheDtdTheFileIsWrittenWithoutDoctype)
{
    // A missing DTD blocks loading but not saving; the file is still written, only without its
    // DOCTYPE line.
    MainIniStorage().DTDDir = TestEnvironment::freshDir(QStringLiteral("no-dtd"));
    TFilterInfoList list;
    add(list, QStringLiteral("f"), {"001=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    const QByteArray text = TestFiles::readFile(userFile);
    EXPECT_FALSE(text.contains("DOCTYPE")) << text.toStdString();
    EXPECT_TRUE(text.contains("<filter name=\"f\">")) << text.toStdString();
}

TEST_F(FilterFiles, ABlankFolderLoadsNothingAndRefusesToSave)
{
    writeUserFile("<filter name=\"f\"><code>001</code></filter>");
    // An empty setting and a whitespace-only one behave the same: nothing loads, and every save is
    // refused with one message, even a save of an empty list.
    for (const QString &blank : {QString(), QStringLiteral("  ")}) {
        MainIniStorage().FiltersDir = blank;
        EXPECT_TRUE(load().empty());
        RecordingNotifier notifier;
        TFilterInfoList list;
        add(list, QStringLiteral("f"), {"001=0"});
        EXPECT_FALSE(TFilter::SaveFilters(&list));
        ASSERT_EQ(notifier.shown.size(), 1);
        EXPECT_EQ(notifier.shown[0].text, "The filters cannot be saved: the filters folder is not set.");
        list.clear();
        EXPECT_FALSE(TFilter::SaveFilters(&list));
    }
    // A blank folder must not turn into writes at the file system root.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/user-filters.xml")));
}

TEST_F(FilterFiles, NamesWithMarkupCharactersRoundTrip)
{
    // The name mixes XML markup characters, quotes and a non-Latin sign; it must come back
    // unchanged and keep the file valid for the DTD.
    const QString name = QStringLiteral("Fees & more > 'one' \"two\" ? / ( ) @ $ % # \u2116 : ;");
    TFilterInfoList list;
    add(list, name, {"001=0"});
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    xmllintValid(userFile, MainIniStorage().DTDDir);
    EXPECT_EQ(names(load()), QStringList({name}));
}

TEST_F(FilterFiles, ANameTheDictionaryTranslatesIsShownTranslatedOthersStayAsStored)
{
    writeUserFile("<filter name=\"Template\"><code>001</code></filter>"
                  "<filter name=\"My filter\"><code>002</code></filter>");
    // Translation ends with the test, also when it fails.
    const std::unique_ptr<void, void (*)(void *)> translation(this, [](void *) { MLStop(); });
    MLCurrentLanguage = LangGerman;
    MLStart();
    ASSERT_NE(MLLoadDictionary(installedDir() + QStringLiteral("/Brenviktool.lgf")), nullptr);
    TFilterInfoList list = load();
    // "Template" is in the German dictionary and is shown translated, while "My filter" is not and
    // stays as stored.
    EXPECT_EQ(names(list), QStringList({"Vorlage", "My filter"}));

    // Saved as shown: the translated name, the other one unmarked.
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    MLStop();
    // With translation stopped, the names read back are "My filter" and "Vorlage" in that order,
    // so the translated text was stored and then sorted.
    EXPECT_EQ(names(load()), QStringList({"My filter", "Vorlage"}));
}

// Whatever mark reading counts as 1 is written back as 1, and what it counts
// as 0 as 0: the file reads back with the same fees always selected.
TEST_F(FilterFiles, EveryMarkIsWrittenBackAsReadingUnderstoodIt)
{
    // Codes is the raw inner XML of one filter; always is the expected state of the first code's
    // fee both after reading and after a save and a second read.
    struct Case {
        const char *name;
        QByteArray codes;
        bool always;
    };
    const Case cases[] = {
        {"one", "<code always_selected=\"1\">001</code>", true},
        {"leading zero", "<code always_selected=\"01\">001</code>", true},
        {"leading blank", "<code always_selected=\" 1\">001</code>", true},
        {"trailing blank", "<code always_selected=\"1 \">001</code>", true},
        {"plus sign", "<code always_selected=\"+1\">001</code>", true},
        {"zero", "<code always_selected=\"0\">001</code>", false},
        {"other number", "<code always_selected=\"5\">001</code>", false},
        {"no number", "<code always_selected=\"yes\">001</code>", false},
        {"empty", "<code always_selected=\"\">001</code>", false},
        {"no mark", "<code>001</code>", false},
        {"pair 1 and 5", "<code always_selected=\"1\">001</code><code always_selected=\"5\">001</code>", true},
        {"pair 5 and 1", "<code always_selected=\"5\">001</code><code always_selected=\"1\">001</code>", true},
        {"pair 1 and 0", "<code always_selected=\"1\">001</code><code always_selected=\"0\">001</code>", false},
        {"pair in two cases", "<code always_selected=\"1\">ab</code><code always_selected=\"0\">AB</code>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeUserFile("<filter name=\"f\">" + c.codes + "</filter>");
        TFilterInfoList list = load();
        ASSERT_EQ(list.size(), 1u);
        // The fee id is taken from the first code, so both duplicate-code cases ask about the
        // single fee they share.
        const QString feeId = list[0]->CodeName(0);
        EXPECT_EQ(list[0]->IsAlwaysSelected(feeId), c.always);
        EXPECT_EQ(list[0]->AlwaysSelected, c.always);

        ASSERT_TRUE(TFilter::SaveFilters(&list));
        const QByteArray text = TestFiles::readFile(userFile);
        // Every always_selected attribute in the saved file must carry the expected value.
        // Example: "pair 1 and 0" repeats 001 and reads as not always selected, so every mark
        // written must be 0.
        EXPECT_EQ(text.count(c.always ? "always_selected=\"1\"" : "always_selected=\"0\""),
                  text.count("always_selected=")) << text.toStdString();
        const TFilterInfoList reread = load();
        ASSERT_EQ(reread.size(), 1u);
        EXPECT_EQ(reread[0]->IsAlwaysSelected(feeId), c.always);
        EXPECT_EQ(reread[0]->AlwaysSelected, c.always);
    }
}

// The filters file through a symbolic link into another folder: the target
// is replaced and the link stays.
TEST_F(FilterFiles, SavingThroughALinkWritesItsTarget)
{
    const QString real = TestEnvironment::freshDir(QStringLiteral("filters-real")) + QStringLiteral("/mine.xml");
    TestFiles::writeFile(real, "<filters/>");
    // userFile becomes a link to a file in another folder; the save must replace the target's
    // content and leave the link in place.
    ASSERT_TRUE(QFile::link(real, userFile));
    TFilterInfoList list;
    add(list, QStringLiteral("Renewals"), {"033=1"});
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    EXPECT_TRUE(QFileInfo(userFile).isSymLink());
    EXPECT_TRUE(TestFiles::readFile(real).contains("name=\"Renewals\""));
    EXPECT_EQ(names(load()), QStringList({"Renewals"}));
}
// An empty list deletes the file the link names, not the user's link: the
// next save writes through the link again.
TEST_F(FilterFiles, AnEmptyListThroughALinkDeletesItsTargetAndKeepsTheLink)
{
    const QString real = TestEnvironment::freshDir(QStringLiteral("filters-real")) + QStringLiteral("/mine.xml");
    TFilterInfoList list;
    add(list, QStringLiteral("Renewals"), {"033=1"});
    // The link is made before its target exists; the first save creates the target through it.
    ASSERT_TRUE(QFile::link(real, userFile));
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    ASSERT_TRUE(QFileInfo(real).isFile());

    RecordingNotifier notifier;
    TFilterInfoList empty;
    // Saving an empty list deletes the target, not the link, and shows no message; the link keeps
    // naming the same path.
    EXPECT_TRUE(TFilter::SaveFilters(&empty));
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_TRUE(QFileInfo(userFile).isSymLink());
    EXPECT_EQ(QFileInfo(userFile).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(real));
    EXPECT_TRUE(load().empty());

    // Saving again writes through the kept link and recreates the target.
    ASSERT_TRUE(TFilter::SaveFilters(&list));
    EXPECT_TRUE(QFileInfo(userFile).isSymLink());
    EXPECT_EQ(names(load()), QStringList({"Renewals"}));
    EXPECT_TRUE(TestFiles::readFile(real).contains("name=\"Renewals\""));
}

TEST_F(FilterFiles, TheSampleFiltersHaveGermanAndFrenchNames)
{
    // The installed sample filters are used in place of the fresh folder, and both files are
    // loaded in each language.
    MainIniStorage().FiltersDir = installedDir() + QStringLiteral("/filters");
    const std::unique_ptr<void, void (*)(void *)> translation(this, [](void *) { MLStop(); });
    const struct {
        quint8 language;
        QStringList admin, user;
    } cases[] = {
        {LangEnglish, {"Entry into the regional phase", "Renewal fees"}, {"Grant and publication"}},
        {LangGerman, {"Eintritt in die regionale Phase", "Jahresgebühren"}, {"Erteilung und Veröffentlichung"}},
        {LangFrench, {"Entrée dans la phase régionale", "Taxes annuelles"}, {"Délivrance et publication"}},
    };
    for (const auto &c : cases) {
        // Each language starts the dictionary, loads both files and then stops it, so no
        // translation leaks into the next case.
        MLCurrentLanguage = c.language;
        MLStart();
        ASSERT_NE(MLLoadDictionary(installedDir() + QStringLiteral("/Brenviktool.lgf")), nullptr);
        EXPECT_EQ(names(load(true)), c.admin) << int(c.language);
        EXPECT_EQ(names(load(false)), c.user) << int(c.language);
        MLStop();
    }
}
