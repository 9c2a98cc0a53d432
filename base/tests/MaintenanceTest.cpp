/*
 * Exercises TItemSession, in which each item holds one word per language and each language keeps a
 * sorted word list that points back to the items. After most edits, expectConsistent checks that
 * the items and the word lists still agree. The tests cover adding, replacing and deleting items,
 * and editing single words and remarks. They also cover inserting, exchanging, renaming and
 * deleting languages, and the usage column. Text export and import are checked byte by byte, along
 * with how failures reach the notifier rather than being raised.
 */
#include "DictionaryFixture.h"
#include "SessionChecks.h"

#include "DictionaryExchange.h"
#include "LangException.h"
#include "MLStreamWriter.h"
#include "RecordingNotifier.h"
#include "Windows1252.h"

#include <QRandomGenerator>

namespace {

// Builds a language named caption plus a colon, with the caption itself, and prefix dash, caption,
// colon. For example, "German" gives "German:", "German" and "-German:".
TLanguage language(const QString &caption)
{
    return TLanguage(caption + QLatin1Char(':'), caption, QLatin1Char('-') + caption + QLatin1Char(':'));
}

// The same as language(), but marked as a remark column, which SetRemarks and ordinal numbering
// treat apart.
TLanguage remark(const QString &caption)
{
    TLanguage made = language(caption);
    made.IsRemark = true;
    return made;
}

std::unique_ptr<TItemSession> threeLanguages()
{
    auto session = std::make_unique<TItemSession>();
    for (const char *name : {"Unilang", "English", "German"})
        session->AddLanguage(language(QLatin1String(name)));
    return session;
}

// Turns UTF-8 literals into one word per language, in language order.
QStringList row(std::initializer_list<const char *> words)
{
    QStringList out;
    for (const char *w : words)
        out << QString::fromUtf8(w);
    return out;
}

} // namespace

TEST(Maintenance, AddItemRules)
{
    auto session = threeLanguages();
    // A row with only empty words adds nothing and returns null.
    EXPECT_EQ(session->AddItem(row({"", "", ""})), nullptr);
    EXPECT_EQ(session->ItemCount(), 0);
    // A row with fewer words than there are languages raises this message.
    EXPECT_EQ(raisedText([&] { session->AddItem(row({"a", "b"})); }),
              QStringLiteral("Word not found. Operation aborted."));
    // The key "c" is added twice, so equal words are allowed and give two items.
    for (const char *key : {"m", "c", "x", "a", "c"})
        session->AddItem(row({key, "e", ""}));
    expectConsistent(*session);
    // Word lists are sorted, so "a" comes first even though it was added fourth. Empty German
    // words are not listed at all, while items keep the order in which they were added.
    EXPECT_EQ(session->WordList(0).GetWord(0), QStringLiteral("a"));
    EXPECT_EQ(session->WordList(2).Count(), 0);
    EXPECT_EQ(entryWords(*session, 2), row({"x", "e", ""}));
}

