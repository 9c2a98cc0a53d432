/*
 * Keeps one language's words in a vector sorted by their Windows-1252 bytes, so Find is a binary
 * search. Add inserts at the sorted place; Append only pushes to the end.
 */
#include "OneLangList.h"

#include "Windows1252.h"
#include "LangException.h"

#include <algorithm>

int TOneLangList::lowerBound(const std::vector<Word> &words, const QByteArray &bytes)
{
    // The first word whose bytes are not below `bytes`, or Count() when all are below.
    const auto it = std::lower_bound(words.begin(), words.end(), bytes,
                                     [](const Word &w, const QByteArray &b) { return w.bytes < b; });
    return static_cast<int>(it - words.begin());
}

bool TOneLangList::Find(const QString &word, int &position) const
{
    const QByteArray bytes = Windows1252::encode(word);
    // position is the insertion point even on a miss, which Add relies on.
    position = lowerBound(m_words, bytes);
    return position < Count() && m_words[position].bytes == bytes;
}

int TOneLangList::IndexOf(const QString &word) const
{
    int position = -1;
    return Find(word, position) ? position : -1;
}

int TOneLangList::Add(const QString &word, TLanguageItem *item)
{
    int position = 0;
    Find(word, position);
    // A duplicate goes in before its equal, so Find then finds the new one.
    m_words.insert(m_words.begin() + position, Word {word, Windows1252::encode(word), item});
    return position;
}

void TOneLangList::Append(const QString &word)
{
    // There is no search here, so the sorted order holds only when words are appended in byte
    // order.
    m_words.push_back(Word {word, Windows1252::encode(word), nullptr});
}

void TOneLangList::RemoveAt(int position)
{
    // Called only for its check: an invalid position throws before erase.
    GetWord(position);
    m_words.erase(m_words.begin() + position);
}

const QString &TOneLangList::GetWord(int position) const
{
    if (!IsValidPosition(position))
        throw ELangException(QStringLiteral("Element with index \"%1\" not found.").arg(position));
    return m_words[position].text;
}
