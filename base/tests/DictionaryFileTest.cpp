/*
 * Checks the dictionary file format from both ends: TDictionaryFile::Serialize and TMLStreamWriter
 * must produce exact bytes, and TItemSession's load methods (whole file, by names, by numbers,
 * without remarks) must rebuild languages, items and word lists from such bytes. Hand-built files
 * come from RawDictionary and saveRaw, which write values one by one so a test can plant odd rows,
 * lengths or tags. The error tests load the shared fixture first, then feed a broken file, and
 * require an ELangException while the earlier contents stay in place. The last tests cover
 * locating a file, saving with a backup, failed saves and saving through a symbolic link.
 */
#include "DictionaryFixture.h"

#include "Windows1252.h"
#include "KnownFolders.h"
#include "LangException.h"
#include "MLStreamWriter.h"
#include "RecordingNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace {

// Each int is cut to one char, so values such as 140 or 255 land as that raw byte value rather
// than as text.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Builds the name, caption and short name from one word, e.g. "L2" gives name "L2:", caption "L2"
// and short name "-L2:"; later tests expect these colon-ended names back.
TLanguage language(const QString &caption)
{
    return TLanguage(caption + QLatin1Char(':'), caption, QLatin1Char('-') + caption + QLatin1Char(':'));
}

// A file of languages, item rows and word lists written value by value, so
// that a test can put any value where it likes.
struct RawDictionary {
    QStringList names;
    QList<QList<int>> items;
    QList<QStringList> words;

    // Writes narrow strings and follows the file order the loader reads: signature, the language
    // list, the item list, then one list per entry of words. No picture section is written, and
    // the tests that load these bytes show a file may end there.
    QByteArray bytes() const
    {
        TMLStreamWriter w(false);
        w.WriteString(QStringLiteral("MLstream"));
        w.WriteListBegin();
        // The loop position becomes the record's index, so the records are numbered 0, 1, 2 in the
        // order given.
        for (int i = 0; i < names.size(); ++i)
            writeLanguageRecord(w, names[i], names[i], QLatin1Char('-') + names[i], i);
        w.WriteListEnd();
        w.WriteListBegin();
        for (const auto &row : items) {
            w.WriteListBegin();
            for (const int v : row)
                w.WriteInteger(v);
            w.WriteListEnd();
        }
        w.WriteListEnd();
        for (const auto &list : words) {
            w.WriteListBegin();
            for (const auto &word : list)
                w.WriteString(word);
            w.WriteListEnd();
        }
        return w.Data();
    }
};

// Each call writes into a folder from TestEnvironment::freshDir under the given name, always as
// d.lgf.
QString saveRaw(const QByteArray &data, const QString &name = QStringLiteral("raw"))
{
    const QString path = TestEnvironment::freshDir(name) + QStringLiteral("/d.lgf");
    writeBytes(path, data);
    return path;
}

QStringList languageNames(const TItemSession &session)
{
    QStringList names;
    for (int i = 0; i < session.LanguageCount(); ++i)
        names << session.GetLanguage(i).Name;
    return names;
}

} // namespace

TEST(DictionaryFile, EmptyDictionaryBytes)
{
    // A length-prefixed signature (tag 6, length 8) followed by three empty lists (1 opens, 0
    // closes) is the smallest file. Asking for a language the file lacks still loads, with zero
    // languages.
    const QByteArray expected = bytes({6, 8}) + "MLstream" + bytes({1, 0, 1, 0, 1, 0});
    TItemSession empty;
    EXPECT_EQ(TDictionaryFile::Serialize(empty, false), expected);

    TItemSession loaded;
    EXPECT_TRUE(loaded.LoadLanguages(saveRaw(expected), {QStringLiteral("English:")}));
    EXPECT_EQ(loaded.LanguageCount(), 0);
}

TEST(DictionaryFile, OneLanguageFileBytes)
{
    TItemSession session;
    session.AddLanguage(TLanguage(QStringLiteral("A:"), QStringLiteral("A"), QStringLiteral("-A:")));
    session.AddItem({QStringLiteral("x")});
    // After the record's flags comes a 0 that ends the language list; the item list holds one row
    // with the integer 0, the word list holds "x", and the closing list starts with "Y" and a
    // component record whose Width and Height are written as 32.
    const QByteArray expected = bytes({6, 8}) + "MLstream"
                                + bytes({1, 6, 2}) + "A:" + bytes({6, 1}) + "A" + bytes({6, 3}) + "-A:"
                                + bytes({2, 0, 9, 8, 3, 140, 0, 8, 0})
                                + bytes({1, 1, 2, 0, 0, 0})
                                + bytes({1, 6, 1}) + "x" + bytes({0})
                                + bytes({1, 6, 1}) + "Y" + "TPF0" + bytes({6}) + "TImage" + bytes({0})
                                + bytes({5}) + "Width" + bytes({2, 32}) + bytes({6}) + "Height" + bytes({2, 32})
                                + bytes({0, 0, 0});
    EXPECT_EQ(TDictionaryFile::Serialize(session, false), expected);
}