TEST(Maintenance, DeletingEntriesKeepsPositionsValid)
{
    auto session = threeLanguages();
    session->AddItem(row({"k1", "one", ""}));
    session->AddItem(row({"k2", "two", "zwei"}));
    session->AddItem(row({"k0", "zero", ""}));
    const TLanguage &german = session->GetLanguage(2);

    // German word 0 is "zwei", so the item of k2 goes. The later item k0 then moves up to index 1.
    session->DeleteItemOfWord(0, german);
    EXPECT_EQ(session->WordList(2).Count(), 0);
    expectConsistent(*session);
    EXPECT_EQ(session->ItemCount(), 2);
    EXPECT_EQ(entryWords(*session, 1), row({"k0", "zero", ""}));

    session->AddItem(row({"k1", "again", ""}));
    // Removes every item whose key is "k1", the old one and the one just added, which leaves only
    // k0.
    session->DeleteItemsByWord(QStringLiteral("k1"), session->GetLanguage(0));
    expectConsistent(*session);
    EXPECT_EQ(session->ItemCount(), 1);

    session->ReplaceItem(0, row({"n", "new", "neu"}));
    EXPECT_EQ(entryWords(*session, 0), row({"n", "new", "neu"}));
    session->ReplaceByWord(QStringLiteral("n"), session->GetLanguage(0), row({"n", "newer", ""}));
    // English word 0 is "newer" at this point, so the single item is replaced again rather than a
    // new one added.
    session->ReplaceItemOfWord(0, session->GetLanguage(1), row({"n", "newest", ""}));
    EXPECT_EQ(session->ItemCount(), 1);
    EXPECT_EQ(entryWords(*session, 0), row({"n", "newest", ""}));
    expectConsistent(*session);

    // The errors name the missing index, or the caption of a language that is not registered.
    EXPECT_EQ(raisedText([&] { session->DeleteItem(5); }), QStringLiteral("Element with index \"5\" not found."));
    EXPECT_EQ(raisedText([&] { session->DeleteItemOfWord(0, language(QStringLiteral("Spanish"))); }),
              QStringLiteral("Language \"Spanish\" is not registered."));
}

TEST(Maintenance, SetItemWordMovesTheOthers)
{
    auto session = threeLanguages();
    session->AddItem(row({"a", "b", ""}));
    session->AddItem(row({"c", "d", ""}));
    // Setting item 1's English word to "a" sorts it before "b", so item 0's word moves to list
    // index 1.
    session->SetItemWord(1, 1, QStringLiteral("a"));
    EXPECT_EQ(session->WordList(1).GetWord(0), QStringLiteral("a"));
    EXPECT_EQ(session->Item(0)->WordIndex(1), 1);
    // An empty word takes the item out of that language's list, so its word index becomes -1.
    session->SetItemWord(0, 1, QString());
    EXPECT_EQ(session->Item(0)->WordIndex(1), -1);
    expectConsistent(*session);
}

TEST(Maintenance, RandomEditsKeepTheInvariant)
{
    auto session = threeLanguages();
    // A fixed seed makes the 400 steps the same on every run.
    QRandomGenerator random(11);
    // Words are a letter from a to f followed by one of three characters from 0xE0 on, 18 words in
    // all, so equal words and shared items occur often.
    const auto word = [&] { return QString(QChar(u'a' + random.bounded(6))) + QChar(0xE0 + random.bounded(3)); };
    for (int step = 0; step < 400; ++step) {
        const int items = session->ItemCount();
        // Cases 0 and 1 both add, so adding is twice as likely as each other edit. That keeps the
        // session from running empty.
        switch (random.bounded(5)) {
        case 0:
        case 1:
            session->AddItem({word(), random.bounded(2) ? word() : QString(), word()});
            break;
        case 2:
            if (items > 0)
                session->DeleteItem(random.bounded(items));
            break;
        case 3:
            if (items > 0)
                session->SetItemWord(random.bounded(items), random.bounded(3),
                                     random.bounded(4) ? word() : QString());
            break;
        case 4:
            session->DeleteItemsByWord(word(), session->GetLanguage(random.bounded(3)));
            break;
        }
        expectConsistent(*session);
        // Once expectConsistent has recorded a fatal failure, the loop stops and reports the step
        // at which it happened.
        if (::testing::Test::HasFatalFailure())
            FAIL() << "after step " << step;
    }
}

