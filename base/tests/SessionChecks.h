/*
 * Assertion helpers shared by the dictionary tests. One walks a session to check that its
 * per-language word lists and its entries point at each other; the other collects an entry's words
 * so entries can be compared across sessions.
 */
#pragma once

#include "ItemSession.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

// Every position valid and pointing back to its entry, every word with an
// entry referenced by it, every list in byte order.
inline void expectConsistent(const TItemSession &session)
{
    for (int l = 0; l < session.LanguageCount(); ++l) {
        const TOneLangList &words = session.WordList(l);
        int referenced = 0;
        for (int i = 0; i < session.ItemCount(); ++i) {
            const TLanguageItem &item = *session.Item(i);
            ASSERT_EQ(item.Count(), session.LanguageCount());
            // -1 marks an entry that has no word in this language.
            const int position = item.WordIndex(l);
            if (position == -1)
                continue;
            ASSERT_TRUE(words.IsValidPosition(position));
            ASSERT_EQ(words.ItemAt(position), &item);
            ++referenced;
        }
        int withItem = 0;
        for (int w = 0; w < words.Count(); ++w) {
            withItem += words.ItemAt(w) ? 1 : 0;
            if (w > 0) {
                // Words are compared as their Windows-1252 bytes, not as Unicode strings.
                ASSERT_LE(Windows1252::encode(words.GetWord(w - 1)), Windows1252::encode(words.GetWord(w)));
            }
        }
        // Each entry that points back holds its own list position, so equal counts mean that no
        // list slot points at an entry which does not point back to it.
        ASSERT_EQ(referenced, withItem);
    }
}

// Gives one word per language, in language order.
inline QStringList entryWords(const TItemSession &session, int itemPosition)
{
    QStringList words;
    for (int l = 0; l < session.LanguageCount(); ++l)
        words << session.ItemWord(*session.Item(itemPosition), l);
    return words;
}