TEST(DictionaryFile, ValueEncodings)
{
    struct Case {
        std::function<void(TMLStreamWriter &)> write;
        QByteArray expected;
    };
    // Integers take the smallest form: -1 fits one byte (tag 2, 0xFF); 140 does not fit a signed
    // byte, so tag 3 carries two little-endian bytes; -129 is 0xFF7F, stored as 7F FF; 40000
    // (0x9C40) exceeds two signed bytes, so tag 4 carries four. A 255-char string keeps the
    // one-byte length, 256 needs tag 12 with a four-byte length 00 01 00 00, and "€ä" is written
    // as the Windows-1252 bytes 0x80 0xE4.
    const QList<Case> cases = {
        {[](TMLStreamWriter &w) { w.WriteInteger(-1); }, bytes({2, 255})},
        {[](TMLStreamWriter &w) { w.WriteInteger(140); }, bytes({3, 140, 0})},
        {[](TMLStreamWriter &w) { w.WriteInteger(-129); }, bytes({3, 127, 255})},
        {[](TMLStreamWriter &w) { w.WriteInteger(40000); }, bytes({4, 0x40, 0x9C, 0, 0})},
        {[](TMLStreamWriter &w) { w.WriteString(QString(255, QLatin1Char('a'))); },
         bytes({6, 255}) + QByteArray(255, 'a')},
        {[](TMLStreamWriter &w) { w.WriteString(QString(256, QLatin1Char('a'))); },
         bytes({12, 0, 1, 0, 0}) + QByteArray(256, 'a')},
        {[](TMLStreamWriter &w) { w.WriteString(QStringLiteral("\u20ac\u00e4")); }, bytes({6, 2, 0x80, 0xE4})},
    };
    for (const Case &c : cases) {
        TMLStreamWriter writer(false);
        c.write(writer);
        // Comparing hex strings makes a mismatch readable in the failure message.
        EXPECT_EQ(writer.Data().toHex(' '), c.expected.toHex(' '));
    }
}

TEST(DictionaryFile, WideWriterChoosesTheShorterForm)
{
    struct Case {
        QString text;
        QByteArray expected;
    };
    // In wide mode ASCII text keeps the short tag 6. "Größe" is 7 UTF-8 bytes against 10 UTF-16
    // bytes, so tag 20 with length 7 wins; "中文" is 6 UTF-8 bytes against 4 UTF-16 bytes, so tag 18
    // with count 2 and little-endian units wins.
    const QList<Case> cases = {
        {QStringLiteral("plain"), bytes({6, 5}) + "plain"},
        {QStringLiteral("Gr\u00f6\u00dfe"), bytes({20, 7, 0, 0, 0}) + QStringLiteral("Gr\u00f6\u00dfe").toUtf8()},
        {QStringLiteral("\u4e2d\u6587"), bytes({18, 2, 0, 0, 0, 0x2D, 0x4E, 0x87, 0x65})},
    };
    for (const Case &c : cases) {
        TMLStreamWriter writer(true);
        writer.WriteString(c.text);
        EXPECT_EQ(writer.Data().toHex(' '), c.expected.toHex(' '));
    }
}

TEST(DictionaryFile, BothVariantsReadBack)
{
    for (const bool wide : {false, true}) {
        // Writes the same fixture once with narrow and once with wide strings, and each must read
        // back to what the builder produced.
        const QString path = writeFixture(QStringLiteral("variant"), wide);
        TItemSession session;
        ASSERT_TRUE(session.LoadFromFile(path));
        // The builder's own session is the reference, so the file round trip is compared word list
        // by word list and item by item.
        const auto expected = TDictionaryBuilder::FromText(fixtureList());
        ASSERT_EQ(languageNames(session), languageNames(*expected));
        ASSERT_EQ(session.ItemCount(), expected->ItemCount());
        for (int l = 0; l < session.LanguageCount(); ++l) {
            ASSERT_EQ(session.WordList(l).Count(), expected->WordList(l).Count());
            for (int i = 0; i < session.WordList(l).Count(); ++i)
                EXPECT_EQ(session.WordList(l).GetWord(i), expected->WordList(l).GetWord(i));
        }
        for (int i = 0; i < session.ItemCount(); ++i) {
            for (int l = 0; l < session.LanguageCount(); ++l)
                EXPECT_EQ(session.ItemWord(*session.Item(i), l), expected->ItemWord(*expected->Item(i), l));
        }
    }
}

