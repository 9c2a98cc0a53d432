#pragma once

#include <QString>

class TItemSession;
class TLanguage;

// The dictionary as text a person can read and edit, and as a spreadsheet.
// Text lines are "prefix>word", one entry after another, separated by empty
// lines. The spreadsheet is a CSV file (UTF-8, the regional list separator):
// row 1 names the languages, each further row is one entry. Files are
// written with a UTF-8 byte-order mark; files without one are read as
// Windows-1252, as older exports were written. Every failure is shown as an
// error message; nothing is raised.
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

    static bool ExportSpreadsheet(const TItemSession &session, const QString &fileName);
    // Headers that name no language add one. When the sheet has a "UniLang:"
    // column and the dictionary has entries, asks whether rows with a known key
    // replace those entries (Yes), are added again (No) or are skipped (Cancel).
    static bool ImportSpreadsheet(TItemSession &session, const QString &fileName);

    // The question the spreadsheet import asks.
    static QString DuplicatesQuestion();
};
