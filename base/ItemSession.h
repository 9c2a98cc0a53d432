#pragma once

#include "Language.h"
#include "LanguageItem.h"
#include "OneLangList.h"
#include "StatusTranslate.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;

// One loaded dictionary: its languages, one sorted word list per language
// and the items that tie the words of one entry together. Every item's
// position for a language is -1 or a position in that language's list whose
// word points back to the item. (A loaded file may break this; every lookup
// checks the position before it reads.)
class TItemSession
{
public:
    TItemSession();
    ~TItemSession();
    TItemSession(const TItemSession &) = delete;
    TItemSession &operator=(const TItemSession &) = delete;

    // Languages
    int LanguageCount() const { return static_cast<int>(m_languages.size()); }
    const TLanguage &GetLanguage(int position) const { return *m_languages.at(position); }
    // By name without regard to case; nullptr / -1 when absent.
    const TLanguage *FindLanguage(const QString &name) const;
    int LanguagePosition(const QString &name) const;

    // Appends a language unless one of that name exists.
    void AddLanguage(const TLanguage &language);
    // Removes the language, its words and its column; an entry left without
    // any word goes too.
    void DeleteLanguage(const TLanguage &language);
    // Inserts at `position` unless the name exists or the position lies
    // beyond the end.
    void InsertLanguage(int position, const TLanguage &language);
    // `oldLanguage` takes the name, texts, flags and picture of `newLanguage`.
    void ReplaceLanguage(const TLanguage &oldLanguage, const TLanguage &newLanguage);
    void ExchangeLanguages(int i, int j);

    // Words and items
    const TOneLangList &WordList(int languagePosition) const { return *m_wordLists.at(languagePosition); }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const TLanguageItem *Item(int position) const;
    int ItemPosition(const TLanguageItem *item) const;
    // The item's word in a language; empty when it has none (or its
    // position lies outside the list).
    QString ItemWord(const TLanguageItem &item, int languagePosition) const;

    // The item of the first word equal to `word` in that language.
    const TLanguageItem *FindItem(const QString &word, const TLanguage &language) const;

    // The word position of `word` in the language, -1 when absent.
    int WordPosition(const QString &word, const TLanguage &language) const;
    // The item of the word at `position`; nullptr when it has none.
    const TLanguageItem *ItemOfWord(int position, const TLanguage &language) const;

    // Adds an entry given as one word per language (empty for none). Answers
    // nullptr and changes nothing when every word is empty; "Word not found.
    // Operation aborted." when the row's length differs from the languages.
    const TLanguageItem *AddItem(const QStringList &row);
    void DeleteItem(int itemPosition);
    // Removes the entry owning the word at `position` with all its words.
    void DeleteItemOfWord(int position, const TLanguage &language);
    void DeleteItemsByWord(const QString &word, const TLanguage &language);
    const TLanguageItem *ReplaceByWord(const QString &word, const TLanguage &language, const QStringList &row);
    const TLanguageItem *ReplaceItem(int itemPosition, const QStringList &row);
    const TLanguageItem *ReplaceItemOfWord(int position, const TLanguage &language, const QStringList &row);
    // Replaces the entry's word in one language (empty: removes it).
    void SetItemWord(int itemPosition, int languagePosition, const QString &word);

    // Remark columns: replaces the entry's remarks by the row's words there.
    void SetRemarks(int itemPosition, const QStringList &row);
    void ClearRemarks(int itemPosition);
    void ClearRemarksOfWord(int position, const TLanguage &language);

    // Frees every entry and empties the word lists; the languages stay.
    void ClearItems();
    // With a "STATISTICS" language: counts one more use of the entry there.
    void IncrementUsage(int itemPosition);
    // Per language, runs of equal words: "  word:count", after its caption.
    QStringList ReportDuplicates() const;
    // The first word position from `from` on whose word begins with `text`
    // (without regard to case) in that language; -1 when none does.
    int Search(const QString &text, const TLanguage &language, int from = 0) const;

    // The lookup of `key` from `source` into `target` (both by name).
    void FindTranslation(const QObject *owner, const QObject *propObject, const QString &key,
                         TStatusTranslate &state, const TLanguage &source, const TLanguage &target,
                         QString &result) const;

    // Whole-file operations; each answers false when the file was not found,
    // raises "File %s is not MultiLanguage dictinary." for a bad file and
    // then leaves the dictionary as it was.
    bool LoadLanguages(const QString &fileName, const QStringList &names);
    bool LoadFromFile(const QString &fileName);
    bool LoadWithoutRemarks(const QString &fileName);
    bool LoadByNumbers(const QString &fileName, const QList<int> &positions);
    // Saving keeps a backup ("name.~ext") and replaces the file atomically;
    // a failure is shown as an error message and answers false.
    bool SaveToFile(const QString &fileName);
    bool SaveToFileWide(const QString &fileName);

    // Kind 2: the spreadsheet, 3: the wide dictionary file, any other: the
    // text lines in entry order (TDictionaryExchange).
    bool Export(const QString &fileName, int kind) const;
    // Kind 1 or 2: text lines, 3: the spreadsheet, any other: nothing.
    bool Import(const QString &fileName, int kind);

    // Empties languages, words and items.
    void ClearAll();
    // Takes over everything `other` holds (used by the loaders).
    void TakeContent(TItemSession &other);

    bool Modified = false;
    bool DebugLog = false; // "-MLDEBUG" was given: log missing keys
    bool Sorted = true;

private:
    friend class TDictionaryParser;

    void renumber();
    int requirePosition(const TLanguage &language) const;
    int requirePositionByCaption(const TLanguage &language) const;
    void removeItem(int itemPosition);
    void removeWord(int languagePosition, int position);
    int insertWord(int languagePosition, const QString &word, TLanguageItem *item);
    TLanguageItem &itemAt(int itemPosition) const;

    std::vector<std::unique_ptr<TLanguage>> m_languages;
    std::vector<std::unique_ptr<TOneLangList>> m_wordLists;
    std::vector<std::unique_ptr<TLanguageItem>> m_items;
};