TEST(DictionaryFile, WordListsAreOrderedByWindows1252Bytes)
{
    const auto session = TDictionaryBuilder::FromText(fixtureList());
    const TOneLangList &keys = session->WordList(0);
    // Strictly increasing bytes also means no key appears twice in the list.
    for (int i = 1; i < keys.Count(); ++i)
        EXPECT_LT(Windows1252::encode(keys.GetWord(i - 1)), Windows1252::encode(keys.GetWord(i)));
    // "SRC.Z last" (Z = 0x5A) stands before "SRC.read only" (r = 0x72), which
    // stands before "SRC.Änderung" (Ä = 0xC4), as the bytes order them.
    EXPECT_LT(keys.IndexOf(QStringLiteral("SRC.Z last")), keys.IndexOf(QStringLiteral("SRC.read only")));
    EXPECT_LT(keys.IndexOf(QStringLiteral("SRC.read only")), keys.IndexOf(QStringLiteral("SRC.\u00c4nderung")));
}

TEST(DictionaryFile, LoadByNamesKeepsFileOrderAndColumns)
{
    RawDictionary raw;
    // The file holds four languages in this order while the request names three of them in another
    // order.
    raw.names = {QStringLiteral("Unilang:"), QStringLiteral("Unitext:"), QStringLiteral("English:"),
                 QStringLiteral("German:")};
    raw.items = {{0, 0, 0, 0}};
    raw.words = {{QStringLiteral("key")}, {QStringLiteral("text")}, {QStringLiteral("english")},
                 {QStringLiteral("deutsch")}};
    TItemSession session;
    ASSERT_TRUE(session.LoadLanguages(saveRaw(raw.bytes()), {QStringLiteral("German:"), QStringLiteral("Unitext:"),
                                                             QStringLiteral("Unilang:")}));
    // The loaded languages follow the file's order, not the requested one, and English is dropped.
    EXPECT_EQ(languageNames(session), (QStringList {QStringLiteral("Unilang:"), QStringLiteral("Unitext:"),
                                                    QStringLiteral("German:")}));
    const TLanguageItem &item = *session.Item(0);
    EXPECT_EQ(session.ItemWord(item, 0), QStringLiteral("key"));
    EXPECT_EQ(session.ItemWord(item, 1), QStringLiteral("text"));
    // With English skipped, German's word moves to column 2 of the item.
    EXPECT_EQ(session.ItemWord(item, 2), QStringLiteral("deutsch"));
    // Names are matched with their exact case when loading.
    TItemSession lower;
    // Only "German:" exists in the file, so a lowercase request matches nothing and the load still
    // succeeds with no languages.
    ASSERT_TRUE(lower.LoadLanguages(saveRaw(raw.bytes()), {QStringLiteral("german:")}));
    EXPECT_EQ(lower.LanguageCount(), 0);
}

TEST(DictionaryFile, LoadByNumbersPutsEachColumnOnItsLanguage)
{
    TItemSession session;
    // Twelve languages make the indexes 11 and 2 both valid while leaving most columns out.
    for (int l = 0; l < 12; ++l)
        session.AddLanguage(language(QStringLiteral("L%1").arg(l)));
    for (int i = 0; i < 3; ++i) {
        QStringList row;
        for (int l = 0; l < 12; ++l)
            row << QStringLiteral("w%1_%2").arg(l).arg(i);
        session.AddItem(row);
    }
    const QString path = TestEnvironment::freshDir(QStringLiteral("twelve")) + QStringLiteral("/d.lgf");
    ASSERT_TRUE(session.SaveToFile(path));

    TItemSession loaded;
    ASSERT_TRUE(loaded.LoadByNumbers(path, {11, 2}));
    // The requested numbers {11, 2} come back in file order, L2 first.
    EXPECT_EQ(languageNames(loaded), (QStringList {QStringLiteral("L2:"), QStringLiteral("L11:")}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.ItemWord(*loaded.Item(i), 0), QStringLiteral("w2_%1").arg(i));
        EXPECT_EQ(loaded.ItemWord(*loaded.Item(i), 1), QStringLiteral("w11_%1").arg(i));
    }
}

