#pragma once

#include <QString>

class TItemSession;

// The dictionary as an OpenDocument spreadsheet (.ods): row 1 names the
// languages (bold, italic, underlined, navy), every further row is one entry,
// every word a text cell. Failures are shown as error messages.
class TDictionarySpreadsheet
{
public:
    static bool Export(const TItemSession &session, const QString &fileName);

    // Headers that name no language add one. When the sheet has a "UniLang:"
    // column and the dictionary has entries, asks whether rows with a known key
    // replace those entries (Yes), are added again (No) or are skipped (Cancel).
    static bool Import(TItemSession &session, const QString &fileName);

    static QString DuplicatesQuestion();

    // How much of a sheet is read: the columns and rows a spreadsheet
    // program can have, and the size of its content.
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxRows = 1048576;
    static constexpr qint64 MaxContentBytes = 64 * 1024 * 1024;
};
