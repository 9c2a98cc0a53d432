/*
 * Keeps a dictionary in three parallel structures: the languages, one sorted word list per
 * language, and items that each hold, per language, a position into that language's list. Word
 * insertion and removal go through insertWord and removeWord, which shift the positions held by
 * every other item so they keep pointing at the same words. Language changes add, remove or swap a
 * list and each item's column together, then renumber. Edits end in touch, which marks the session
 * Modified and bumps a process-wide generation counter shared by all sessions; loading, saving and
 * the exchange formats are handed to TDictionaryFile, TDictionarySpreadsheet and
 * TDictionaryExchange.
 */
#include "ItemSession.h"

#include "DictionaryExchange.h"
#include "DictionaryFile.h"
#include "DictionarySpreadsheet.h"
#include "LangException.h"
#include "MLProgram.h"
#include "MessageNotifier.h"
#include "MissingWordsLog.h"
#include "StrictInteger.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The message names what the caller passes: a language's name or caption, or "Number n" for a bad
// position.
ELangException notRegistered(const QString &what)
{
    return ELangException(QStringLiteral("Language \"%1\" is not registered.").arg(what));
}

// Numbers are never translated: optional leading blanks, an optional sign,
// then decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X",
// nothing after them, within the signed 32-bit range.
bool readsAsInteger(const QString &text)
{
    // Capture 1 is the sign, 2 the decimal digits, 3 the hex digits. The decimal branch is tried
    // first; for "0x1F" it matches only "0", fails at the end, and the hex branch takes over.
    static const QRegularExpression pattern(
        QStringLiteral("^ *([+-]?)(?:([0-9]+)|(?:\\$|0[xX]|[xX])([0-9A-Fa-f]+))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const bool negative = match.captured(1) == QLatin1String("-");
    const bool hex = match.captured(2).isEmpty();
    QString digits = hex ? match.captured(3) : match.captured(2);
    const int base = hex ? 16 : 10;
    // Leading zeros go, keeping the last digit, so that padding does not trip the length cap:
    // "0000000000017" becomes "17", "000" becomes "0".
    digits.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
    // More than ten digits cannot fit the 32-bit range in either base, and the cap keeps the
    // conversion far from the 64-bit limit.
    if (digits.size() > 10)
        return false;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // The negative limit is one larger: "-2147483648" and "-$80000000" read as integers,
    // "2147483648" does not.
    const qulonglong limit = negative ? qulonglong(std::numeric_limits<qint32>::max()) + 1
                                      : qulonglong(std::numeric_limits<qint32>::max());
    return ok && value <= limit;
}

} // namespace

// DebugLog follows the "-MLDEBUG" switch, so FindTranslation logs missing keys only when it was
// given.
TItemSession::TItemSession() : DebugLog(MLHasSwitch(QStringLiteral("-MLDEBUG"))) {}

TItemSession::~TItemSession()
{
    // The generation moves on when a session goes, so a value recorded from it no longer matches.
    ++generation();
}

quint64 &TItemSession::generation()
{
    // One counter for the process, shared by every session; it only grows.
    static quint64 counter = 0;
    return counter;
}

quint64 TItemSession::Generation()
{
    return generation();
}

void TItemSession::touch()
{
    // Editing methods end here, so one edit can bump the generation several times: AddItem does
    // once per word and once more.
    Modified = true;
    ++generation();
}

const TLanguage *TItemSession::FindLanguage(const QString &name) const
{
    const int position = LanguagePosition(name);
    return position < 0 ? nullptr : m_languages[position].get();
}

int TItemSession::LanguagePosition(const QString &name) const
{
    // Linear and case-insensitive: "english" finds "English"; the first match wins.
    for (int i = 0; i < LanguageCount(); ++i) {
        if (m_languages[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TItemSession::requirePosition(const TLanguage &language) const
{
    const int position = LanguagePosition(language.Name);
    if (position < 0)
        throw notRegistered(language.Name);
    return position;
}

// Same lookup as requirePosition; only the error names the language's caption instead of its name.
int TItemSession::requirePositionByCaption(const TLanguage &language) const
{
    const int position = LanguagePosition(language.Name);
    if (position < 0)
        throw notRegistered(language.Caption);
    return position;
}

void TItemSession::renumber()
{
    // Index is the place in the list; Ordinal counts active languages, remarks and others
    // separately, and inactive ones get -1. For [en active, note remark active, de inactive, fr
    // active] the ordinals are 0, 0, -1, 1.
    int languageOrdinal = 0;
    int remarkOrdinal = 0;
    for (int i = 0; i < LanguageCount(); ++i) {
        TLanguage &language = *m_languages[i];
        language.Index = i;
        if (!language.Active)
            language.Ordinal = -1;
        else
            language.Ordinal = language.IsRemark ? remarkOrdinal++ : languageOrdinal++;
    }
}

void TItemSession::AddLanguage(const TLanguage &language)
{
    // A duplicate name is ignored without an error.
    if (FindLanguage(language.Name))
        return;
    auto added = std::make_unique<TLanguage>(language);
    added->SetPicture(language.Image);
    m_languages.push_back(std::move(added));
    // The new word list and each item's new column are appended together, so the column at a
    // position refers to the list at that position.
    m_wordLists.push_back(std::make_unique<TOneLangList>());
    for (auto &item : m_items)
        item->InsertColumn(item->Count());
    renumber();
    touch();
}

void TItemSession::DeleteLanguage(const TLanguage &language)
{
    // Raises, naming the caption, when the language is unknown; nothing is changed then.
    const int position = requirePositionByCaption(language);
    m_languages.erase(m_languages.begin() + position);
    m_wordLists.erase(m_wordLists.begin() + position);
    for (auto &item : m_items)
        item->RemoveColumn(position);
    // An entry left without any word is gone.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [](const std::unique_ptr<TLanguageItem> &item) {
                                     // An item whose columns are all -1 once the column went is
                                     // removed, as it has no word in any list.
                                     for (int i = 0; i < item->Count(); ++i) {
                                         if (item->WordIndex(i) != -1)
                                             return false;
                                     }
                                     return true;
                                 }),
                  m_items.end());
    renumber();
    touch();
}

void TItemSession::InsertLanguage(int position, const TLanguage &language)
{
    // Silent on a duplicate name or a position outside 0..LanguageCount(); the count itself
    // appends.
    if (FindLanguage(language.Name) || position < 0 || position > LanguageCount())
        return;
    auto inserted = std::make_unique<TLanguage>(language);
    inserted->SetPicture(language.Image);
    m_languages.insert(m_languages.begin() + position, std::move(inserted));
    m_wordLists.insert(m_wordLists.begin() + position, std::make_unique<TOneLangList>());
    for (auto &item : m_items)
        item->InsertColumn(position);
    renumber();
    touch();
}

void TItemSession::ReplaceLanguage(const TLanguage &oldLanguage, const TLanguage &newLanguage)
{
    const int position = requirePositionByCaption(oldLanguage);
    // Two languages of one name would make a file that no longer loads.
    const int holder = LanguagePosition(newLanguage.Name);
    // A clash with another language is ignored silently; giving a language its own name again is
    // allowed.
    if (holder >= 0 && holder != position)
        return;
    // The place in the dictionary stays; renumber() recomputes the ordinal.
    TLanguage &replaced = *m_languages[position];
    // The word list and the items' columns stay as they were, so the language keeps all its words.
    replaced.AssignDefinition(newLanguage);
    replaced.Unnamed2 = newLanguage.Unnamed2;
    renumber();
    touch();
}

void TItemSession::ExchangeLanguages(int i, int j)
{
    // Equal positions return at once, without the range check.
    if (i == j)
        return;
    // Both positions are checked before anything is swapped, so a bad one raises with the
    // dictionary unchanged.
    for (const int position : {i, j}) {
        if (position < 0 || position >= LanguageCount())
            throw notRegistered(QStringLiteral("Number %1").arg(position));
    }
    std::swap(m_languages[i], m_languages[j]);
    // List and columns swap with the language, so every item's positions still refer to the right
    // list.
    std::swap(m_wordLists[i], m_wordLists[j]);
    for (auto &item : m_items)
        item->ExchangeColumns(i, j);
    renumber();
    touch();
}

const TLanguageItem *TItemSession::Item(int position) const
{
    // Answers nullptr for a position outside the items rather than raising.
    return position >= 0 && position < ItemCount() ? m_items[position].get() : nullptr;
}

int TItemSession::ItemPosition(const TLanguageItem *item) const
{
    // A linear search by pointer; -1 for an item not held here.
    for (int i = 0; i < ItemCount(); ++i) {
        if (m_items[i].get() == item)
            return i;
    }
    return -1;
}

QString TItemSession::ItemWord(const TLanguageItem &item, int languagePosition) const
{
    const int position = item.WordIndex(languagePosition);
    // at() raises std::out_of_range for a language position outside the lists; a word position of
    // -1 or beyond the list gives an empty string.
    const TOneLangList &words = *m_wordLists.at(languagePosition);
    return words.IsValidPosition(position) ? words.GetWord(position) : QString();
}

const TLanguageItem *TItemSession::FindItem(const QString &word, const TLanguage &language) const
{
    // An unknown language raises ELangException naming it.
    const TOneLangList &words = *m_wordLists[requirePosition(language)];
    const int position = words.IndexOf(word);
    return position < 0 ? nullptr : words.ItemAt(position);
}

int TItemSession::WordPosition(const QString &word, const TLanguage &language) const
{
    return m_wordLists[requirePosition(language)]->IndexOf(word);
}

const TLanguageItem *TItemSession::ItemOfWord(int position, const TLanguage &language) const
{
    const TOneLangList &words = *m_wordLists[requirePosition(language)];
    return words.IsValidPosition(position) ? words.ItemAt(position) : nullptr;
}

TLanguageItem &TItemSession::itemAt(int itemPosition) const
{
    // The check of an item position; methods that only need the check call it and drop the result.
    if (itemPosition < 0 || itemPosition >= ItemCount())
        throw ELangException(QStringLiteral("Element with index \"%1\" not found.").arg(itemPosition));
    return *m_items[itemPosition];
}

int TItemSession::insertWord(int languagePosition, const QString &word, TLanguageItem *item)
{
    // Add answers the sorted place where the word went. Every other item holding that place or a
    // later one moves up by one: inserting at 3 turns 3 into 4 and 7 into 8, while 2 stays.
    const int position = m_wordLists[languagePosition]->Add(word, item);
    for (auto &other : m_items) {
        // The item itself is skipped by pointer; its own position is set after the shift.
        if (other.get() != item && other->WordIndex(languagePosition) >= position)
            other->SetWordIndex(languagePosition, other->WordIndex(languagePosition) + 1);
    }
    item->SetWordIndex(languagePosition, position);
    touch();
    return position;
}

void TItemSession::removeWord(int languagePosition, int position)
{
    // The mirror of insertWord: the item holding the removed place gets -1, including the item
    // being removed, and later places move down by one.
    m_wordLists[languagePosition]->RemoveAt(position);
    for (auto &other : m_items) {
        const int index = other->WordIndex(languagePosition);
        if (index == position)
            other->SetWordIndex(languagePosition, -1);
        else if (index > position)
            other->SetWordIndex(languagePosition, index - 1);
    }
    touch();
}

const TLanguageItem *TItemSession::AddItem(const QStringList &row)
{
    // The all-empty test comes before the length test, so an all-empty row of any length answers
    // nullptr without raising.
    if (std::all_of(row.begin(), row.end(), [](const QString &w) { return w.isEmpty(); }))
        return nullptr;
    if (row.size() != LanguageCount())
        throw ELangException(QStringLiteral("Word not found. Operation aborted."));

    // The item joins m_items before its words are inserted; insertWord's shift loop then sees it
    // but skips it by pointer.
    m_items.push_back(std::make_unique<TLanguageItem>(LanguageCount()));
    TLanguageItem *item = m_items.back().get();
    for (int language = 0; language < LanguageCount(); ++language) {
        if (!row[language].isEmpty())
            insertWord(language, row[language], item);
    }
    touch();
    return item;
}

void TItemSession::removeItem(int itemPosition)
{
    // itemAt raises for a bad position before anything changes. Each word goes through removeWord
    // so the other items' positions shift; the entry itself is erased last.
    const TLanguageItem &item = itemAt(itemPosition);
    for (int language = 0; language < LanguageCount(); ++language) {
        const int position = item.WordIndex(language);
        if (m_wordLists[language]->IsValidPosition(position))
            removeWord(language, position);
    }
    m_items.erase(m_items.begin() + itemPosition);
    touch();
}

void TItemSession::DeleteItem(int itemPosition)
{
    removeItem(itemPosition);
}

void TItemSession::DeleteItemOfWord(int position, const TLanguage &language)
{
    const int languagePosition = requirePositionByCaption(language);
    const TOneLangList &words = *m_wordLists[languagePosition];
    words.GetWord(position);
    // A word with no item is removed alone; otherwise the whole entry goes, with its words in
    // every language.
    if (const TLanguageItem *item = words.ItemAt(position))
        removeItem(ItemPosition(item));
    else
        removeWord(languagePosition, position);
}

void TItemSession::DeleteItemsByWord(const QString &word, const TLanguage &language)
{
    // WordPosition is asked again each round, since every deletion shifts the positions; the loop
    // ends when the word is no longer found.
    for (int position = WordPosition(word, language); position >= 0; position = WordPosition(word, language))
        DeleteItemOfWord(position, language);
}

const TLanguageItem *TItemSession::ReplaceByWord(const QString &word, const TLanguage &language,
                                                 const QStringList &row)
{
    // The deletion is not undone when AddItem then answers nullptr for an all-empty row or raises
    // for a wrong length.
    DeleteItemsByWord(word, language);
    return AddItem(row);
}

const TLanguageItem *TItemSession::ReplaceItem(int itemPosition, const QStringList &row)
{
    DeleteItem(itemPosition);
    return AddItem(row);
}

const TLanguageItem *TItemSession::ReplaceItemOfWord(int position, const TLanguage &language,
                                                     const QStringList &row)
{
    DeleteItemOfWord(position, language);
    return AddItem(row);
}

void TItemSession::SetItemWord(int itemPosition, int languagePosition, const QString &word)
{
    // The item is checked before the language, so a bad item raises first.
    TLanguageItem &item = itemAt(itemPosition);
    if (languagePosition < 0 || languagePosition >= LanguageCount())
        throw notRegistered(QStringLiteral("Number %1").arg(languagePosition));
    const int old = item.WordIndex(languagePosition);
    // removeWord already sets the item's place to -1; the explicit -1 covers an old place that lay
    // outside the list.
    if (m_wordLists[languagePosition]->IsValidPosition(old))
        removeWord(languagePosition, old);
    item.SetWordIndex(languagePosition, -1);
    // The word goes in at its new sorted place, not where the old one stood.
    if (!word.isEmpty())
        insertWord(languagePosition, word, &item);
}

void TItemSession::SetRemarks(int itemPosition, const QStringList &row)
{
    itemAt(itemPosition);
    // A row shorter than the languages reads as empty in the missing columns.
    const auto wordAt = [&](int language) { return language < row.size() ? row[language] : QString(); };
    bool anyRemark = false;
    for (int language = 0; language < LanguageCount(); ++language)
        anyRemark = anyRemark || (m_languages[language]->IsRemark && !wordAt(language).isEmpty());
    // Nothing changes unless at least one remark column gets a word; then every remark column is
    // set, an empty word removing that remark.
    if (!anyRemark)
        throw ELangException(QStringLiteral("Remark not found. Operation aborted."));
    for (int language = 0; language < LanguageCount(); ++language) {
        if (m_languages[language]->IsRemark)
            SetItemWord(itemPosition, language, wordAt(language));
    }
}

void TItemSession::ClearRemarks(int itemPosition)
{
    itemAt(itemPosition);
    for (int language = 0; language < LanguageCount(); ++language) {
        if (m_languages[language]->IsRemark)
            SetItemWord(itemPosition, language, QString());
    }
}

void TItemSession::ClearRemarksOfWord(int position, const TLanguage &language)
{
    // Unlike requirePosition, an unknown language raises a "Remark" error; a word without an item
    // leaves everything as it is.
    const int languagePosition = LanguagePosition(language.Name);
    if (languagePosition < 0)
        throw ELangException(QStringLiteral("Remark \"%1\" is not registered.").arg(language.Caption));
    const TOneLangList &words = *m_wordLists[languagePosition];
    words.GetWord(position);
    if (const TLanguageItem *item = words.ItemAt(position))
        ClearRemarks(ItemPosition(item));
}

void TItemSession::ClearItems()
{
    // Fresh word lists replace the old ones while the languages keep their Index and Ordinal, so
    // no renumber is needed.
    m_items.clear();
    for (auto &words : m_wordLists)
        words = std::make_unique<TOneLangList>();
    touch();
}

void TItemSession::IncrementUsage(int itemPosition)
{
    // Without a "STATISTICS" language this returns before the item position is checked.
    const int statistics = LanguagePosition(QStringLiteral("STATISTICS"));
    if (statistics < 0)
        return;
    const QString word = ItemWord(itemAt(itemPosition), statistics);
    // An empty count starts at "1"; "41" becomes "42".
    if (word.isEmpty()) {
        SetItemWord(itemPosition, statistics, QStringLiteral("1"));
        return;
    }
    const std::optional<qint32> count = ParseStrictInteger(word);
    // A count that is not a strict integer, or already at the 32-bit maximum, is reported to the
    // user and left unchanged.
    if (!count || *count == std::numeric_limits<qint32>::max()) {
        MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"),
                               QStringLiteral("The usage count \"%1\" is not a number that can grow.").arg(word),
                               {QStringLiteral("OK")});
        return;
    }
    SetItemWord(itemPosition, statistics, QString::number(*count + 1));
}

QStringList TItemSession::ReportDuplicates() const
{
    QStringList lines;
    for (int language = 0; language < LanguageCount(); ++language) {
        // Remark languages are not checked.
        if (m_languages[language]->IsRemark)
            continue;
        const TOneLangList &words = *m_wordLists[language];
        QStringList runs;
        // Equal words count only when adjacent, as they are in a sorted list: [a, b, b, b, c]
        // gives "  b:3".
        for (int i = 0; i < words.Count();) {
            int end = i + 1;
            while (end < words.Count() && words.GetWord(end) == words.GetWord(i))
                ++end;
            if (end - i > 1)
                runs << QStringLiteral("  %1:%2").arg(words.GetWord(i)).arg(end - i);
            i = end;
        }
        // A language without runs adds nothing, not even its caption.
        if (!runs.isEmpty())
            lines << m_languages[language]->Caption << runs;
    }
    return lines;
}

int TItemSession::Search(const QString &text, const TLanguage &language, int from) const
{
    const TOneLangList &words = *m_wordLists[requirePosition(language)];
    // A negative `from` starts at 0; the scan is linear over word positions.
    for (int position = std::max(from, 0); position < words.Count(); ++position) {
        if (words.GetWord(position).startsWith(text, Qt::CaseInsensitive))
            return position;
    }
    return -1;
}

void TItemSession::FindTranslation(const QObject *owner, const QObject *propObject, const QString &key,
                                   TStatusTranslate &state, const TLanguage &source,
                                   const TLanguage &target, QString &result) const
{
    // stNo with the key as result is the default, so every early return hands back the
    // untranslated key.
    state = stNo;
    // Both languages are checked first, so an unknown one raises even for a key that needs no
    // lookup.
    const int sourcePosition = requirePosition(source);
    const int targetPosition = requirePosition(target);
    result = key;
    // An integer key keeps stNo.
    if (readsAsInteger(key))
        return;
    // An empty key or a lookup into the same language counts as translated, with the key
    // unchanged.
    if (key.isEmpty() || sourcePosition == targetPosition) {
        state = stOk;
        return;
    }
    const TOneLangList &sourceWords = *m_wordLists[sourcePosition];
    const int position = sourceWords.IndexOf(key);
    if (position < 0) {
        // A missing key is logged only under -MLDEBUG.
        if (DebugLog)
            TMissingWordsLog::Write(*this, sourcePosition, key, owner, propObject);
        return;
    }
    const TLanguageItem *item = sourceWords.ItemAt(position);
    if (!item)
        return;
    // A position outside the target's list counts as a missing word.
    const int targetWord = item->WordIndex(targetPosition);
    const TOneLangList &targetWords = *m_wordLists[targetPosition];
    if (!targetWords.IsValidPosition(targetWord))
        return;
    state = stOk;
    result = targetWords.GetWord(targetWord);
    // An empty target word counts as missing.
    if (result.isEmpty()) {
        result = key;
        state = stNo;
    }
}

// The four loaders differ only in the mode and selection handed to TDictionaryFile::Load: names
// for ByNames, positions for ByNumbers.
bool TItemSession::LoadLanguages(const QString &fileName, const QStringList &names)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::ByNames, names, {});
}

