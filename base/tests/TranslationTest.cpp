/*
 * Exercises the translation engine from start to stop. Before each test the Translation fixture
 * points logging at a fresh folder and writes a default dictionary. A test then sets a language,
 * starts the engine, loads a dictionary, looks words up and stops. TearDown stops the engine and
 * clears the program arguments and the log folder, so no engine, debug switch or log folder
 * carries into the next test. The expected values show that MLTranslate looks keys up with a
 * "SRC." prefix, and that an unfound word comes back as its default in MLMarkUntranslated's form.
 * Further tests cover the language-code table, message boxes, the two log files and failed
 * dictionary loads.
 */
#include "DictionaryFixture.h"

#include "AvailableLanguageList.h"
#include "Windows1252.h"
#include "KnownFolders.h"
#include "LangException.h"
#include "LangSession.h"
#include "MLFolders.h"
#include "MLProgram.h"
#include "MLTranslate.h"
#include "MultiLanguage.h"
#include "RecordingNotifier.h"

#include <QDir>

namespace {

class Translation : public ::testing::Test
{
protected:
    // The log folder is set before anything runs, so lng.log and MLDebug.log land in m_logs, where
    // the tests read them. The fixture written here is the dictionary start() loads when given
    // none.
    void SetUp() override
    {
        m_logs = TestEnvironment::freshDir(QStringLiteral("logs"));
        MLFolders::SetLogFolder(m_logs);
        m_dictionary = writeFixture(QStringLiteral("dictionary"));
    }

    // Resets the process-wide state that the tests change: the running engine, the arguments that
    // switch logging on, and the log folder.
    void TearDown() override
    {
        MLStop();
        MLSetProgramArguments({});
        MLFolders::SetLogFolder(QString());
    }

    // The language is assigned before MLLoadDictionary runs, since the load checks it against the
    // file: in LoadFailures, language 6 makes the load fail with "Spanish:" is not registered. An
    // empty dictionary argument selects the fixture's default file.
    void start(quint8 language, const QString &dictionary = QString())
    {
        MLCurrentLanguage = language;
        MLStart();
        MLLoadDictionary(dictionary.isEmpty() ? m_dictionary : dictionary);
    }

    // Folder that SetUp creates anew for each test, where the log-file tests look for their files.
    QString m_logs;
    QString m_dictionary;
};

// One row of the lookup table: target language, key given to MLTranslate, and the text expected
// back.
struct LookupCase {
    quint8 language;
    QString key;
    QString expected;
};

} // namespace

TEST_F(Translation, LookupTable)
{
    // An unfound word returns its default marked. "Missing text" becomes "Missing_text" because
    // the space turns into an underscore, and "Missing", which has no space, gets a leading
    // underscore. English and Unitext targets return the key unchanged.
    const QList<LookupCase> cases = {
        {LangGerman, QStringLiteral("Read only"), QStringLiteral("Schreibgesch\u00fctzt")},
        {LangGerman, QStringLiteral("Only English"), QStringLiteral("Only_English")}, // second chance, marked
        {LangGerman, QStringLiteral("Only German"), QStringLiteral("Nur Deutsch")},
        {LangGerman, QStringLiteral("Missing text"), QStringLiteral("Missing_text")},
        {LangGerman, QStringLiteral("Missing"), QStringLiteral("_Missing")},
        {LangGerman, QStringLiteral("Ref"), QStringLiteral("Anzahl")},  // a word between backslashes
        {LangGerman, QStringLiteral("Cycle"), QStringLiteral("_Cycle")}, // a cycle is a missing word
        {LangGerman, QStringLiteral("Total \u20ac"), QStringLiteral("Summe \u20ac")},
        {LangGerman, QStringLiteral("Gr\u00f6\u00dfe"), QStringLiteral("Gr\u00f6\u00dfe")},
        {LangGerman, QStringLiteral("\u00c4nderung"), QStringLiteral("\u00c4nderung")},
        {LangGerman, QStringLiteral("Z last"), QStringLiteral("Letzte")},
        {LangGerman, QStringLiteral("read only"), QStringLiteral("nur lesen (klein)")}, // keys keep their case
        {LangFrench, QStringLiteral("Quantity"), QStringLiteral("Quantit\u00e9")},
        {LangFrench, QStringLiteral("Ref"), QStringLiteral("Nombre")},
        {LangFrench, QStringLiteral("Only German"), QStringLiteral("Only_German")}, // no Unitext word either
        {LangEnglish, QStringLiteral("Read only"), QStringLiteral("Read only")},
        {LangUnitext, QStringLiteral("Read only"), QStringLiteral("Read only")}, // an unknown code's language
    };
    // Every row runs against both forms of the table fixture that writeFixture writes for the wide
    // flag. The engine restarts per row so the row's language takes effect.
    for (const bool wide : {false, true}) {
        const QString dictionary = writeFixture(QStringLiteral("table"), wide);
        for (const LookupCase &c : cases) {
            start(c.language, dictionary);
            // The key doubles as the default, so an unfound word shows up as the marked key.
            EXPECT_EQ(MLTranslate(c.key, c.key), c.expected) << c.key.toStdString() << " in " << int(c.language);
            MLStop();
        }
    }
}