TEST(Maintenance, LanguageOperations)
{
    auto session = threeLanguages();
    session->AddItem(row({"k", "e", "d"}));
    session->AddItem(row({"", "", "only german"}));

    // Of these three inserts only one is expected to add a language. The count ends at 4, and
    // index 1 holds French with an empty word in every item.
    session->InsertLanguage(1, language(QStringLiteral("French")));
    session->InsertLanguage(9, language(QStringLiteral("Czech")));
    session->InsertLanguage(0, language(QStringLiteral("french")));
    ASSERT_EQ(session->LanguageCount(), 4);
    EXPECT_EQ(session->GetLanguage(1).Name, QStringLiteral("French:"));
    EXPECT_EQ(session->GetLanguage(1).Index, 1);
    EXPECT_EQ(session->Item(0)->WordIndex(1), -1);
    expectConsistent(*session);

    // Exchanging 0 and 3 swaps both the languages and the words in every item: German now comes
    // first and the keys move to the end.
    session->ExchangeLanguages(0, 3);
    EXPECT_EQ(session->GetLanguage(0).Name, QStringLiteral("German:"));
    EXPECT_EQ(entryWords(*session, 0), row({"d", "", "e", "k"}));
    expectConsistent(*session);
    // An index that is not registered is named as "Number" followed by the index.
    EXPECT_EQ(raisedText([&] { session->ExchangeLanguages(0, 7); }),
              QStringLiteral("Language \"Number 7\" is not registered."));

    TLanguage renamed = language(QStringLiteral("Deutsch"));
    renamed.Prefix = QStringLiteral("DE");
    // Renaming keeps the words, so the first list still has "d" and "only german".
    session->ReplaceLanguage(session->GetLanguage(0), renamed);
    EXPECT_EQ(session->GetLanguage(0).Name, QStringLiteral("Deutsch:"));
    EXPECT_EQ(session->GetLanguage(0).Prefix, QStringLiteral("DE"));
    EXPECT_EQ(session->WordList(0).Count(), 2);

    // Deleting German (now first) drops the entry that had only a German word.
    session->DeleteLanguage(session->GetLanguage(0));
    EXPECT_EQ(session->ItemCount(), 1);
    expectConsistent(*session);
    // The error message uses the caption, so the caption is changed to show which field is
    // reported.
    TLanguage unknown = language(QStringLiteral("Klingon"));
    unknown.Caption = QStringLiteral("tlhIngan");
    EXPECT_EQ(raisedText([&] { session->DeleteLanguage(unknown); }),
              QStringLiteral("Language \"tlhIngan\" is not registered."));
}

TEST(Maintenance, OrdinalsNumberActiveLanguagesAndRemarksApart)
{
    TItemSession session;
    session.AddLanguage(language(QStringLiteral("A")));
    session.AddLanguage(remark(QStringLiteral("R1")));
    TLanguage inactive = language(QStringLiteral("B"));
    inactive.Active = false;
    session.AddLanguage(inactive);
    session.AddLanguage(language(QStringLiteral("C")));
    session.AddLanguage(remark(QStringLiteral("R2")));
    QList<int> ordinals;
    for (int i = 0; i < session.LanguageCount(); ++i)
        ordinals << session.GetLanguage(i).Ordinal;
    // Active plain languages and remarks are counted separately, each from 0, and an inactive
    // language gets -1.
    EXPECT_EQ(ordinals, (QList<int> {0, 0, -1, 1, 1}));
}

TEST(Maintenance, Remarks)
{
    TItemSession session;
    session.AddLanguage(language(QStringLiteral("Unilang")));
    session.AddLanguage(remark(QStringLiteral("Note")));
    session.AddLanguage(remark(QStringLiteral("Other")));
    session.AddItem(row({"k", "", ""}));
    // A non-empty word in a column that is not a remark raises, so the key column of a remark row
    // must be empty.
    EXPECT_EQ(raisedText([&] { session.SetRemarks(0, row({"x", "", ""})); }),
              QStringLiteral("Remark not found. Operation aborted."));
    session.SetRemarks(0, row({"", "first", "second"}));
    EXPECT_EQ(entryWords(session, 0), row({"k", "first", "second"}));
    // An empty remark clears the old one rather than keeping it.
    session.SetRemarks(0, row({"", "changed", ""}));
    EXPECT_EQ(entryWords(session, 0), row({"k", "changed", ""}));
    // Clears the remarks of the item found through word 0 of the first language, leaving its key
    // alone.
    session.ClearRemarksOfWord(0, session.GetLanguage(0));
    EXPECT_EQ(entryWords(session, 0), row({"k", "", ""}));
    expectConsistent(session);
    TLanguage unknown = language(QStringLiteral("Gone"));
    unknown.Caption = QStringLiteral("Gone caption");
    EXPECT_EQ(raisedText([&] { session.ClearRemarksOfWord(0, unknown); }),
              QStringLiteral("Remark \"Gone caption\" is not registered."));
}

