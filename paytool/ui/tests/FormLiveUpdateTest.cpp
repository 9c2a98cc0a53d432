/*
 * Tests the Live Update settings dialog against two ini files. The update client's file holds the
 * server list and the proxy settings; the program's own store holds the check interval, the enable
 * flag and the last update date. Fixture tests fill these files, activate a TFormLiveUpdate, edit
 * its controls through the probe, click Save or Check now, and read both files back. Free tests
 * cover the static helpers ServersToWrite and DaysOfText and the dictionary words. A failed save
 * must leave the files, the store values and the edits as they were.
 */
#include "StartedProgram.h"

#include "Clock.h"
#include "DataProtection.h"
#include "DayNumber.h"
#include "DictionaryCompleteness.h"
#include "FormLiveUpdateProbe.h"
#include "IniFile.h"
#include "MLTranslate.h"
#include "RecordingNotifier.h"
#include "ShortDateText.h"
#include "Te3_CheckBox.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"
#include "TFormLiveUpdate.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Section of the client's file that holds the server list, one key per server: URL1, URL2 and so
// on.
const QString kServers = QStringLiteral("Live Update URLs");

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so a byte comparison reports it as a
    // mismatch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The update client stand-in: its check puts a new server list into the
// client's settings file, as an update of the definitions would.
const char *const kFakeClient = R"(#!/bin/sh
dir=$(dirname "$0")
printf 'run %s\n' "$*" >> "$dir/runs.log"
ini="$BRENVIK_COMMON_APPDATA/Brenvik Tool/config/LUBrenviktool.ini"
printf '[Live Update URLs]\r\nURL1=https://b.example.org\r\nURL2=https://new.example.org\r\n' > "$ini"
exit 0
)";

class FormLiveUpdateTest : public StartedProgram
{
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        // UpdateClientIniFileName comes from StartedProgram; every test in this fixture reads and
        // writes this path.
        clientIni = UpdateClientIniFileName();
        ASSERT_TRUE(QFileInfo(clientIni).isFile()) << "made at start from the client's default";
    }

    void writeServers(const QStringList &servers) const
    {
        TIniFile ini(clientIni);
        // Keys count from 1, so index 0 becomes URL1. Only the given keys are written: a shorter
        // list leaves higher-numbered keys from an earlier write in place.
        for (int index = 0; index < servers.size(); ++index)
            ini.WriteString(kServers, QStringLiteral("URL%1").arg(index + 1), servers[index]);
    }

    QStringList storedServers() const
    {
        const TIniFile ini(clientIni);
        QStringList values;
        for (const QString &key : ini.ReadSection(kServers))
            values << key + u'=' + ini.ReadString(kServers, key, QString());
        return values;
    }

    // A dialog as the user sees it after its first activation.
    static std::unique_ptr<TFormLiveUpdate> activated()
    {
        auto form = std::make_unique<TFormLiveUpdate>();
        // The form is never shown, so OnActivate is called by hand to load both files into the
        // controls. Only the first activation loads; the failed-write test relies on a later one
        // keeping the edits.
        form->OnActivate();
        return form;
    }

    QString clientIni;
};

} // namespace

