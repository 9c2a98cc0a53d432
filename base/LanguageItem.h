#pragma once

#include <vector>

// One entry of a dictionary: per language (in the dictionary's language
// order) the position of the entry's word in that language's word list, -1
// when the entry has no word there.
class TLanguageItem
{
public:
    explicit TLanguageItem(int languageCount = 0) : m_positions(languageCount, -1) {}

    int WordIndex(int languageIndex) const { return m_positions.at(languageIndex); }
    void SetWordIndex(int languageIndex, int position) { m_positions.at(languageIndex) = position; }

    int Count() const { return static_cast<int>(m_positions.size()); }
    void InsertColumn(int languageIndex) { m_positions.insert(m_positions.begin() + languageIndex, -1); }
    void RemoveColumn(int languageIndex) { m_positions.erase(m_positions.begin() + languageIndex); }
    void ExchangeColumns(int i, int j) { std::swap(m_positions.at(i), m_positions.at(j)); }

private:
    std::vector<int> m_positions;
};