TEST(Maintenance, UsageDuplicatesSearchAndClearing)
{
    auto session = threeLanguages();
    session->AddItem(row({"k1", "Cancel", ""}));
    session->AddItem(row({"k2", "Cancel", ""}));
    session->AddItem(row({"k3", "OK", ""}));
    // With no statistics column yet, the call changes nothing.
    session->IncrementUsage(0); // no statistics column: nothing
    // A language named "statistics" becomes the usage column, index 3, and each increment counts
    // up the number in its word.
    session->AddLanguage(TLanguage(QStringLiteral("statistics"), QStringLiteral("Usage"), QStringLiteral("-S")));
    session->IncrementUsage(2);
    session->IncrementUsage(2);
    EXPECT_EQ(session->ItemWord(*session->Item(2), 3), QStringLiteral("2"));
    EXPECT_EQ(session->ItemWord(*session->Item(0), 3), QString());

    // Reports the caption of each language that has repeated words, then each repeated word,
    // indented, with its count.
    EXPECT_EQ(session->ReportDuplicates(), (QStringList {QStringLiteral("English"), QStringLiteral("  Cancel:2")}));

    // Matching ignores case and starts at the given position. From 2 no "ca" word is left, so the
    // result is -1.
    EXPECT_EQ(session->Search(QStringLiteral("ca"), session->GetLanguage(1)), 0);
    EXPECT_EQ(session->Search(QStringLiteral("ca"), session->GetLanguage(1), 1), 1);
    EXPECT_EQ(session->Search(QStringLiteral("ca"), session->GetLanguage(1), 2), -1);
    EXPECT_EQ(session->Search(QStringLiteral("o"), session->GetLanguage(1)), 2);

    // ClearItems empties items and word lists but keeps the languages. ClearAll also drops the
    // languages.
    session->ClearItems();
    EXPECT_EQ(session->ItemCount(), 0);
    EXPECT_EQ(session->LanguageCount(), 4);
    EXPECT_EQ(session->WordList(1).Count(), 0);
    session->ClearAll();
    EXPECT_EQ(session->LanguageCount(), 0);
}

TEST(Maintenance, TextExportLines)
{
    auto session = threeLanguages();
    session->AddItem(row({"k2", "two", "zwei"}));
    session->AddItem(row({"k1", "one", ""}));
    const QString folder = TestEnvironment::freshDir(QStringLiteral("export"));
    // Kind 1 writes items in their own order. Each word is a line of prefix, ">" and word ending
    // in CRLF, and a blank line follows each entry. Empty words get no line.
    ASSERT_TRUE(session->Export(folder + QStringLiteral("/items.txt"), 1));
    EXPECT_EQ(readBytes(folder + QStringLiteral("/items.txt")),
              QByteArray("-Unilang:>k2\r\n-English:>two\r\n-German:>zwei\r\n\r\n"
                         "-Unilang:>k1\r\n-English:>one\r\n\r\n"));
    // The language export sorts entries by that language's words, so k1 comes first, and it writes
    // empty words too.
    ASSERT_TRUE(TDictionaryExchange::ExportLanguageText(*session, folder + QStringLiteral("/keys.txt"),
                                                        session->GetLanguage(0)));
    EXPECT_EQ(readBytes(folder + QStringLiteral("/keys.txt")),
              QByteArray("-Unilang:>k1\r\n-English:>one\r\n-German:>\r\n\r\n"
                         "-Unilang:>k2\r\n-English:>two\r\n-German:>zwei\r\n\r\n"));

    // Windows-1252 while every character fits, else UTF-8 with its mark.
    session->AddItem(row({"k\xc3\xa4", "\xe2\x82\xac", ""}));
    ASSERT_TRUE(session->Export(folder + QStringLiteral("/cp.txt"), 0));
    EXPECT_TRUE(readBytes(folder + QStringLiteral("/cp.txt")).endsWith("-Unilang:>k\xe4\r\n-English:>\x80\r\n\r\n"));
    // This item's character has no Windows-1252 form, so the whole file switches to UTF-8 and
    // starts with the byte-order mark.
    session->AddItem(row({"k3", "\xe4\xb8\xad", ""}));
    ASSERT_TRUE(session->Export(folder + QStringLiteral("/utf8.txt"), 0));
    EXPECT_TRUE(readBytes(folder + QStringLiteral("/utf8.txt")).startsWith("\xEF\xBB\xBF-Unilang:>k2"));
    TItemSession back;
    ASSERT_TRUE(back.Import(folder + QStringLiteral("/utf8.txt"), 1));
    EXPECT_EQ(entryWords(back, 3), (QStringList {QStringLiteral("k3"), QStringLiteral("\u4e2d"), QString()}));

    // A second export keeps the first as its backup.
    const QByteArray first = readBytes(folder + QStringLiteral("/items.txt"));
    ASSERT_TRUE(session->Export(folder + QStringLiteral("/items.txt"), 0));
    EXPECT_EQ(readBytes(folder + QStringLiteral("/items.~txt")), first);
}