TEST(LiveUpdateServersTest, TheChosenServerComesFirstWithoutBlanksOrRepeats)
{
    // Each case gives the combo's list, the chosen text and the list expected to be written. For
    // example {A, "", " ", C} with C chosen: C moves to the front, the blank and whitespace-only
    // entries drop, giving {C, A}. " B " counts as a repeat of B, so entries are compared trimmed.
    const struct {
        QStringList servers;
        QString chosen;
        QStringList written;
    } cases[] = {
        {{"A", "B", "C"}, "B", {"B", "A", "C"}},
        {{"A", "", " ", "C"}, "C", {"C", "A"}},
        {{"A", "B", "A"}, "A", {"A", "B"}},
        {{"A", "B"}, "", {"A", "B"}},
        {{"B", " B "}, "B", {"B"}},
        {{}, "", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFormLiveUpdate::ServersToWrite(c.servers, c.chosen), c.written) << c.servers.join(',').toStdString();
}

TEST(LiveUpdateServersTest, AnIntervalThatIsNoNumberIsZeroDays)
{
    // Surrounding spaces and leading zeros are accepted, and empty text gives 0 days rather than
    // an error.
    EXPECT_EQ(TFormLiveUpdate::DaysOfText(""), 0);
    EXPECT_EQ(TFormLiveUpdate::DaysOfText(" 7 "), 7);
    EXPECT_EQ(TFormLiveUpdate::DaysOfText("00030"), 30);
    EXPECT_EQ(TFormLiveUpdate::DaysOfText("99999"), 99999);
}

TEST_F(FormLiveUpdateTest, LoadsBothFilesAndStartsOnCloseWithSaveDisabled)
{
    // Both files are filled before activation, so every value checked below comes from loading
    // them.
    writeServers({"https://a.example.org", "https://b.example.org"});
    TIniFile(clientIni).WriteString("Live Update", "ProxyServer", "proxy.example.org");
    TMainIniStorage &store = MainIniStorage();
    store.Days = 14;
    store.Update = true;
    store.LastUpdate = QDate(2026, 3, 5);
    auto form = activated();
    EXPECT_EQ(Probe(*form).Server()->Items().Strings(),
              QStringList({"https://a.example.org", "https://b.example.org"}));
    // The first server in the file is preselected, which matches a save putting the chosen server
    // first.
    EXPECT_EQ(Probe(*form).Server()->ItemIndex(), 0);
    EXPECT_EQ(Probe(*form).Interval()->Text(), "14");
    EXPECT_TRUE(Probe(*form).Enabled()->Checked());
    EXPECT_EQ(Probe(*form).Proxy()->Text(), "proxy.example.org");
    EXPECT_EQ(Probe(*form).LastUpdate()->GetCaption(), "Last update: " + ShortDateText(QDate(2026, 3, 5)));
    // Focus starts on Cancel, and Save stays disabled until a control changes, as the Proxy edit
    // below shows.
    EXPECT_EQ(form->ActiveControl(), Probe(*form).CancelButton());
    EXPECT_FALSE(Probe(*form).SaveButton()->Enabled());
    EXPECT_EQ(Probe(*form).Password()->echoMode(), QLineEdit::Password);
    Probe(*form).Proxy()->SetText("other.example.org");
    EXPECT_TRUE(Probe(*form).SaveButton()->Enabled());
}

TEST_F(FormLiveUpdateTest, BeforeTheFirstCheckTheLastUpdateIsNever)
{
    EXPECT_EQ(Probe(*activated()).LastUpdate()->GetCaption(), "Last update: never") << "a fresh setup";
    // A day number of 0 and a null date both mean no check has run yet. Day number 1 is a real
    // date and is shown as one.
    for (const QDate &unset : {DayNumber::toDate(0), QDate()}) {
        MainIniStorage().LastUpdate = unset;
        EXPECT_EQ(Probe(*activated()).LastUpdate()->GetCaption(), "Last update: never");
    }
    MainIniStorage().LastUpdate = DayNumber::toDate(1);
    EXPECT_EQ(Probe(*activated()).LastUpdate()->GetCaption(), "Last update: " + ShortDateText(QDate(1899, 12, 31)));

    MainIniStorage().LastUpdate = QDate();
    // With the translation file in the program folder and German chosen in the own ini, reloading
    // the translations and message texts switches the caption's language.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf"),
                            programDir + QStringLiteral("/Brenviktool.lgf")));
    TIniFile(MainIniStorage().IniFileName).WriteString("Main", "Language", "de");
    LoadTranslations();
    LoadMessageTexts();
    EXPECT_EQ(Probe(*activated()).LastUpdate()->GetCaption(), "Letzte Aktualisierung: nie");
    // Stops the translation and reloads the message texts, so the German words do not carry over
    // into later tests.
    MLStop();
    LoadMessageTexts();
}

TEST_F(FormLiveUpdateTest, SavingPutsTheChosenServerFirstAndTheCheckSettingsInTheStore)
{
    // Choosing index 1 (B) writes the list as B, A, C. The empty interval is saved as 0 days in
    // both the own file and the store, and the proxy server and user name are trimmed before they
    // are written.
    writeServers({"A", "B", "C"});
    auto form = activated();
    Probe(*form).Server()->SetItemIndex(1);
    Probe(*form).Interval()->SetText("");
    Probe(*form).Enabled()->SetChecked(true);
    Probe(*form).Proxy()->SetText("  proxy.example.org ");
    Probe(*form).Port()->SetText("8080");
    Probe(*form).UserName()->SetText(" user ");
    Probe(*form).SaveButton()->Click();
    // A successful save disables Save again until the next edit.
    EXPECT_FALSE(Probe(*form).SaveButton()->Enabled());
    EXPECT_EQ(storedServers(), QStringList({"URL1=B", "URL2=A", "URL3=C"}));
    const TIniFile client(clientIni);
    EXPECT_EQ(client.ReadString("Live Update", "ProxyServer", ""), "proxy.example.org");
    EXPECT_EQ(client.ReadString("Live Update", "ProxyPort", ""), "8080");
    EXPECT_EQ(client.ReadString("Live Update", "ProxyUser", ""), "user");
    const TIniFile own(MainIniStorage().IniFileName);
    EXPECT_EQ(own.ReadString("Live Update", "Days", ""), "0");
    EXPECT_EQ(own.ReadString("Live Update", "Update", ""), "1");
    EXPECT_EQ(MainIniStorage().Days, 0);
}