// FindTranslation is called directly on a two-language session. A key that parses as a 32-bit
// signed integer comes back as itself with stNo, even though an item translating it to "word"
// exists. Accepted forms include leading blanks, a sign, "$", "0x" or "X" prefixes and leading
// zeros. Anything else is looked up as usual, such as 2147483648, trailing letters or blanks, a
// bare prefix, or 0x100000000.
TEST_F(Translation, NumbersAreNeverTranslated)
{
    TItemSession session;
    for (const char *name : {"Unilang:", "German:"})
        session.AddLanguage(TLanguage(QLatin1String(name), QLatin1String(name), QLatin1String(name)));
    const QStringList integers = {QStringLiteral("12"), QStringLiteral("  -12"), QStringLiteral("+7"),
                                  QStringLiteral("$7F"), QStringLiteral("0x1A"), QStringLiteral("X10"),
                                  QStringLiteral("2147483647"), QStringLiteral("-2147483648"),
                                  QStringLiteral("000000000000012")};
    const QStringList words = {QStringLiteral("2147483648"), QStringLiteral("12a"), QStringLiteral("1 2"),
                               QStringLiteral("0x"), QStringLiteral("12 "), QStringLiteral("$"),
                               QStringLiteral("0x100000000")};
    // Every key, integers included, gets an item. An integer that came back as "word" would
    // therefore show it had been looked up.
    for (const QString &key : integers + words)
        session.AddItem({key, QStringLiteral("word")});
    for (const QString &key : integers + words) {
        TStatusTranslate state = stOk;
        QString result;
        session.FindTranslation(nullptr, nullptr, key, state, session.GetLanguage(0), session.GetLanguage(1),
                                result);
        const bool integer = integers.contains(key);
        EXPECT_EQ(result, integer ? key : QStringLiteral("word")) << key.toStdString();
        EXPECT_EQ(state, integer ? stNo : stOk) << key.toStdString();
    }

    // Through the engine a number is still left untranslated, but it comes back in marked form.
    start(LangGerman);
    EXPECT_EQ(MLTranslateWord(QStringLiteral("12"), QStringLiteral("12"), LangUnilang, LangGerman),
              QStringLiteral("_12"));
}

TEST_F(Translation, EngineEdgeCases)
{
    start(LangGerman);
    // MLEngine gives the running engine, which exists only between MLStart and MLStop.
    const TMultiLanguage &engine = *MLEngine();
    TStatusTranslate state = stNo;
    QString result;

    // Source and target the same language: the key, found (in some open
    // dictionary, as the engine searches them all).
    engine.TranslateWord(nullptr, nullptr, QStringLiteral("SRC.Read only"), QStringLiteral("d"), state,
                         QStringLiteral("German:"), QStringLiteral("German:"), result);
    EXPECT_EQ(result, QStringLiteral("SRC.Read only"));
    EXPECT_EQ(state, stOther);
    // Asked directly with the same source and target language, the session reports stOk, while the
    // engine above reports stOther for the same key.
    const TItemSession &session = TLangSession::Instance().Session(0);
    session.FindTranslation(nullptr, nullptr, QStringLiteral("SRC.Read only"), state, session.GetLanguage(2),
                            session.GetLanguage(2), result);
    EXPECT_EQ(result, QStringLiteral("SRC.Read only"));
    EXPECT_EQ(state, stOk);

    // Into Unitext without a word there: no second chance, the default.
    engine.TranslateWord(nullptr, nullptr, QStringLiteral("SRC.Only German"), QStringLiteral("d"), state,
                         QStringLiteral("Unilang:"), QStringLiteral("Unitext:"), result);
    EXPECT_EQ(result, QStringLiteral("d"));
    EXPECT_EQ(state, stNo);

    // Found while searching every open dictionary.
    engine.TranslateWord(nullptr, nullptr, QStringLiteral("SRC.Quantity"), QStringLiteral("d"), state,
                         QStringLiteral("Unilang:"), QStringLiteral("German:"), result);
    // stOther is what the engine reports for a word it found.
    EXPECT_EQ(result, QStringLiteral("Menge"));
    EXPECT_EQ(state, stOther);

    // A language missing from every dictionary: the default.
    engine.TranslateWord(nullptr, nullptr, QStringLiteral("SRC.Quantity"), QStringLiteral("d"), state,
                         QStringLiteral("Unilang:"), QStringLiteral("French:"), result);
    EXPECT_EQ(result, QStringLiteral("d"));

    // Translating into the key language gives the key.
    EXPECT_EQ(MLTranslateWord(QStringLiteral("SRC.Read only"), QStringLiteral("d"), LangUnilang, LangUnilang),
              QStringLiteral("SRC.Read only"));
}

