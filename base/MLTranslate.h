#pragma once

#include "StatusTranslate.h"

#include <QString>
#include <QStringList>

class TMultiLanguage;

// The translation layer every other part of both programs goes through.
// Texts are looked up by key in the dictionary file: program texts by "SRC."
// followed by the English text, message boxes by "SRC.MSG.Title." + title,
// "SRC.MSG." + unit and constant name and "SRC.MSG.Button." + caption,
// window texts by the dotted path of component names and the property name.
// A text the dictionary lacks comes back marked as untranslated.

// The language of the keys (0, Unilang) and the display language (2, English
// at start); numbers as in AvailableLanguageList.h.
extern quint8 MLMainLanguage;
extern quint8 MLCurrentLanguage;

// The program's one engine; nullptr while translation is off.
TMultiLanguage *MLEngine();

// Creates the engine. With the single argument "ML" it also creates an
// empty "lng.log", kept open until MLStop.
void MLStart();

// Opens the dictionary for the display language, Unitext and the key
// language and selects the display language. Raises the engine's
// ELangException when that fails; nullptr when the engine was not started.
TMultiLanguage *MLLoadDictionary(const QString &fileName);

// Closes the dictionary, frees the engine and goes back to English.
void MLStop();

// What a caller does whose MLStart or MLLoadDictionary failed: frees the
// engine and its dictionary, so translation is off and every function here
// returns its default; the display language stays as set.
void MLFreeEngine();

QString MLTranslate(const QString &key, const QString &defaultText);
QString MLTranslateKey(const QString &fullKey, const QString &defaultText);
QString MLTranslateWord(const QString &key, const QString &defaultText, quint8 sourceLanguage,
                        quint8 targetLanguage);
QString MLTranslateByNumber(const QString &key, const QString &defaultText, TStatusTranslate &state,
                            quint8 sourceLanguage, quint8 targetLanguage);
QString MLTranslateByName(const QString &key, const QString &defaultText, TStatusTranslate &state,
                          const QString &sourceName, const QString &targetName);

// "Read only" -> "Read_only", "Quantity" -> "_Quantity".
QString MLMarkUntranslated(const QString &text);

// Which parts of a message box MLMessageDlg translates (they combine).
enum TMLMessageFlags : quint8 {
    mlTitle = 1,
    mlText = 2,
    mlButtons = 8,
};

// The translated message box (payment tool): translates the parts `flags`
// selects, shows the box through the message notifier and answers the index
// of the pressed button, -1 when it was closed otherwise.
int MLMessageDlg(const QString &msgName, const QString &title, const QString &text,
                 const QStringList &buttons, quint8 flags);