TEST(DictionaryFile, LoadWithoutRemarksDropsRemarkColumns)
{
    TItemSession session;
    session.AddLanguage(language(QStringLiteral("Unilang")));
    TLanguage remark = language(QStringLiteral("Note"));
    // Marking the middle language as a remark is what LoadWithoutRemarks later drops.
    remark.IsRemark = true;
    session.AddLanguage(remark);
    session.AddLanguage(language(QStringLiteral("German")));
    session.AddItem({QStringLiteral("k"), QStringLiteral("a note"), QStringLiteral("Wort")});
    const QString path = TestEnvironment::freshDir(QStringLiteral("remarks")) + QStringLiteral("/d.lgf");
    ASSERT_TRUE(session.SaveToFile(path));

    TItemSession loaded;
    ASSERT_TRUE(loaded.LoadWithoutRemarks(path));
    EXPECT_EQ(languageNames(loaded), (QStringList {QStringLiteral("Unilang:"), QStringLiteral("German:")}));
    // With the remark column gone, German's word sits at column 1.
    EXPECT_EQ(loaded.ItemWord(*loaded.Item(0), 1), QStringLiteral("Wort"));
}

TEST(DictionaryFile, BooleanReadsTrueOnlyForTagNine)
{
    RawDictionary raw;
    raw.names = {QStringLiteral("A:")};
    raw.words = {{}};
    // One empty word list for the single language keeps the file complete, so only the patched tag
    // can change the result.
    QByteArray data = raw.bytes();
    // The record's Active flag (tag 9) becomes a stray tag 6.
    const qsizetype active = data.indexOf(bytes({2, 0, 9, 8, 3, 140, 0}));
    // The search pattern is index 0, true, false, 140, which the record writer puts at a fixed
    // point after the short name.
    ASSERT_GT(active, 0);
    QByteArray patched = data;
    // Offset 2 in the pattern is the tag 9 that writeLanguageRecord wrote for true.
    patched[active + 2] = 6;
    TItemSession session;
    ASSERT_TRUE(session.LoadFromFile(saveRaw(patched)));
    // Any tag other than 9 reads as false rather than failing the load.
    EXPECT_FALSE(session.GetLanguage(0).Active);
    EXPECT_EQ(session.GetLanguage(0).Ordinal, -1);
}

TEST(DictionaryFile, PicturesTravelAsComponentRecords)
{
    TItemSession session;
    TLanguage german = language(QStringLiteral("German"));
    // The picture bytes are opaque data the file must carry unchanged.
    german.SetPicture(TLanguagePicture {2, 3, 40, 16, QByteArrayLiteral("\x0bTPngImage\x89PNG...")});
    session.AddLanguage(german);
    TLanguage remark = language(QStringLiteral("Note"));
    remark.IsRemark = true;
    session.AddLanguage(remark);
    const QString path = TestEnvironment::freshDir(QStringLiteral("pictures")) + QStringLiteral("/d.lgf");
    ASSERT_TRUE(session.SaveToFile(path));

    TItemSession loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    // The third value was saved as 40 and is expected back as 32, while the other values and the
    // bytes keep what was saved.
    EXPECT_EQ(loaded.GetLanguage(0).Image, (TLanguagePicture {2, 3, 32, 16, QByteArrayLiteral("\x0bTPngImage\x89PNG...")}));
    // A language saved without a picture, here the remark, reads back as an empty
    // TLanguagePicture.
    EXPECT_EQ(loaded.GetLanguage(1).Image, TLanguagePicture {});
}

TEST(DictionaryFile, FailuresInThePictureSectionAreIgnored)
{
    const QByteArray whole = readBytes(writeFixture(QStringLiteral("pictures")));
    // Every cut below starts at the component signature, so the languages and items before it stay
    // intact.
    const qsizetype pictures = whole.indexOf("TPF0");
    ASSERT_GT(pictures, 0);
    // One copy ends two bytes after "TPF0", the other replaces the whole section with two bytes
    // that are no valid tag.
    for (const QByteArray &broken : {whole.left(pictures + 6), whole.left(pictures) + bytes({99, 99})}) {
        TItemSession session;
        ASSERT_TRUE(session.LoadFromFile(saveRaw(broken)));
        // The fixture's five languages and its items must still load in full.
        EXPECT_EQ(session.LanguageCount(), 5);
        EXPECT_GT(session.ItemCount(), 10);
    }
}

