/*
 * Tests the deposit-account dialog model against the installed-program fixture, with each test
 * given a fresh folder. The fixture points the main settings store's ini file into that folder and
 * loads three accounts, given out of order as number=holder strings, which the model lists as
 * "number holder" in sorted order. The tests drive the model through Select, Enter, New, Changed,
 * Save, Cancel, Delete and Shown, then check the list, the selection, the edit state and which
 * controls are enabled. The last test checks that Write puts the edited list into the store and
 * the ini file, and that a failed write puts every store field back.
 */
#include "DepositAccountsModel.h"

#include "IniFile.h"
#include "MainIniStorage.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Save returns exactly this text when another entry already has the number; it returns an empty
// string when the save is accepted.
const QString kDuplicate = QStringLiteral("Deposit account with this number already exists!");

// The dialog's model on a settings store of three accounts, listed sorted.
class DepositAccountsModelTest : public PaytoolFixtures::InstalledProgramTest
{
protected:
    void SetUp() override
    {
        // The base setup runs before the store is touched; the ini path is then moved into this
        // test's own folder, so Write never reaches a shared file.
        InstalledProgramTest::SetUp();
        folder = TestEnvironment::freshDir(QStringLiteral("deposit-accounts"));
        TMainIniStorage &store = MainIniStorage();
        store.IniFileName = folder + QStringLiteral("/Brenviktool.ini");
        // The accounts are given out of order so that Entries() shows the model sorting them: 111,
        // 222, 333.
        store.DepAccounts = {QStringLiteral("333=Gamma"), QStringLiteral("111=Alpha"), QStringLiteral("222=Beta")};
        store.Language = QStringLiteral("en");
        // The model reads the store only here; a test that later changes DepAccounts must call
        // Load again, as later lines do.
        model.Load(store);
    }

    QString folder;
    TDepositAccountsModel model;
};

} // namespace

TEST_F(DepositAccountsModelTest, TheListIsSortedAndShowsTheSelectedAccount)
{
    EXPECT_EQ(model.Entries(), QStringList({"111 Alpha", "222 Beta", "333 Gamma"}));
    // After Load nothing is selected, so no number is shown.
    EXPECT_EQ(model.Selected(), -1);
    EXPECT_EQ(model.ShownNumber(), QString());
    // Enter with no selection picks the first sorted entry.
    model.Enter();
    EXPECT_EQ(model.Selected(), 0);
    // Index 2 of the sorted list is "333 Gamma", so Enter shows 333 and Gamma.
    model.Select(2);
    model.Enter();
    EXPECT_EQ(model.ShownNumber(), QStringLiteral("333"));
    EXPECT_EQ(model.ShownHolder(), QStringLiteral("Gamma"));
    // With three entries, index 3 is past the end and clears the selection instead of keeping the
    // old one.
    model.Select(3);
    EXPECT_EQ(model.Selected(), -1);

    // A number listed twice shows the holder of its first entry.
    MainIniStorage().DepAccounts = {QStringLiteral("111=Second"), QStringLiteral("111=First")};
    model.Load(MainIniStorage());
    // Sorted, the entries read "111 First" then "111 Second"; index 1 still shows First, so the
    // holder is the first sorted match for the number and not the selected row's own holder.
    model.Select(1);
    EXPECT_EQ(model.ShownHolder(), QStringLiteral("First"));
}