TEST(Maintenance, TextRoundTripAndNewPrefixes)
{
    const auto source = TDictionaryBuilder::FromText(fixtureList());
    const QString path = TestEnvironment::freshDir(QStringLiteral("roundtrip")) + QStringLiteral("/all.txt");
    // Kind 0 exports everything, and importing it again with kind 1 must give the same languages,
    // prefixes and entries.
    ASSERT_TRUE(source->Export(path, 0));

    TItemSession imported;
    ASSERT_TRUE(imported.Import(path, 1));
    ASSERT_EQ(imported.LanguageCount(), source->LanguageCount());
    for (int l = 0; l < source->LanguageCount(); ++l)
        EXPECT_EQ(imported.GetLanguage(l).Prefix, source->GetLanguage(l).Prefix);
    ASSERT_EQ(imported.ItemCount(), source->ItemCount());
    for (int i = 0; i < source->ItemCount(); ++i)
        EXPECT_EQ(entryWords(imported, i), entryWords(*source, i));
    expectConsistent(imported);

    // Older exports are Windows-1252; unknown prefixes make languages, lines
    // without ">" or starting with it are passed over.
    const QString old = TestEnvironment::freshDir(QStringLiteral("old")) + QStringLiteral("/old.txt");
    // A line starting with ">" and a line without ">" are skipped. The unknown prefixes create the
    // two languages, named by dropping the dash and colon.
    writeBytes(old, Windows1252::encode(QStringLiteral("-Unilang:>SRC.Gr\u00f6\u00dfe\r\n>stray\r\nno mark\r\n"
                                                       "-German:>Gr\u00f6\u00dfe \u20ac\r\n\r\n")));
    TItemSession fresh;
    ASSERT_TRUE(fresh.Import(old, 2));
    ASSERT_EQ(fresh.LanguageCount(), 2);
    EXPECT_EQ(fresh.GetLanguage(0).Name, QStringLiteral("Unilang"));
    EXPECT_EQ(fresh.GetLanguage(1).Prefix, QStringLiteral("-German:"));
    EXPECT_EQ(entryWords(fresh, 0), (QStringList {QStringLiteral("SRC.Gr\u00f6\u00dfe"), QStringLiteral("Gr\u00f6\u00dfe \u20ac")}));
}

TEST(Maintenance, TextImportOfAPrefixWhoseNameIsTakenSkipsTheLine)
{
    TItemSession session;
    session.AddLanguage(TLanguage(QStringLiteral("German"), QStringLiteral("German"), QStringLiteral("DE")));
    const QString path = TestEnvironment::freshDir(QStringLiteral("taken")) + QStringLiteral("/t.txt");
    // The name taken from "-German:" is already used by the language whose prefix is "DE". That
    // line is skipped and only the "DE" line makes an item.
    writeBytes(path, "-German:>Wort\r\nDE>Wort\r\n");
    ASSERT_TRUE(session.Import(path, 1));
    EXPECT_EQ(session.LanguageCount(), 1);
    EXPECT_EQ(session.ItemCount(), 1);
}