TEST(DictionaryFile, UnknownValuesInsidePicturesAreSkippedWithinBounds)
{
    RawDictionary raw;
    raw.names = {QStringLiteral("A:")};
    // The tail is a complete picture section written by hand; the preceding bytes({1, 0}) supplies
    // the single language's empty word list that raw.words leaves out.
    TMLStreamWriter tail(false);
    tail.WriteListBegin();
    tail.WriteString(QStringLiteral("Y"));
    tail.WriteRaw("TPF0");
    tail.WriteShortStringNoTag(QStringLiteral("TImage"));
    tail.WriteShortStringNoTag(QString());
    tail.WriteShortStringNoTag(QStringLiteral("Stretch"));
    tail.WriteBoolean(true);
    tail.WriteShortStringNoTag(QStringLiteral("Tags"));
    // Tag 11 with a three-letter name is written raw, as a value the picture reader has no field
    // for.
    tail.WriteRaw(bytes({11, 3}) + "abc" + bytes({0})); // a set
    tail.WriteShortStringNoTag(QStringLiteral("Top"));
    tail.WriteInteger(7);
    tail.WriteRaw(bytes({0, 0, 0}));
    TItemSession session;
    // Stretch and Tags must be stepped over correctly, or Top would not be reached with its value
    // 7.
    ASSERT_TRUE(session.LoadFromFile(saveRaw(raw.bytes() + bytes({1, 0}) + tail.Data())));
    EXPECT_EQ(session.GetLanguage(0).Image.Top, 7);

    // Lists nested without end give up inside the bound, keeping the rest.
    TMLStreamWriter deep(false);
    deep.WriteListBegin();
    deep.WriteString(QStringLiteral("Y"));
    deep.WriteRaw("TPF0");
    deep.WriteShortStringNoTag(QStringLiteral("TImage"));
    deep.WriteShortStringNoTag(QString());
    deep.WriteShortStringNoTag(QStringLiteral("Deep"));
    // A hundred thousand bytes of 1 open lists that are never closed; the reader must stop within
    // its bound instead of recursing through all of them.
    deep.WriteRaw(QByteArray(100000, 1));
    TItemSession nested;
    ASSERT_TRUE(nested.LoadFromFile(saveRaw(raw.bytes() + bytes({1, 0}) + deep.Data())));
    // Giving up on the picture still keeps the language that was read before it.
    EXPECT_EQ(nested.LanguageCount(), 1);
}

TEST(DictionaryFile, ReadErrorsLeaveTheDictionaryAsItWas)
{
    RawDictionary good;
    good.names = {QStringLiteral("Unilang:"), QStringLiteral("English:")};
    good.items = {{0, 0}};
    good.words = {{QStringLiteral("k")}, {QStringLiteral("w")}};

    // Each variant changes one part of a valid two-language file, so only that part can cause the
    // refusal.
    RawDictionary shortRow = good;
    shortRow.items = {{0}};
    RawDictionary longRow = good;
    longRow.items = {{0, 0, 0}};
    RawDictionary twice = good;
    // The names differ only in case and the file is refused, while the name match in LoadLanguages
    // is case-sensitive.
    twice.names = {QStringLiteral("English:"), QStringLiteral("english:")};
    RawDictionary header = good;
    header.words.clear();
    // The header stops after the item list; each case below appends a first word list whose only
    // value has an impossible length or the wrong type.
    const QByteArray headerBytes = header.bytes();

    // Lengths 0xFFFFFFFF, 0x7FFFFFFF and 0x80000000 all exceed the few bytes left, and the integer
    // 5 stands where a word is expected.
    const QList<QPair<const char *, QByteArray>> cases = {
        {"wrong signature", QByteArray(good.bytes()).replace("MLstream", "MLstreaM")},
        {"item row too short", shortRow.bytes()},
        {"item row too long", longRow.bytes()},
        {"language twice", twice.bytes()},
        {"truncated word lists", good.bytes().chopped(3)},
        {"long string beyond the end", headerBytes + bytes({1, 12, 255, 255, 255, 255, 0})},
        {"binary length beyond the end", headerBytes + bytes({1, 10, 255, 255, 255, 127, 0})},
        {"utf-8 length beyond the end", headerBytes + bytes({1, 20, 0, 0, 0, 128, 0})},
        {"wide count beyond the end", headerBytes + bytes({1, 18, 0, 0, 0, 128, 'a', 0, 0})},
        {"integer where a string belongs", headerBytes + bytes({1, 2, 5, 0})},
        {"empty file", QByteArray()},
    };
    for (const auto &[name, data] : cases) {
        const QString path = saveRaw(data);
        TItemSession session;
        // A good dictionary is loaded first so that the check can see whether the failed load
        // touched it.
        ASSERT_TRUE(session.LoadFromFile(writeFixture(QStringLiteral("before"))));
        const int items = session.ItemCount();
        // Every refusal must raise the same message naming the path; the case name is streamed so
        // a failure shows which one broke.
        EXPECT_EQ(raisedText([&] { session.LoadLanguages(path, {QStringLiteral("English:")}); }),
                  QStringLiteral("File %1 is not MultiLanguage dictinary.").arg(path))
            << name;
        // Language count, item count and a known key all must be those of the earlier load.
        EXPECT_EQ(session.LanguageCount(), 5) << name;
        EXPECT_EQ(session.ItemCount(), items) << name;
        EXPECT_EQ(session.WordList(0).IndexOf(QStringLiteral("SRC.Quantity")) >= 0, true) << name;
    }
}

