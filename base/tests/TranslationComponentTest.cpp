/*
 * Tests the translation engine on QObject properties through Qt's property system. A class table
 * names which properties of which class are translated. TMultiLanguage looks their texts up in a
 * dictionary fixture and writes the translations back. The table, the language sessions, the log
 * folder and the debug dialog hook are process-wide. SetUp points logs at a fresh folder and
 * writes the dictionary; TearDown closes every session and clears the log folder. The fixture's
 * five languages are Unilang:, Unitext:, English:, German: and French:, in that order.
 */
#include "DictionaryFixture.h"

#include "LangException.h"
#include "LangSession.h"
#include "MLFolders.h"
#include "MissingWordsLog.h"
#include "MultiLanguage.h"
#include "RegStringList.h"
#include "Windows1252.h"

namespace {

// Has one property of each kind the engine meets: plain strings, a string list, an int that cannot
// be translated, and a read-only string with no setter.
class TTextHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Hint MEMBER Hint)
    Q_PROPERTY(QStringList Lines MEMBER Lines)
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(QString Fixed READ fixed)

public:
    using QObject::QObject;
    QString fixed() const { return QStringLiteral("fixed"); }
    QString Caption;
    QString Hint;
    QStringList Lines;
    int Number = 0;
};

// Two levels of subclasses let the class table show where descendants are sorted.
class TDerivedHolder : public TTextHolder
{
    Q_OBJECT
public:
    using TTextHolder::TTextHolder;
};

class TMostDerivedHolder : public TDerivedHolder
{
    Q_OBJECT
public:
    using TDerivedHolder::TDerivedHolder;
};

// Records LanguageChanged calls into the caller's list. The list is held by reference, so it must
// outlive the designer.
class TRecordingDesigner : public TCustomDesignerML
{
public:
    explicit TRecordingDesigner(QStringList &events) : m_events(events) {}
    void LanguageChanged(int index) override { m_events << QStringLiteral("designer %1").arg(index); }

private:
    QStringList &m_events;
};

class TranslationComponent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_logs = TestEnvironment::freshDir(QStringLiteral("logs"));
        MLFolders::SetLogFolder(m_logs);
        m_dictionary = writeFixture(QStringLiteral("component"));
    }
    void TearDown() override
    {
        // Calls CloseSession until Count reaches zero, so no session carries over into the next
        // test.
        while (TLangSession::Instance().Count() > 0)
            TLangSession::Instance().CloseSession(m_dictionary);
        // An empty name resets the log folder for later tests.
        MLFolders::SetLogFolder(QString());
    }

    QString m_logs;
    QString m_dictionary;
};

} // namespace

TEST(ClassTable, ClassesStandBeforeTheirAncestors)
{
    TRegStringList table;
    // The classes are registered out of order, yet the table keeps every class before its
    // ancestors.
    table.Register(&TTextHolder::staticMetaObject, {QStringLiteral("Caption")});
    table.Register(&TMostDerivedHolder::staticMetaObject, {QStringLiteral("Hint")});
    table.Register(&TDerivedHolder::staticMetaObject, {QStringLiteral("Lines")});
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Entry(0).Class, &TMostDerivedHolder::staticMetaObject);
    EXPECT_EQ(table.Entry(1).Class, &TDerivedHolder::staticMetaObject);
    EXPECT_EQ(table.Entry(2).Class, &TTextHolder::staticMetaObject);

    // Find matches the exact class and gives nullptr for an unregistered one such as QObject.
    EXPECT_EQ(table.Find(&TMostDerivedHolder::staticMetaObject)->Properties, QStringList {QStringLiteral("Hint")});
    EXPECT_EQ(table.Find(&TDerivedHolder::staticMetaObject)->Properties, QStringList {QStringLiteral("Lines")});
    EXPECT_EQ(table.Find(&QObject::staticMetaObject), nullptr);

    // Registering again replaces the list in place.
    table.Register(&TDerivedHolder::staticMetaObject, {QStringLiteral("Number")});
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Entry(1).Properties, QStringList {QStringLiteral("Number")});
}

TEST_F(TranslationComponent, PropertiesOfEachKindAreTranslated)
{
    // Names are matched to properties regardless of case, and the read-only Fixed is registered
    // without raising an error.
    TRegStringList::Instance().Register(&TTextHolder::staticMetaObject,
                                        {QStringLiteral("caption"), QStringLiteral("LINES"), QStringLiteral("fixed")});
    TMultiLanguage engine;
    engine.SetFileName(m_dictionary);
    const TItemSession &session = *TLangSession::Instance().Find(m_dictionary);
    const TLanguage english = *session.FindLanguage(QStringLiteral("English:"));
    const TLanguage german = *session.FindLanguage(QStringLiteral("German:"));

    TTextHolder holder;
    holder.Caption = QStringLiteral("Read only");
    holder.Hint = QStringLiteral("Quantity");
    holder.Lines = {QStringLiteral("Last"), QStringLiteral("Not in the dictionary"), QString()};
    // Only registered properties change. A list is translated item by item, and an item that is
    // empty or missing from the dictionary keeps its text.
    engine.TranslateComponentTexts(&holder, english, german);
    EXPECT_EQ(holder.Caption, QStringLiteral("Schreibgesch\u00fctzt"));
    EXPECT_EQ(holder.Hint, QStringLiteral("Quantity")); // not registered
    // A missing text keeps what it showed.
    EXPECT_EQ(holder.Lines, (QStringList {QStringLiteral("Letzte"), QStringLiteral("Not in the dictionary"), QString()}));

    // Registering again replaces the class's list, so only the int Number is translated now, and
    // that raises.
    TRegStringList::Instance().Register(&TTextHolder::staticMetaObject, {QStringLiteral("number")});
    EXPECT_EQ(raisedText([&] { engine.TranslateComponentTexts(&holder, english, german); }),
              QStringLiteral("Property is not TStrings: Number."));
    // The property name is cleared even when the translation raised.
    EXPECT_EQ(TMissingWordsLog::PropertyName(), QString());
}