TEST(Maintenance, ExportFailuresAreShownNotRaised)
{
    RecordingNotifier notifier;
    auto session = threeLanguages();
    session->AddItem(row({"k", "e", ""}));
    const QString folder = TestEnvironment::freshDir(QStringLiteral("fail"));
    writeBytes(folder + QStringLiteral("/plain"), "x");
    // Writing under a plain file and reading a missing file both return false. Each shows one
    // error with an OK button through the notifier.
    EXPECT_FALSE(session->Export(folder + QStringLiteral("/plain/out.txt"), 0));
    EXPECT_FALSE(session->Import(folder + QStringLiteral("/missing.txt"), 1));
    ASSERT_EQ(notifier.shown.size(), 2);
    EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(notifier.shown[0].buttons, QStringList {QStringLiteral("OK")});
}

TEST(Maintenance, ExportKindThreeWritesTheWideDictionary)
{
    const auto source = TDictionaryBuilder::FromText(fixtureList());
    const QString path = TestEnvironment::freshDir(QStringLiteral("wide")) + QStringLiteral("/w.lgf");
    // Kind 3 writes exactly the bytes that TDictionaryFile::Serialize gives with true.
    ASSERT_TRUE(source->Export(path, 3));
    EXPECT_EQ(readBytes(path), TDictionaryFile::Serialize(*source, true));
}

TEST(Maintenance, DeletingAWordWithoutEntryEnds)
{
    // A loaded file may hold a word no entry points to.
    TMLStreamWriter w(false);
    // Writes a stream with one language, an empty item list and two words that no item points to.
    w.WriteString(QStringLiteral("MLstream"));
    w.WriteListBegin();
    writeLanguageRecord(w, QStringLiteral("Unilang:"), QStringLiteral("Unilang"), QStringLiteral("-Unilang:"), 0);
    w.WriteListEnd();
    w.WriteListBegin();
    w.WriteListEnd();
    w.WriteListBegin();
    w.WriteString(QStringLiteral("orphan"));
    w.WriteString(QStringLiteral("orphan"));
    w.WriteListEnd();
    const QString path = TestEnvironment::freshDir(QStringLiteral("orphan")) + QStringLiteral("/d.lgf");
    writeBytes(path, w.Data());
    TItemSession session;
    ASSERT_TRUE(session.LoadFromFile(path));
    ASSERT_EQ(session.WordList(0).Count(), 2);
    // Replacing by a word that has no entry must end. Afterwards the list holds one word and there
    // is one new item.
    session.ReplaceByWord(QStringLiteral("orphan"), session.GetLanguage(0), {QStringLiteral("orphan")});
    EXPECT_EQ(session.WordList(0).Count(), 1);
    EXPECT_EQ(session.ItemCount(), 1);
    expectConsistent(session);
}

TEST(Maintenance, ReplaceLanguageKeepsNamesUnique)
{
    auto session = threeLanguages();
    // "english" clashes with "English:" regardless of case, so the replacement is refused and
    // German stays.
    session->ReplaceLanguage(session->GetLanguage(2), language(QStringLiteral("english")));
    EXPECT_EQ(session->GetLanguage(2).Name, QStringLiteral("German:"));
    // Its own name in another case is no conflict.
    session->ReplaceLanguage(session->GetLanguage(2), language(QStringLiteral("GERMAN")));
    EXPECT_EQ(session->GetLanguage(2).Name, QStringLiteral("GERMAN:"));
}