TEST_F(FormLiveUpdateTest, AnEmptiedServerListErasesTheSection)
{
    writeServers({"https://old.example.org"});
    auto form = activated();
    // Clearing both the items and the edit text leaves no server to write, so the save removes the
    // whole section rather than leaving an empty one.
    Probe(*form).Server()->SetItems({});
    Probe(*form).Server()->SetText(QString());
    Probe(*form).SaveButton()->Click();
    EXPECT_TRUE(storedServers().isEmpty());
    EXPECT_FALSE(TIniFile(clientIni).SectionExists(kServers));
}

// Another copy of the program wrote the client's file while this dialog was
// open: what the dialog did not change keeps the other's values.
TEST_F(FormLiveUpdateTest, KeysTheDialogDidNotChangeKeepWhatAnotherCopyWroteMeanwhile)
{
    // After activation, another writer changes the proxy server, the password and the server list,
    // while this dialog changes only the port. The save writes only what differs from what the
    // dialog loaded, so the other writer's values survive.
    writeServers({"https://a.example.org"});
    TIniFile(clientIni).WriteString("Live Update", "ProxyServer", "old.example.org");
    auto form = activated();
    TIniFile(clientIni).WriteString("Live Update", "ProxyServer", "other.example.org");
    TIniFile(clientIni).WriteString("Live Update", "ProxyPassword", "b3RoZXI=");
    writeServers({"https://a.example.org", "https://b.example.org"});
    Probe(*form).Port()->SetText("3128");
    Probe(*form).SaveButton()->Click();
    const TIniFile client(clientIni);
    EXPECT_EQ(client.ReadString("Live Update", "ProxyPort", ""), "3128");
    EXPECT_EQ(client.ReadString("Live Update", "ProxyServer", ""), "other.example.org");
    EXPECT_EQ(client.ReadString("Live Update", "ProxyPassword", ""), "b3RoZXI=");
    EXPECT_EQ(storedServers(), QStringList({"URL1=https://a.example.org", "URL2=https://b.example.org"}));

    // A key both changed keeps the last one written: this dialog's.
    TIniFile(clientIni).WriteString("Live Update", "ProxyPort", "8080");
    // Here both sides changed the port, and this save writes its own value over the other copy's.
    Probe(*form).Port()->SetText("3129");
    Probe(*form).SaveButton()->Click();
    EXPECT_EQ(TIniFile(clientIni).ReadString("Live Update", "ProxyPort", ""), "3129");

    // A password saved before, which another copy changed meanwhile: a save
    // that did not touch it keeps the other copy's.
    {
        // A first dialog saves a password for the next one to load; the scope ends that dialog
        // before the next activation.
        auto saving = activated();
        Probe(*saving).Password()->SetText("mine");
        Probe(*saving).SaveButton()->Click();
    }
    auto shown = activated();
    ASSERT_EQ(Probe(*shown).Password()->Text(), "mine");
    // Another copy replaces the stored password while the second dialog still shows the old one. A
    // save that changes only the port must keep the replacement.
    TIniFile(clientIni).WriteString("Live Update", "ProxyPassword", "b3RoZXI=");
    Probe(*shown).Port()->SetText("3130");
    Probe(*shown).SaveButton()->Click();
    EXPECT_EQ(TIniFile(clientIni).ReadString("Live Update", "ProxyPassword", ""), "b3RoZXI=");
}

TEST_F(FormLiveUpdateTest, APasswordIsStoredProtectedAndReadsBack)
{
    {
        auto form = activated();
        // The password goes in with spaces around it and reads back without them, so it is trimmed
        // before it is protected.
        Probe(*form).Password()->SetText(" s3cret ");
        Probe(*form).SaveButton()->Click();
    }
    const QString stored = TIniFile(clientIni).ReadString("Live Update", "ProxyPassword", "");
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_NE(stored, QString::fromLatin1(QByteArray("s3cret").toBase64()));
    // The stored value is base64 of a protected block: neither the plain text nor its plain
    // base64.
    EXPECT_TRUE(DataProtection::isProtectedBlock(QByteArray::fromBase64(stored.toLatin1())));
    EXPECT_EQ(Probe(*activated()).Password()->Text(), "s3cret");

    // A tampered block gives no password, never garbage.
    QByteArray block = QByteArray::fromBase64(stored.toLatin1());
    // Flipping the lowest bit of the block's last byte makes the block fail its check, and the
    // dialog then shows an empty password.
    block[block.size() - 1] = char(block[block.size() - 1] ^ 0x01);
    TIniFile(clientIni).WriteString("Live Update", "ProxyPassword", QString::fromLatin1(block.toBase64()));
    EXPECT_EQ(Probe(*activated()).Password()->Text(), "");
}