TEST_F(TranslationComponent, LanguageChangeOrderAndCache)
{
    TRegStringList::Instance().Register(&TTextHolder::staticMetaObject, {QStringLiteral("Caption"), QStringLiteral("Lines")});
    QStringList events;
    TTextHolder owner;
    owner.setObjectName(QStringLiteral("FormMain"));
    // The "SRC." texts are the Unilang: spellings in the fixture; the engine starts in that
    // language.
    owner.Caption = QStringLiteral("SRC.Read only");
    // listed is owned by owner and other by listed through the QObject parent, so destroying owner
    // frees both.
    auto *listed = new TDerivedHolder(&owner);
    listed->setObjectName(QStringLiteral("lblQuantity"));
    listed->Caption = QStringLiteral("SRC.Quantity");
    listed->Lines = {QStringLiteral("SRC.Read only"), QStringLiteral("SRC.Nowhere")};
    auto *other = new TTextHolder(listed);
    other->setObjectName(QStringLiteral("lblOther"));
    other->Caption = QStringLiteral("SRC.Quantity");

    TMultiLanguage engine(&owner);
    TRecordingDesigner designer(events);
    engine.DesignerML = &designer;
    // Beside the owner itself, only components named here are translated. other is a child of a
    // listed component but is not reached.
    engine.ListComponents = {QStringLiteral("lblQuantity")};
    engine.OnLangChangeBefore = [&](TMultiLanguage *, const TLanguage &lng, const TLanguage &to, bool &) {
        events << QStringLiteral("before %1 %2").arg(lng.Name, to.Name);
    };
    engine.OnLangChangeAfter = [&](TMultiLanguage *, const TLanguage &lng, const TLanguage &to) {
        events << QStringLiteral("after %1 %2 %3").arg(lng.Name, to.Name, owner.Caption);
    };
    engine.SetFileName(m_dictionary);
    EXPECT_EQ(engine.MainLanguage().Name, QStringLiteral("Unilang:"));

    engine.SelectLanguage(QStringLiteral("German:"));
    // The before handler runs first, then the designer with German's index 3 in the language list,
    // then the after handler. By then the owner's caption is already translated.
    EXPECT_EQ(events, (QStringList {QStringLiteral("before Unilang: German:"), QStringLiteral("designer 3"),
                                    QStringLiteral("after Unilang: German: Schreibgesch\u00fctzt")}));
    EXPECT_EQ(listed->Caption, QStringLiteral("Menge"));
    EXPECT_EQ(listed->Lines, (QStringList {QStringLiteral("Schreibgesch\u00fctzt"), QStringLiteral("SRC.Nowhere")}));
    EXPECT_EQ(other->Caption, QStringLiteral("SRC.Quantity")); // not listed

    // The cache remembers the entries: French comes from them.
    engine.SelectLanguage(QStringLiteral("French:"));
    // The texts now in German are looked up again and turned into French.
    EXPECT_EQ(listed->Caption, QStringLiteral("Quantit\u00e9"));
    EXPECT_EQ(listed->Lines.first(), QStringLiteral("Lecture seule"));

    // After the dictionary is closed and read again the cache is built anew,
    // never read through entries that were freed.
    engine.CloseDictionary(m_dictionary);
    engine.LoadDictionary();
    engine.SelectLanguage(QStringLiteral("German:"));
    EXPECT_EQ(listed->Caption, QStringLiteral("Quantit\u00e9"));

    // A stopped change changes nothing.
    engine.OnLangChangeBefore = [](TMultiLanguage *, const TLanguage &, const TLanguage &, bool &canChange) {
        canChange = false;
    };
    engine.SelectLanguage(QStringLiteral("English:"));
    // The refused change leaves German as the current language.
    EXPECT_EQ(engine.CurrentLanguage().Name, QStringLiteral("German:"));
}

