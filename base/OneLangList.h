#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class TLanguageItem;

// The word list of one language, in ascending order of the words'
// Windows-1252 bytes (ordinal, case-sensitive), exactly as the dictionary
// file stores it; equal words may occur more than once. Each word carries
// the entry it belongs to.
class TOneLangList
{
public:
    // Binary search. True when the word is present: `position` is then the
    // first of the equal words; otherwise where the word would be inserted.
    bool Find(const QString &word, int &position) const;

    // The first position of the word, -1 when absent.
    int IndexOf(const QString &word) const;

    // Inserts before any equal word and answers the position.
    int Add(const QString &word, TLanguageItem *item = nullptr);

    // Appends in stored order, for loading; the list is trusted to be in order.
    void Append(const QString &word);

    void RemoveAt(int position);

    // The word, or "Element with index \"%s\" not found." out of range.
    const QString &GetWord(int position) const;

    bool IsValidPosition(int position) const { return position >= 0 && position < Count(); }
    int Count() const { return static_cast<int>(m_words.size()); }

    TLanguageItem *ItemAt(int position) const { return m_words.at(position).item; }
    void SetItem(int position, TLanguageItem *item) { m_words.at(position).item = item; }

private:
    struct Word {
        QString text;
        QByteArray bytes; // the ordering key
        TLanguageItem *item = nullptr;
    };

    static int lowerBound(const std::vector<Word> &words, const QByteArray &bytes);

    std::vector<Word> m_words;
};