// Open dictionaries are searched in opening order, including one opened by a separate
// TMultiLanguage. "SRC.Quantity", present in both files, comes from the fixture, which was opened
// first. "Only here" exists only in the second file, so MLTranslate finds it there.
TEST_F(Translation, TheFirstOpenDictionaryThatHasTheWordWins)
{
    start(LangGerman);
    const QString second = TestEnvironment::freshDir(QStringLiteral("second")) + QStringLiteral("/Other.lgf");
    QString error;
    ASSERT_TRUE(TDictionaryFile::Write(*TDictionaryBuilder::FromText(QStringLiteral(
                                           "SRC.Quantity\tQuantity\tSt\u00fcckzahl\n"
                                           "SRC.Only here\tOnly here\tNur hier\n")),
                                       second, false, error));
    TMultiLanguage other;
    other.OpenDictionary(second, {QStringLiteral("German:"), QStringLiteral("Unitext:"), QStringLiteral("Unilang:")});

    TStatusTranslate state = stNo;
    EXPECT_EQ(MLTranslateByNumber(QStringLiteral("SRC.Quantity"), QStringLiteral("d"), state, LangUnilang, LangGerman),
              QStringLiteral("Menge"));
    EXPECT_EQ(state, stOther);
    EXPECT_EQ(MLTranslate(QStringLiteral("Only here"), QStringLiteral("d")), QStringLiteral("Nur hier"));
    // Closes the second file so it does not stay among the open dictionaries that later lookups
    // search.
    other.CloseDictionary(second);
}

TEST_F(Translation, WordEventsSeeAndStopALookup)
{
    start(LangGerman);
    TMultiLanguage &engine = *MLEngine();
    QStringList seen;
    // The handler runs before a lookup with the target language and the full key. Clearing
    // canTranslate stops the lookup.
    engine.OnWordTranslateBefore = [&](const QObject *, const TLanguage &lng, QString &word, bool &canTranslate) {
        seen << lng.Name + word;
        canTranslate = word != QLatin1String("SRC.Quantity");
    };
    EXPECT_EQ(MLTranslate(QStringLiteral("Read only"), QStringLiteral("d")), QStringLiteral("Schreibgesch\u00fctzt"));
    // One call for one lookup, and it gets the "SRC."-prefixed key and the German target.
    EXPECT_EQ(seen, QStringList {QStringLiteral("German:SRC.Read only")});
    // Stopped: the key itself comes back, not found.
    EXPECT_EQ(MLTranslate(QStringLiteral("Quantity"), QStringLiteral("Quantity")), QStringLiteral("_SRC.Quantity"));
}

TEST_F(Translation, WithoutEngineEveryTextIsItsDefault)
{
    // With no engine running, MLTranslate returns the default untouched.
    EXPECT_EQ(MLTranslate(QStringLiteral("Read only"), QStringLiteral("Read only")), QStringLiteral("Read only"));
    start(LangGerman);
    EXPECT_EQ(MLTranslate(QStringLiteral("Read only"), QStringLiteral("Read only")),
              QStringLiteral("Schreibgesch\u00fctzt"));
    // MLStop drops the engine, resets the current and main languages, and unregisters every
    // session.
    MLStop();
    EXPECT_EQ(MLEngine(), nullptr);
    EXPECT_EQ(MLCurrentLanguage, LangEnglish);
    EXPECT_EQ(MLMainLanguage, LangUnilang);
    EXPECT_EQ(MLTranslate(QStringLiteral("Read only"), QStringLiteral("Read only")), QStringLiteral("Read only"));
    EXPECT_EQ(TLangSession::Instance().Count(), 0);
}