TEST_F(FormLiveUpdateTest, AnOlderPlainBase64PasswordIsShown)
{
    TIniFile(clientIni).WriteString("Live Update", "ProxyPassword",
                                    QString::fromLatin1(QByteArray("legacy").toBase64()));
    // A value that is not a protected block is decoded as plain base64, so passwords from older
    // files still show.
    EXPECT_EQ(Probe(*activated()).Password()->Text(), "legacy");
}

TEST_F(FormLiveUpdateTest, APasswordThatCannotBeProtectedWritesNothing)
{
    // A folder made at the key file's path keeps DataProtection from protecting the password. The
    // save then shows one message and leaves the client's file byte for byte as it was, the proxy
    // change included, and Save stays enabled.
    ASSERT_TRUE(QDir().mkpath(DataProtection::defaultKeyFile()));
    const QByteArray before = bytesOf(clientIni);
    RecordingNotifier notifier;
    auto form = activated();
    Probe(*form).Password()->SetText("secret");
    Probe(*form).Proxy()->SetText("proxy.example.org");
    Probe(*form).SaveButton()->Click();
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "The proxy password cannot be stored safely; nothing was saved.");
    EXPECT_EQ(bytesOf(clientIni), before);
    EXPECT_TRUE(Probe(*form).SaveButton()->Enabled());
}

TEST_F(FormLiveUpdateTest, AFailedWriteKeepsTheEditsAndSaveEnabled)
{
    ASSERT_TRUE(QFile::remove(clientIni));
    ASSERT_TRUE(QDir().mkpath(clientIni)); // the file's place is taken by a folder
    TMainIniStorage &store = MainIniStorage();
    store.Days = 5;
    RecordingNotifier notifier;
    auto form = activated();
    Probe(*form).Proxy()->SetText("proxy.example.org");
    Probe(*form).Interval()->SetText("9");
    Probe(*form).SaveButton()->Click();
    ASSERT_EQ(notifier.shown.size(), 1);
    // The write failure is reported once, as an error box. The store keeps its 5 days, so no part
    // of the save is applied.
    EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtError);
    // The error box gives the focus back: activation must not reload.
    form->OnActivate();
    EXPECT_EQ(Probe(*form).Proxy()->Text(), "proxy.example.org");
    EXPECT_EQ(Probe(*form).Interval()->Text(), "9");
    EXPECT_TRUE(Probe(*form).SaveButton()->Enabled());
    EXPECT_EQ(store.Days, 5);
}

TEST_F(FormLiveUpdateTest, AFailedStoreWritePutsDaysAndUpdateBack)
{
    const QString blocker = regularFile("not-a-folder");
    TMainIniStorage &store = MainIniStorage();
    const QString own = store.IniFileName;
    // Placing the store's file under a regular file makes its write fail with "Not a directory".
    // The own path is restored right after the click, and Days and Update must then be back at
    // their values from before the save.
    store.IniFileName = blocker + "/Brenviktool.ini";
    store.Days = 5;
    store.Update = false;
    RecordingNotifier notifier;
    auto form = activated();
    Probe(*form).Interval()->SetText("9");
    Probe(*form).Enabled()->SetChecked(true);
    Probe(*form).SaveButton()->Click();
    store.IniFileName = own;
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "Cannot write file \"" + blocker + "/Brenviktool.ini\". Not a directory");
    EXPECT_EQ(store.Days, 5);
    EXPECT_FALSE(store.Update);
    EXPECT_TRUE(Probe(*form).SaveButton()->Enabled());
}

TEST_F(FormLiveUpdateTest, TheLanguageOfTheToolBecomesTheClientsLanguage)
{
    // On save, the tool's language is written into the client's Common section as its default
    // language.
    MainIniStorage().Language = QStringLiteral("de");
    auto form = activated();
    Probe(*form).SaveButton()->Click();
    EXPECT_EQ(TIniFile(clientIni).ReadString("Common", "Default language", ""), "de");
}