TEST(DictionaryFile, PositionsOutsideTheWordListAreMissingWords)
{
    RawDictionary raw;
    raw.names = {QStringLiteral("Unilang:"), QStringLiteral("German:")};
    // German's list has one empty word: row 0 points past it (5), row 1 points at the empty word,
    // row 2 has 7 and -3, both outside their lists.
    raw.items = {{0, 5}, {1, 0}, {7, -3}};
    // SRC.A and SRC.B are the keys at positions 0 and 1 of the first list.
    raw.words = {{QStringLiteral("SRC.A"), QStringLiteral("SRC.B")}, {QString()}};
    TItemSession session;
    ASSERT_TRUE(session.LoadFromFile(saveRaw(raw.bytes())));
    // Out-of-range positions are stored as read, not clamped or cleared.
    EXPECT_EQ(session.Item(0)->WordIndex(1), 5); // kept as loaded
    const TLanguage &unilang = session.GetLanguage(0);
    const TLanguage &german = session.GetLanguage(1);
    for (const QString &key : {QStringLiteral("SRC.A"), QStringLiteral("SRC.B")}) {
        TStatusTranslate state = stOk;
        QString result;
        // Both lookups end as stNo with the key itself as the result, one because position 5 lies
        // outside German's list, the other because its word is empty.
        session.FindTranslation(nullptr, nullptr, key, state, unilang, german, result);
        EXPECT_EQ(state, stNo) << key.toStdString();
        EXPECT_EQ(result, key); // SRC.B: its word is empty
    }
    // Saving writes the positions back as they are.
    const QString copy = TestEnvironment::freshDir(QStringLiteral("copy")) + QStringLiteral("/d.lgf");
    // A save and a reload show that positions 7 and -3 survive unchanged.
    ASSERT_TRUE(session.SaveToFile(copy));
    TItemSession again;
    ASSERT_TRUE(again.LoadFromFile(copy));
    EXPECT_EQ(again.Item(2)->WordIndex(0), 7);
    EXPECT_EQ(again.Item(2)->WordIndex(1), -3);
}

TEST(DictionaryFile, DamagedCopiesNeverCrash)
{
    const QByteArray whole = readBytes(writeFixture(QStringLiteral("fuzz")));
    const QString folder = TestEnvironment::freshDir(QStringLiteral("fuzz-copies"));
    // A fixed seed makes the 300 damaged copies the same on every run.
    QRandomGenerator random(7);
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = whole;
        // Every third round cuts the file to a random shorter length; the others flip one to three
        // random bits.
        if (round % 3 == 0) {
            damaged.truncate(random.bounded(whole.size()));
        } else {
            for (int flips = 1 + random.bounded(3); flips > 0; --flips)
                damaged[random.bounded(damaged.size())] ^= char(1 << random.bounded(8));
        }
        const QString path = folder + QStringLiteral("/copy%1.lgf").arg(round);
        writeBytes(path, damaged);
        TItemSession session;
        try {
            // Even rounds load everything, odd rounds load by names, so both read paths meet
            // damaged data.
            if (round % 2 == 0)
                session.LoadFromFile(path);
            else
                session.LoadLanguages(path, {QStringLiteral("German:"), QStringLiteral("Unitext:"),
                                             QStringLiteral("Unilang:")});
            // A false return from LoadFromFile also counts here; only an ELangException counts as
            // refused.
            ++loaded;
        } catch (const ELangException &) {
            ++refused;
            continue;
        }
        // Whatever loaded answers every lookup.
        for (int s = 0; s < session.LanguageCount(); ++s) {
            // Every word of every language is looked up against every language, so any bad
            // position left in a loaded copy would surface here.
            for (int t = 0; t < session.LanguageCount(); ++t) {
                for (int w = 0; w < session.WordList(s).Count(); ++w) {
                    TStatusTranslate state = stNo;
                    QString result;
                    session.FindTranslation(nullptr, nullptr, session.WordList(s).GetWord(w), state,
                                            session.GetLanguage(s), session.GetLanguage(t), result);
                }
            }
        }
    }
    EXPECT_EQ(loaded + refused, 300);
    // Both counts above zero show the damage both breaks files and leaves some loadable.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