TEST_F(Translation, MenuSeparatorKeepsItsCaption)
{
    start(LangGerman);
    // A caption of "-" stays as it is, whereas MLMarkUntranslated would turn "-" into "_-".
    EXPECT_EQ(MLTranslateWord(QStringLiteral("FormMain.mmnMenu.mniFile.N1.Caption"), QStringLiteral("-"),
                              MLMainLanguage, MLCurrentLanguage),
              QStringLiteral("-"));
}

TEST(TranslationMarks, MarkUntranslated)
{
    // Spaces become underscores, and a text with no space gets a leading underscore unless it
    // already starts with one. " lead" becomes "_lead" with no second underscore, and an empty
    // text stays empty.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("Read only"), QStringLiteral("Read_only")},
        {QStringLiteral("Quantity"), QStringLiteral("_Quantity")},
        {QStringLiteral("_Quantity"), QStringLiteral("_Quantity")},
        {QString(), QString()},
        {QStringLiteral(" lead"), QStringLiteral("_lead")},
        {QStringLiteral("-"), QStringLiteral("_-")},
    };
    for (const auto &[text, marked] : cases)
        EXPECT_EQ(MLMarkUntranslated(text), marked) << text.toStdString();
}

TEST(LanguageList, CodesAndNumbers)
{
    // Codes match case-insensitively. An unknown code gives 1, LangUnitext, as the lookup table
    // notes, and an empty code gives 0.
    const QList<QPair<QString, int>> codes = {
        {QStringLiteral("DE"), 3}, {QStringLiteral("xx"), 1}, {QString(), 0}, {QStringLiteral("en"), 2},
        {QStringLiteral("Fr"), 5}, {QStringLiteral("lu"), 25}, {QStringLiteral("mk"), 33}, {QStringLiteral("tr"), 32},
    };
    for (const auto &[code, number] : codes)
        EXPECT_EQ(MLLanguageByCode(code), number) << code.toStdString();
    EXPECT_EQ(MLLanguageCode(7), QString());
    EXPECT_EQ(MLLanguageCode(33), QStringLiteral("mk"));
    EXPECT_EQ(MLLanguageCode(34), QString());
    EXPECT_EQ(MLLanguageName(LangGerman), QStringLiteral("German:"));
    EXPECT_EQ(MLLanguageName(33), QStringLiteral("Macedonian:"));
    // With the default variant the list has 34 entries, and 33, "mk", is the highest number with a
    // code.
    EXPECT_EQ(MLLanguageList().Count(), 34);
}

TEST(LanguageList, UpdateClientEndsAtTurkish)
{
    // The UpdateClient variant ends the list at Turkish. "mk" then falls back to LangUnitext like
    // any unknown code, and number 33 has no name.
    MLSetVariant(TMLVariant::UpdateClient);
    EXPECT_EQ(MLLanguageList().Count(), 33);
    EXPECT_EQ(MLLanguageByCode(QStringLiteral("mk")), LangUnitext);
    EXPECT_EQ(MLLanguageByCode(QStringLiteral("tr")), LangTurkish);
    EXPECT_EQ(MLLanguageName(33), QString());
    EXPECT_EQ(MLLanguageName(32), QStringLiteral("Turkish:"));
    // Switching to PaymentTool brings "mk" back, leaving the full list for the tests that follow.
    MLSetVariant(TMLVariant::PaymentTool);
    EXPECT_EQ(MLLanguageByCode(QStringLiteral("mk")), LangMacedonian);
}