bool TItemSession::LoadFromFile(const QString &fileName)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::Full, {}, {});
}

bool TItemSession::LoadWithoutRemarks(const QString &fileName)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::WithoutRemarks, {}, {});
}

bool TItemSession::LoadByNumbers(const QString &fileName, const QList<int> &positions)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::ByNumbers, {}, positions);
}

bool TItemSession::SaveToFile(const QString &fileName)
{
    const bool saved = TDictionaryFile::Save(*this, fileName, false);
    // Modified is cleared only by a successful save; a failed one keeps it.
    Modified = Modified && !saved;
    return saved;
}

bool TItemSession::SaveToFileWide(const QString &fileName)
{
    const bool saved = TDictionaryFile::Save(*this, fileName, true);
    Modified = Modified && !saved;
    return saved;
}

bool TItemSession::Export(const QString &fileName, int kind) const
{
    // Export never changes Modified, even kind 3, which writes the same wide file as
    // SaveToFileWide.
    switch (kind) {
    case 2:
        return TDictionarySpreadsheet::Export(*this, fileName);
    case 3:
        return TDictionaryFile::Save(*this, fileName, true);
    default:
        return TDictionaryExchange::ExportText(*this, fileName);
    }
}

bool TItemSession::Import(const QString &fileName, int kind)
{
    switch (kind) {
    // Kinds 1 and 2 both read text lines.
    case 1:
    case 2:
        return TDictionaryExchange::ImportText(*this, fileName);
    case 3:
        return TDictionarySpreadsheet::Import(*this, fileName);
    default:
        return false;
    }
}

void TItemSession::ClearAll()
{
    // Unlike touch, this bumps the generation without setting Modified.
    ++generation();
    m_items.clear();
    m_wordLists.clear();
    m_languages.clear();
}

void TItemSession::TakeContent(TItemSession &other)
{
    // Move assignment frees whatever this session held before.
    m_languages = std::move(other.m_languages);
    m_wordLists = std::move(other.m_wordLists);
    m_items = std::move(other.m_items);
    // ClearAll leaves `other` empty and bumps the generation; renumber then recomputes Index and
    // Ordinal for the taken languages, and Modified is not set.
    other.ClearAll();
    renumber();
}