TEST_F(TranslationComponent, WithoutOwnerOnlyTheLanguagesChange)
{
    QStringList events;
    // With no owner, neither the designer nor the after handler is called, yet the current and
    // previous languages still move on.
    TMultiLanguage engine;
    TRecordingDesigner designer(events);
    engine.DesignerML = &designer;
    engine.OnLangChangeAfter = [&](TMultiLanguage *, const TLanguage &, const TLanguage &) { events << "after"; };
    engine.SetFileName(m_dictionary);
    engine.SelectLanguage(QStringLiteral("German:"));
    EXPECT_EQ(engine.CurrentLanguage().Name, QStringLiteral("German:"));
    EXPECT_EQ(engine.PreviousLanguage().Name, QStringLiteral("Unilang:"));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(TranslationComponent, OwnerFormTranslationWalksEverythingBelow)
{
    TRegStringList::Instance().Register(&TTextHolder::staticMetaObject, {QStringLiteral("Caption")});
    TTextHolder form;
    form.Caption = QStringLiteral("Read only");
    auto *child = new TTextHolder(&form);
    child->Caption = QStringLiteral("Quantity");
    auto *grandchild = new TTextHolder(child);
    grandchild->Caption = QStringLiteral("Last");
    TMultiLanguage engine;
    engine.SetFileName(m_dictionary);
    // The lower-case "english:" is accepted, so language names are matched regardless of case. The
    // whole tree below the form is walked, down to the grandchild.
    engine.TranslateOwnerForm(&form, QStringLiteral("english:"), QStringLiteral("French:"));
    EXPECT_EQ(form.Caption, QStringLiteral("Lecture seule"));
    EXPECT_EQ(grandchild->Caption, QStringLiteral("Dernier"));
    // An unknown target language raises an error whose message names it.
    EXPECT_EQ(raisedText([&] { engine.TranslateOwnerForm(&form, QStringLiteral("English:"), QStringLiteral("Dutch:")); }),
              QStringLiteral("Language \"Dutch:\" is not registered."));
}

TEST_F(TranslationComponent, MissingTextsAreLoggedOncePerProcess)
{
    TRegStringList::Instance().Register(&TTextHolder::staticMetaObject, {QStringLiteral("Caption")});
    TTextHolder owner;
    owner.setObjectName(QStringLiteral("FormMain"));
    auto *listed = new TTextHolder(&owner);
    listed->setObjectName(QStringLiteral("lblMissing"));
    listed->Caption = QStringLiteral("SRC.Missing");
    // Two engines in turn meet the same missing text, yet the log holds one record.
    for (int round = 0; round < 2; ++round) {
        TMultiLanguage engine(&owner);
        engine.DebugLog = true;
        engine.TranslateForm = false;
        engine.ListComponents = {QStringLiteral("lblMissing")};
        engine.SetFileName(m_dictionary);
        engine.SelectLanguage(QStringLiteral("German:"));
    }
    // The record is Windows-1252 with CRLF lines and ends with a blank line. It has one line per
    // language, each showing SRC.Missing, then the parent, class, property, object name and Items
    // lines.
    const QByteArray expected = Windows1252::encode(QStringLiteral(
        "-Unilang:>SRC.Missing\r\n-Unitext:>SRC.Missing\r\n-English:>SRC.Missing\r\n-German:>SRC.Missing\r\n"
        "-French:>SRC.Missing\r\n-ParentObject:>FormMain\r\n-ClassObject:>TTextHolder\r\n"
        "-PropertyName:>Caption\r\n-ObjectName:>lblMissing\r\n-Items:>Unknown\r\n\r\n"));
    EXPECT_EQ(readBytes(m_logs + QStringLiteral("/MLDebug.log")), expected);
}

TEST_F(TranslationComponent, DebugDialogProposesAndAddsTheWords)
{
    TRegStringList::Instance().Register(&TTextHolder::staticMetaObject, {QStringLiteral("Caption")});
    int shown = 0;
    QString shownTitle;
    // The hook is static and shared, so it is removed again at the end of the test.
    TMultiLanguage::SetDebugDialog([&](const QString &title, const std::vector<TLanguage> &languages,
                                       QStringList &words) {
        ++shown;
        shownTitle = title;
        // words holds one text per language in dictionary order. Index 3 is German, so filling it
        // and returning Ok supplies the translation shown below.
        EXPECT_EQ(int(languages.size()), 5);
        EXPECT_EQ(words.first(), QStringLiteral("SRC.New text"));
        words[3] = QStringLiteral("Neuer Text");
        return TDebugDialogResult::Ok;
    });
    TTextHolder owner;
    auto *listed = new TTextHolder(&owner);
    listed->setObjectName(QStringLiteral("lblNew"));
    listed->Caption = QStringLiteral("SRC.New text");
    TMultiLanguage engine(&owner);
    engine.DebugDialog = true;
    engine.ListComponents = {QStringLiteral("lblNew")};
    engine.SetFileName(m_dictionary);
    engine.SelectLanguage(QStringLiteral("German:"));
    EXPECT_EQ(shown, 1);
    // The title names the class, the object and the property of the missing text.
    EXPECT_EQ(shownTitle, QStringLiteral("Debug:TTextHolder(lblNew).Caption"));
    EXPECT_EQ(listed->Caption, QStringLiteral("Neuer Text"));
    TMultiLanguage::SetDebugDialog({});
}

#include "TranslationComponentTest.moc"