TEST_F(DepositAccountsModelTest, ANumberAnotherEntryHasIsRefusedAndTheEditStays)
{
    // One save attempt: the row selected first, whether New or Changed precedes Save, the typed
    // texts, and the expected list, selection and edit state afterwards.
    struct Case {
        const char *name;
        bool adding;
        int selected;
        const char *number, *holder;
        bool refused;
        QStringList entries;
        int selectedAfter;
    };
    // Numbers and holders are trimmed: " 222 " clashes with Beta, and " Bravo " is stored as
    // Bravo. Renumbering 111 to 444 re-sorts the list and the selection follows to index 2. "1111"
    // with an empty holder lists as "1111 " and sorts between 111 and 222 as text.
    const Case cases[] = {
        {"added with the selected number", true, 2, "333", "New", true, {"111 Alpha", "222 Beta", "333 Gamma"}, 2},
        {"edited to another's number", false, 0, " 222 ", "X", true, {"111 Alpha", "222 Beta", "333 Gamma"}, 0},
        {"edited keeping its number", false, 1, "222", " Bravo ", false, {"111 Alpha", "222 Bravo", "333 Gamma"},
         1},
        {"edited to a new number", false, 0, "444", "Alpha", false, {"222 Beta", "333 Gamma", "444 Alpha"}, 2},
        {"added", true, -1, "1111", "", false, {"111 Alpha", "1111 ", "222 Beta", "333 Gamma"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Save changes only the model, not the store, so reloading gives every case the same three
        // accounts.
        model.Load(MainIniStorage());
        model.Select(c.selected);
        if (c.adding)
            model.New();
        else
            model.Changed();
        EXPECT_EQ(model.Save(QString::fromLatin1(c.number), QString::fromLatin1(c.holder)),
                  c.refused ? kDuplicate : QString());
        EXPECT_EQ(model.Entries(), c.entries);
        EXPECT_EQ(model.Selected(), c.selectedAfter);
        // A refused save leaves the model editing, and still adding when it was an add; an
        // accepted save ends both.
        EXPECT_EQ(model.Editing(), c.refused);
        EXPECT_EQ(model.Adding(), c.refused && c.adding);
    }
}

TEST_F(DepositAccountsModelTest, TheButtonsFollowTheEditAndTheList)
{
    struct Step {
        const char *name;
        std::function<void(TDepositAccountsModel &)> step;
        const char *typed;
        TDepositAccountControls controls; // Fields, List, New, Ok, Save, Cancel, Delete
    };
    const Step steps[] = {
        {"browsing", [](TDepositAccountsModel &) {}, "", {true, true, true, true, false, false, true}},
        {"typed without a selection", [](TDepositAccountsModel &m) { m.Changed(); }, "1",
         {true, true, true, true, false, false, true}},
        {"typed into a selected one", [](TDepositAccountsModel &m) { m.Select(0); m.Changed(); }, "1",
         {true, false, false, false, true, true, false}},
        {"its number emptied", [](TDepositAccountsModel &) {}, "  ", {true, false, false, false, false, true, false}},
        {"cancelled", [](TDepositAccountsModel &m) { m.Cancel(); }, "111", {true, true, true, true, false, false, true}},
        {"new", [](TDepositAccountsModel &m) { m.New(); }, "", {true, false, false, false, false, true, false}},
        {"shown again", [](TDepositAccountsModel &m) { m.Cancel(); m.Changed(); m.Shown(); }, "1",
         {true, true, true, true, false, false, true}},
        {"all deleted", [](TDepositAccountsModel &m) { m.Select(0); m.Delete(); m.Delete(); m.Delete(); }, "",
         {false, false, true, true, false, false, false}},
        {"new in an empty list", [](TDepositAccountsModel &m) { m.New(); }, "5",
         {true, false, false, false, true, true, false}},
    };
    // The steps build on each other: each lambda acts on the model as the previous step left it,
    // so "its number emptied" is still editing the entry chosen one step earlier.
    for (const Step &s : steps) {
        s.step(model);
        // The text typed into the number field is passed in: a number of only spaces turns Save
        // off but leaves Cancel on, and once every entry is deleted the fields and Delete are off
        // while New and Ok stay on.
        const TDepositAccountControls c = model.Controls(QString::fromLatin1(s.typed));
        const TDepositAccountControls &e = s.controls;
        EXPECT_EQ(QList<bool>({c.Fields, c.List, c.New, c.Ok, c.Save, c.Cancel, c.Delete}),
                  QList<bool>({e.Fields, e.List, e.New, e.Ok, e.Save, e.Cancel, e.Delete}))
            << s.name;
    }
}

TEST_F(DepositAccountsModelTest, ADeletedEntryIsFollowedByTheNextOrTheLast)
{
    // With nothing selected, Delete removes nothing.
    model.Delete();
    EXPECT_EQ(model.Entries().size(), 3);
    model.Select(1);
    // Deleting index 1 keeps index 1, which now holds the next entry, 333.
    model.Delete();
    EXPECT_EQ(model.Entries(), QStringList({"111 Alpha", "333 Gamma"}));
    EXPECT_EQ(model.Selected(), 1);
    // Deleting the last entry moves the selection back to the new last one; deleting the only one
    // left gives -1.
    model.Delete();
    EXPECT_EQ(model.Selected(), 0);
    model.Delete();
    EXPECT_EQ(model.Selected(), -1);
    EXPECT_TRUE(model.Entries().isEmpty());
}

TEST_F(DepositAccountsModelTest, TheWriteStoresEverythingOrPutsTheStoreBack)
{
    TMainIniStorage &store = MainIniStorage();
    model.Select(0);
    // Save is called with no preceding Changed and is still applied to entry 111.
    model.Save(QStringLiteral("111"), QStringLiteral("Changed"));
    const QString work = TestEnvironment::freshDir(QStringLiteral("deposit-work"));
    // The store's language is "en", so writing "de" reports that the language changed.
    TSettingsWrite written = model.Write(store, QStringLiteral("Sender"), work, QStringLiteral("de"));
    EXPECT_EQ(written.Error, QString());
    EXPECT_TRUE(written.LanguageChanged);
    // The store gets the list back as number=holder lines in sorted order, and the ini file gets a
    // DepAccounts section keyed by number.
    EXPECT_EQ(store.DepAccounts, QStringList({"111=Changed", "222=Beta", "333=Gamma"}));
    const TIniFile ini(store.IniFileName);
    EXPECT_EQ(ini.ReadString(QStringLiteral("DepAccounts"), QStringLiteral("111"), QString()),
              QStringLiteral("Changed"));
    // The restart is said once per language chosen.
    EXPECT_FALSE(model.Write(store, QStringLiteral("Sender"), work, QStringLiteral("DE")).LanguageChanged);

    // A folder that cannot be made, and a settings file that cannot be written.
    QFile blocker(folder + QStringLiteral("/file"));
    // A plain file at this path means no directory can be created beneath it, which makes both
    // writes below fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // DefDir is taken after the successful write so the failed writes can be checked against it.
    const QString storedDir = store.DefDir;
    // Changing the model before the failed writes shows that they leave its changes out of the
    // store.
    model.Delete();
    written = model.Write(store, QStringLiteral("Other"), blocker.fileName() + QStringLiteral("/work"),
                          QStringLiteral("fr"));
    // Making the work folder fails, and the error names that folder.
    EXPECT_TRUE(written.Error.contains(blocker.fileName() + QStringLiteral("/work"))) << written.Error.toStdString();
    EXPECT_FALSE(written.LanguageChanged);
    store.IniFileName = blocker.fileName() + QStringLiteral("/Brenviktool.ini");
    written = model.Write(store, QStringLiteral("Other"), work, QStringLiteral("fr"));
    // The ini path now lies beneath a file, so the write fails with the system's "Not a directory"
    // reason.
    EXPECT_EQ(written.Error, QStringLiteral("Cannot write file \"%1\". Not a directory").arg(store.IniFileName));
    EXPECT_FALSE(written.LanguageChanged);
    // After both failures every store field holds what the successful "DE" write left there.
    EXPECT_EQ(store.DepAccounts, QStringList({"111=Changed", "222=Beta", "333=Gamma"}));
    EXPECT_EQ(store.SenderName, QStringLiteral("Sender"));
    EXPECT_EQ(store.Language, QStringLiteral("DE"));
    EXPECT_EQ(store.DefDir, storedDir);
}