TEST(DictionaryFile, LooksInThreePlaces)
{
    // The process id keeps this file name apart from any other run's, since one copy goes into the
    // shared program folder.
    const QString name = QStringLiteral("locate-%1.lgf").arg(QCoreApplication::applicationPid());
    const QString given = TestEnvironment::freshDir(QStringLiteral("given")) + QLatin1Char('/') + name;
    writeBytes(given, QByteArray("x"));
    // An existing path is returned unchanged.
    EXPECT_EQ(TDictionaryFile::Locate(given), given);

    const QString missingFolder = QStringLiteral("/nonexistent-folder/") + name;
    // With the file in neither the current nor the program folder, the result is empty.
    EXPECT_EQ(TDictionaryFile::Locate(missingFolder), QString());

    const QString current = TestEnvironment::freshDir(QStringLiteral("current"));
    const QString previous = QDir::currentPath();
    // The current folder is changed so that Locate can find the bare name there; it is restored
    // further down.
    QDir::setCurrent(current);
    writeBytes(current + QLatin1Char('/') + name, QByteArray("x"));
    // Canonical paths are compared because Locate may return the current-folder copy in another
    // spelling.
    EXPECT_EQ(QFileInfo(TDictionaryFile::Locate(missingFolder)).canonicalFilePath(),
              QFileInfo(current + QLatin1Char('/') + name).canonicalFilePath());

    const QString beside = KnownFolders::programFolder() + QLatin1Char('/') + name;
    writeBytes(beside, QByteArray("x"));
    // With copies in both places, the one in the program folder is returned.
    EXPECT_EQ(TDictionaryFile::Locate(missingFolder), beside);
    // The program-folder copy is removed so it cannot affect later runs.
    QFile::remove(beside);
    QDir::setCurrent(previous);

    TItemSession session;
    ASSERT_TRUE(session.LoadFromFile(writeFixture(QStringLiteral("kept"))));
    // Loading a path that cannot be found returns false and keeps the five languages already
    // loaded.
    EXPECT_FALSE(session.LoadFromFile(missingFolder));
    EXPECT_EQ(session.LanguageCount(), 5);
}