TEST_F(Translation, MessageBoxTranslatesTheSelectedParts)
{
    // Records each dialog shown and answers it with 1, the value the first MLMessageDlg call
    // returns.
    RecordingNotifier notifier(1);
    const QStringList buttons = {QStringLiteral("&Yes"), QStringLiteral("&No")};
    const QString name = QStringLiteral("FrmMain.csDELETE_CONFIRM_MESSAGE");

    // With no engine, every part is shown as given.
    EXPECT_EQ(MLMessageDlg(name, QStringLiteral("Confirm"), QStringLiteral("Delete it?"), buttons, mlButtons), 1);
    start(LangGerman);
    // mlButtons translates only the buttons, and mlTitle | mlText translates only the caption and
    // text.
    MLMessageDlg(name, QStringLiteral("Confirm"), QStringLiteral("Delete it?"), buttons, mlButtons);
    MLMessageDlg(name, QStringLiteral("Confirm"), QStringLiteral("Delete it?"), buttons, mlTitle | mlText);
    MLMessageDlg(name, QStringLiteral("Confirm"), QStringLiteral("Delete it?"), {QStringLiteral("&Cancel")},
                 mlTitle | mlText | mlButtons | 4);

    ASSERT_EQ(notifier.shown.size(), 4);
    EXPECT_EQ(notifier.shown[0].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(notifier.shown[0].buttons, buttons);
    EXPECT_EQ(notifier.shown[1].caption, QStringLiteral("Confirm"));
    EXPECT_EQ(notifier.shown[1].text, QStringLiteral("Delete it?"));
    EXPECT_EQ(notifier.shown[1].buttons, (QStringList {QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    EXPECT_EQ(notifier.shown[2].caption, QStringLiteral("Best\u00e4tigen"));
    EXPECT_EQ(notifier.shown[2].text, QStringLiteral("L\u00f6schen?"));
    EXPECT_EQ(notifier.shown[2].buttons, buttons);
    // Buttons without a German word come back marked.
    EXPECT_EQ(notifier.shown[3].buttons, QStringList {QStringLiteral("_&Cancel")});
}

TEST_F(Translation, ArgumentMLCreatesAnEmptyTranslationLog)
{
    // The start log that an "ML" argument controls.
    const QString log = m_logs + QStringLiteral("/lng.log");
    struct Case {
        QStringList arguments;
        bool created;
    };
    // Only the single upper-case argument "ML" makes MLStart empty the file. Lower case, an extra
    // argument or no argument leaves it alone.
    const QList<Case> cases = {
        {{QStringLiteral("ML")}, true},
        {{QStringLiteral("ml")}, false},
        {{QStringLiteral("ML"), QStringLiteral("x")}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        // Old content is written before each start, so an empty file shows that MLStart truncated
        // it.
        writeBytes(log, QByteArray("old lines"));
        MLSetProgramArguments(c.arguments);
        MLStart();
        EXPECT_EQ(readBytes(log).isEmpty(), c.created) << c.arguments.join(QLatin1Char(' ')).toStdString();
        MLStop();
        QFile::remove(log);
    }
}

// With -mldebug anywhere among the arguments, each unfound key is written to MLDebug.log once per
// process, though it is looked up twice. Found words are not written.
TEST_F(Translation, MissingKeysAreLoggedOncePerProcess)
{
    MLSetProgramArguments({QStringLiteral("-x"), QStringLiteral("-mldebug")});
    start(LangGerman);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(MLTranslate(QStringLiteral("Missing \u20ac"), QStringLiteral("Missing \u20ac")),
                  QStringLiteral("Missing_\u20ac"));
        EXPECT_EQ(MLTranslate(QStringLiteral("Read only"), QStringLiteral("Read only")),
                  QStringLiteral("Schreibgesch\u00fctzt"));
        MLTranslate(QStringLiteral("12"), QStringLiteral("12"));
    }
    // Each entry has one line per language with the prefixed key, then the context lines, then a
    // blank line. Lines end in CR LF and the text is encoded in Windows-1252. "12" is logged
    // although numbers are never translated.
    const QByteArray expected = Windows1252::encode(QStringLiteral(
        "-Unilang:>SRC.Missing \u20ac\r\n"
        "-Unitext:>SRC.Missing \u20ac\r\n"
        "-German:>SRC.Missing \u20ac\r\n"
        "-ParentObject:>Unknown\r\n"
        "-ClassObject:>Nil\r\n"
        "-ObjectName:>Nil\r\n"
        "-PropertyName:>Unknown\r\n"
        "-Items:>Unknown\r\n"
        "\r\n"
        "-Unilang:>SRC.12\r\n"
        "-Unitext:>SRC.12\r\n"
        "-German:>SRC.12\r\n"
        "-ParentObject:>Unknown\r\n"
        "-ClassObject:>Nil\r\n"
        "-ObjectName:>Nil\r\n"
        "-PropertyName:>Unknown\r\n"
        "-Items:>Unknown\r\n"
        "\r\n"));
    EXPECT_EQ(readBytes(m_logs + QStringLiteral("/MLDebug.log")), expected);
}

TEST_F(Translation, WithoutDebugSwitchNothingIsLogged)
{
    // Without the debug switch MLDebug.log is never created.
    start(LangGerman);
    MLTranslate(QStringLiteral("Missing"), QStringLiteral("Missing"));
    EXPECT_FALSE(QFileInfo::exists(m_logs + QStringLiteral("/MLDebug.log")));
}

TEST_F(Translation, AnUnwritableDebugLogIsSkipped)
{
    // The log folder lies under a plain file, so it cannot be created. Translation must still work
    // and mark missing words as usual.
    writeBytes(m_logs + QStringLiteral("/plain"), QByteArray("x"));
    MLFolders::SetLogFolder(m_logs + QStringLiteral("/plain/sub"));
    MLSetProgramArguments({QStringLiteral("-MLDEBUG")});
    start(LangGerman);
    EXPECT_EQ(MLTranslate(QStringLiteral("Missing text"), QStringLiteral("Missing text")),
              QStringLiteral("Missing_text"));
    EXPECT_EQ(MLTranslate(QStringLiteral("Quantity"), QStringLiteral("Quantity")), QStringLiteral("Menge"));
}

TEST_F(Translation, LogFilesGoBesideTheProgramOrIntoTheConfigFolder)
{
    // With no log folder set, the log path comes from KnownFolders::besideProgram, which is given
    // the config folder. The config folder is a fixed path under the common application data
    // folder.
    MLFolders::SetLogFolder(QString());
    EXPECT_EQ(MLFolders::LogFile(QStringLiteral("MLDebug.log")),
              KnownFolders::besideProgram(QStringLiteral("MLDebug.log"), MLFolders::ConfigFolder()));
    EXPECT_EQ(MLFolders::ConfigFolder(), KnownFolders::commonAppData() + QStringLiteral("/Brenvik Tool/config"));
}

TEST_F(Translation, LoadFailures)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("failures"));
    const QString garbage = folder + QStringLiteral("/garbage.lgf");
    writeBytes(garbage, QByteArray("not a dictionary"));
    const QString noKeys = folder + QStringLiteral("/nokeys.lgf");
    {
        TItemSession session;
        session.AddLanguage(TLanguage(QStringLiteral("Unitext:"), QStringLiteral("Unitext"), QStringLiteral("-")));
        session.AddLanguage(TLanguage(QStringLiteral("German:"), QStringLiteral("German"), QStringLiteral("-")));
        session.AddItem({QStringLiteral("x"), QStringLiteral("y")});
        ASSERT_TRUE(session.SaveToFile(noKeys));
    }
    const QString empty = folder + QStringLiteral("/empty.lgf");
    {
        // A dictionary saved with no languages at all.
        TItemSession session;
        ASSERT_TRUE(session.SaveToFile(empty));
    }
    struct Case {
        quint8 language;
        QString file;
        QString message;
    };
    // Each bad file gives the exception text MLLoadDictionary raises. An absent file gives the
    // same message as an empty one.
    const QList<Case> cases = {
        {LangGerman, garbage, QStringLiteral("File %1 is not MultiLanguage dictinary.").arg(garbage)},
        {LangGerman, noKeys, QStringLiteral("Language \"Unilang:\" does not exist.")},
        {6, m_dictionary, QStringLiteral("Language \"Spanish:\" is not registered.")},
        {LangGerman, folder + QStringLiteral("/absent.lgf"), QStringLiteral("No languages in dictionary.")},
        {LangGerman, empty, QStringLiteral("No languages in dictionary.")},
    };
    for (const Case &c : cases) {
        MLCurrentLanguage = c.language;
        MLStart();
        EXPECT_EQ(raisedText([&] { MLLoadDictionary(c.file); }), c.message);
        MLStop();
    }

    // A failed load leaves nothing registered: the next start reads the file anew.
    EXPECT_EQ(TLangSession::Instance().Count(), 0);
    QFile::remove(garbage);
    // The broken file's path now holds a valid copy, and loading it succeeds, so the failed load
    // left nothing behind for that path.
    QFile::copy(m_dictionary, garbage);
    start(LangGerman, garbage);
    EXPECT_EQ(MLTranslate(QStringLiteral("Quantity"), QStringLiteral("Quantity")), QStringLiteral("Menge"));
}

TEST(TranslationStart, LoadDictionaryWithoutEngineAnswersNothing)
{
    // Without MLStart, loading answers nullptr even for a path that does not exist, and nothing is
    // raised.
    EXPECT_EQ(MLLoadDictionary(QStringLiteral("/nowhere/x.lgf")), nullptr);
}