TEST_F(FormLiveUpdateTest, AMissingClientFileIsMadeFromTheDefaultFirst)
{
    // With the client's file gone, the save first rebuilds it from the client's default, which
    // brings the folder keys under the app data folder and the service port, and then applies the
    // proxy change.
    ASSERT_TRUE(QFile::remove(clientIni));
    auto form = activated();
    Probe(*form).Proxy()->SetText("proxy.example.org");
    Probe(*form).SaveButton()->Click();
    const TIniFile client(clientIni);
    EXPECT_EQ(client.ReadString("Live Update", "ProxyServer", ""), "proxy.example.org");
    for (const char *key : {"PKCSDir", "InstDir", "MaintDir", "UpdateDir"}) {
        const QString folder = client.ReadString("Live Update", key, "");
        EXPECT_TRUE(folder.startsWith(appData + "/Brenvik Tool/")) << key << ": " << folder.toStdString();
    }
    EXPECT_EQ(client.ReadString("Common", "LUServicePort", ""), "8081");
}

TEST_F(FormLiveUpdateTest, CheckNowSavesRunsTheClientAndReloads)
{
    const QString clientDir = MainIniStorage().MainDir;
    // A shell script written under the client's executable name logs its arguments and rewrites
    // the server list, so the test sees both that the client ran with "check" and that the dialog
    // reloaded the file afterwards.
    const QString program = clientDir + "/" + UpdateClientExeName();
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kFakeClient);
    }
    // The owner execute bit lets the script start as a program.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    writeServers({"https://a.example.org", "https://b.example.org"});
    // The fixed clock sets the day that the last update caption shows after the check. It is reset
    // right after the click, before the checks.
    Clock::setFixed(QDateTime(QDate(2026, 4, 9), QTime(10, 0)));
    MainIniStorage().LastUpdate = QDate(2026, 1, 2);

    auto form = activated();
    Probe(*form).Server()->SetItemIndex(1);
    Probe(*form).CheckNowButton()->Click();
    Clock::reset();

    EXPECT_EQ(bytesOf(clientDir + "/runs.log"), "run check\n");
    EXPECT_EQ(Probe(*form).Server()->Items().Strings(),
              QStringList({"https://b.example.org", "https://new.example.org"}));
    EXPECT_EQ(Probe(*form).LastUpdate()->GetCaption(), "Last update: " + ShortDateText(QDate(2026, 4, 9)));
    // After the reload, Save is disabled again, because the controls hold what the files hold.
    EXPECT_FALSE(Probe(*form).SaveButton()->Enabled());
}

TEST_F(FormLiveUpdateTest, EveryShownTextHasAWordInEveryLanguage)
{
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormLiveUpdate>(); });
    EXPECT_FALSE(texts.isEmpty());
    // An empty list means each text the window shows has words in the tool's dictionary.
    EXPECT_EQ(MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3),
              QStringList());
}

namespace {

// The words of `key` in a dictionary file: English, German, French.
QStringList dictionaryWords(const QString &file, const QString &key)
{
    QFile dictionary(file);
    if (!dictionary.open(QIODevice::ReadOnly))
        return {};
    while (!dictionary.atEnd()) {
        const QStringList fields = QString::fromUtf8(dictionary.readLine()).trimmed().split(u'\t');
        // Lines are tab separated: the key and then one word per language. Lines with another
        // field count are skipped, and a missing file or key gives an empty list.
        if (fields.size() == 4 && fields[0] == key)
            return fields.mid(1);
    }
    return {};
}

} // namespace

// The menu command, the dialog it opens and the update client's window name
// live update by the same words in every language.
TEST(LiveUpdateWordsTest, TheMenuTheDialogAndTheClientUseOneTerm)
{
    const QString tool = QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt");
    const QString client = QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/LUBrenviktool.txt");
    QStringList menu = dictionaryWords(tool, QStringLiteral("FormMain.mmnMenu.mniTools.mniLiveUpdate.Caption"));
    const QStringList dialog = dictionaryWords(tool, QStringLiteral("FormLiveUpdate.Caption"));
    const QStringList window = dictionaryWords(client, QStringLiteral("FormClientMain.Caption"));
    ASSERT_EQ(menu.size(), 3);
    // Menu captions carry an accelerator ampersand and a trailing ellipsis, which are removed
    // before the comparison.
    for (QString &command : menu)
        command.remove(u'&').remove(QStringLiteral("..."));
    // Each list is joined into one std::string, so a failure prints all three words side by side.
    EXPECT_EQ(dialog.join(u'|').toStdString(), menu.join(u'|').toStdString());
    EXPECT_EQ(window.join(u'|').toStdString(), menu.join(u'|').toStdString());
}