// A replacement and the engine's copy take the same definition of a
// language; neither takes the unnamed fields but the replacement's flag, and
// a replaced language keeps its place.
TEST(Maintenance, ALanguageIsReplacedAndCopiedWithItsWholeDefinition)
{
    TLanguage source(QStringLiteral("Dansk:"), QStringLiteral("Danish"), QStringLiteral("DA"));
    source.Active = false;
    source.IsRemark = true;
    // The index, ordinal and unnamed fields are set to values no language in the session has, so
    // any copying of them would show.
    source.Index = 5;
    source.Ordinal = 9;
    source.Unnamed1 = 7;
    source.Unnamed2 = true;
    source.SetPicture({0, 0, 40, 20, QByteArray("TBitmap")});
    const auto expectDefinition = [&source](const TLanguage &copy) {
        EXPECT_EQ(copy.Name, source.Name);
        EXPECT_EQ(copy.Prefix, source.Prefix);
        EXPECT_EQ(copy.Caption, source.Caption);
        EXPECT_EQ(copy.Active, source.Active);
        EXPECT_EQ(copy.IsRemark, source.IsRemark);
        EXPECT_EQ(copy.Image, source.Image);
        EXPECT_EQ(copy.Unnamed1, TLanguage::EngineMarker);
    };

    TLanguage engineCopy;
    // Assign copies the definition with its index and ordinal, sets Unnamed1 to EngineMarker and
    // leaves Unnamed2 false.
    engineCopy.Assign(source);
    expectDefinition(engineCopy);
    EXPECT_EQ(engineCopy.Index, 5);
    EXPECT_EQ(engineCopy.Ordinal, 9);
    EXPECT_FALSE(engineCopy.Unnamed2);

    auto session = threeLanguages();
    const int index = session->GetLanguage(1).Index;
    // The replaced language keeps its own index, takes the definition and Unnamed2 from the
    // source, and still gets EngineMarker in Unnamed1.
    session->ReplaceLanguage(session->GetLanguage(1), source);
    const TLanguage &replaced = session->GetLanguage(1);
    expectDefinition(replaced);
    EXPECT_EQ(replaced.Index, index);
    EXPECT_TRUE(replaced.Unnamed2);
    expectConsistent(*session);
}

TEST(Maintenance, UsageCountsThatCannotGrowStayAndAreReported)
{
    RecordingNotifier notifier;
    TItemSession session;
    session.AddLanguage(language(QStringLiteral("Unilang")));
    // The statistics name matches in upper case as well.
    session.AddLanguage(TLanguage(QStringLiteral("STATISTICS"), QStringLiteral("Usage"), QStringLiteral("-S")));
    // A count that is not a number and one already at the largest int stay as they are. Each of
    // these two gives one notification.
    session.AddItem(row({"a", "many"}));
    session.AddItem(row({"b", "2147483647"}));
    // Spaces around a number are accepted, so 41 becomes 42.
    session.AddItem(row({"c", " 41 "}));
    for (int i = 0; i < 3; ++i)
        session.IncrementUsage(i);
    EXPECT_EQ(session.ItemWord(*session.Item(0), 1), QStringLiteral("many"));
    EXPECT_EQ(session.ItemWord(*session.Item(1), 1), QStringLiteral("2147483647"));
    EXPECT_EQ(session.ItemWord(*session.Item(2), 1), QStringLiteral("42"));
    EXPECT_EQ(notifier.shown.size(), 2);
}

TEST(Maintenance, TextImportIgnoresLinesWithoutALanguageName)
{
    TItemSession session;
    const QString path = TestEnvironment::freshDir(QStringLiteral("noname")) + QStringLiteral("/t.txt");
    // "ab" and "x" give no name.
    writeBytes(path, "ab>word\r\n-X:>one\r\nx>two\r\n\r\n");
    ASSERT_TRUE(session.Import(path, 1));
    ASSERT_EQ(session.LanguageCount(), 1);
    EXPECT_EQ(session.GetLanguage(0).Name, QStringLiteral("X"));
    ASSERT_EQ(session.ItemCount(), 1);
    EXPECT_EQ(entryWords(session, 0), QStringList {QStringLiteral("one")});
}