TEST(DictionaryFile, SaveKeepsABackup)
{
    // The backup name puts '~' in front of the extension; a name without an extension gets ".~".
    EXPECT_EQ(TDictionaryFile::BackupName(QStringLiteral("/a/Brenviktool.lgf")), QStringLiteral("/a/Brenviktool.~lgf"));
    EXPECT_EQ(TDictionaryFile::BackupName(QStringLiteral("/a/name")), QStringLiteral("/a/name.~"));

    const QString path = TestEnvironment::freshDir(QStringLiteral("backup")) + QStringLiteral("/Brenviktool.lgf");
    auto session = TDictionaryBuilder::FromText(fixtureList());
    ASSERT_TRUE(session->SaveToFile(path));
    const QByteArray first = readBytes(path);
    // The first save has no earlier file, so no backup is made.
    EXPECT_FALSE(QFileInfo::exists(TDictionaryFile::BackupName(path)));
    session->AddItem({QStringLiteral("SRC.New"), QStringLiteral("New"), QStringLiteral("New"), QStringLiteral("Neu"),
                      QStringLiteral("Nouveau")});
    // AddItem marks the session modified, and a successful save clears the flag.
    EXPECT_TRUE(session->Modified);
    ASSERT_TRUE(session->SaveToFile(path));
    EXPECT_FALSE(session->Modified);
    // The backup holds the bytes of the file before this save.
    EXPECT_EQ(readBytes(TDictionaryFile::BackupName(path)), first);
    EXPECT_NE(readBytes(path), first);

    // The backup is replaced, never deleted first, and nothing else is left.
    const QByteArray second = readBytes(path);
    session->AddItem({QStringLiteral("SRC.Newer"), QStringLiteral("Newer"), QString(), QString(), QString()});
    ASSERT_TRUE(session->SaveToFile(path));
    EXPECT_EQ(readBytes(TDictionaryFile::BackupName(path)), second);
    // Only the dictionary and its backup are left, with hidden files included so that no leftover
    // temporary file can escape the count.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(DictionaryFile, FailedSaveLeavesTheOldFileWhole)
{
    RecordingNotifier notifier;
    const QString folder = TestEnvironment::freshDir(QStringLiteral("failed-save"));
    const QString path = folder + QStringLiteral("/Brenviktool.lgf");
    auto session = TDictionaryBuilder::FromText(fixtureList());
    ASSERT_TRUE(session->SaveToFile(path));
    const QByteArray old = readBytes(path);

    // The backup's name is taken by a folder that cannot be removed.
    QDir().mkpath(TDictionaryFile::BackupName(path) + QStringLiteral("/inside"));
    // A change is needed so that the save has new content to write.
    session->AddItem({QStringLiteral("SRC.New"), QStringLiteral("New"), QString(), QString(), QString()});
    // A backup that cannot be made fails the save, keeps the old file byte for byte and leaves the
    // session modified.
    EXPECT_FALSE(session->SaveToFile(path));
    EXPECT_EQ(readBytes(path), old);
    EXPECT_TRUE(session->Modified);

    // The target's folder is a regular file.
    writeBytes(folder + QStringLiteral("/plain"), QByteArray("x"));
    // A parent that is a regular file makes the path unwritable, giving the second failure.
    EXPECT_FALSE(session->SaveToFile(folder + QStringLiteral("/plain/Brenviktool.lgf")));

    // Each failed save shows exactly one message, so two are recorded.
    ASSERT_EQ(notifier.shown.size(), 2);
    EXPECT_EQ(notifier.shown[0].caption, QStringLiteral("Error"));
    // The first message names the backup file that could not be replaced, with a single OK button.
    EXPECT_TRUE(notifier.shown[0].text.contains(QStringLiteral("Brenviktool.~lgf")));
    EXPECT_EQ(notifier.shown[0].buttons, QStringList {QStringLiteral("OK")});
}

// The dictionary through a symbolic link into another folder: the target is
// replaced, its backup kept beside it, and a temporary file that a killed
// save left there is removed.
TEST(DictionaryFile, SavingThroughALinkWritesItsTargetAndRemovesStaleTemporaries)
{
    const QString real = TestEnvironment::freshDir(QStringLiteral("dictionary-real"));
    const QString links = TestEnvironment::freshDir(QStringLiteral("dictionary-links"));
    auto session = TDictionaryBuilder::FromText(fixtureList());
    ASSERT_TRUE(session->SaveToFile(real + QStringLiteral("/Brenviktool.lgf")));
    const QByteArray first = readBytes(real + QStringLiteral("/Brenviktool.lgf"));
    const QString link = links + QStringLiteral("/Brenviktool.lgf");
    // The link lives in another folder, so the backup and temporary files must go beside the
    // target, not beside the link.
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/Brenviktool.lgf"), link));
    // A leftover temporary file in the target's folder, with a hidden name, stands for a save that
    // was killed halfway.
    writeBytes(real + QStringLiteral("/.Brenviktool.lgf.brenvik-save-k1LlEd"), QByteArray("left by a kill"));

    session->AddItem({QStringLiteral("SRC.New"), QStringLiteral("New"), QString(), QString(), QString()});
    // The save goes through the link path while the data lands in the target.
    ASSERT_TRUE(session->SaveToFile(link));
    // The link itself must not be replaced by a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NE(readBytes(real + QStringLiteral("/Brenviktool.lgf")), first);
    EXPECT_EQ(readBytes(real + QStringLiteral("/Brenviktool.~lgf")), first);
    // The real folder keeps just the new file and its backup, so the leftover temporary was
    // removed.
    EXPECT_EQ(QDir(real).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Brenviktool.lgf", "Brenviktool.~lgf"}));
    // The link folder holds nothing but the link.
    EXPECT_EQ(QDir(links).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Brenviktool.lgf"});
}
