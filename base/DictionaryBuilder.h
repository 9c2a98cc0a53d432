#pragma once

#include <QString>

#include <memory>

class TItemSession;

// Builds a dictionary from a readable list, one entry a line:
//   key <TAB> English <TAB> German <TAB> French
// Lines that are empty or start with "#" are skipped; a missing or empty
// column means "no word"; "\r\n" written out in a column stands for a line
// break. The dictionary gets the languages Unilang (the
// keys), Unitext (the English text, so a missing translation falls back to
// English), English, German and French.
class TDictionaryBuilder
{
public:
    // Raises ELangException naming the line when a line has no key or more
    // than four columns.
    static std::unique_ptr<TItemSession> FromText(const QString &text);

    // Reads the list (UTF-8) and saves the dictionary; answers false with
    // `error` set when reading or saving fails.
    static bool Build(const QString &listFile, const QString &dictionaryFile, bool wide, QString &error);
};
