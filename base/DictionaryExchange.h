#pragma once

#include <QString>

class TItemSession;
class TLanguage;

// The dictionary as text a person can read and edit: lines "prefix>word",
// one entry after another, separated by empty lines. Files are written in
// Windows-1252 when every character fits, else as UTF-8 with a byte-order
// mark; reading takes either. Every failure is shown as an error message;
// nothing is raised.
class TDictionaryExchange
{
public:
    // Every entry in entry order, one line per language it has a word in.
    static bool ExportText(const TItemSession &session, const QString &fileName);
    // Every word of `language` in list order, with its entry's words in every
    // language (empty where it has none).
    static bool ExportLanguageText(const TItemSession &session, const QString &fileName, const TLanguage &language);
    // Adds the entries of a text file; a line whose prefix the dictionary does
    // not know adds a language first. Lines read before a failure stay.
    static bool ImportText(TItemSession &session, const QString &fileName);

};
