#pragma once

#include <QString>

// Qt's own texts (the file dialogs' "Look in:" and "Cancel", an edit's
// context menu) in the language of the windows: Qt's base translation
// "qtbase_<code>.qm" from Qt's translations folder, installed into the
// application. A second call replaces the first; a language Qt has no
// translation for leaves Qt's English. Returns whether a translation was
// installed.
bool InstallQtTranslation(const QString &languageCode);

// Removes the translation installed above: Qt's texts are English again.
void RemoveQtTranslation();
