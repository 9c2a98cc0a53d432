#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// A window text the translation walk looks up: its key and the text it has.
struct TWindowText {
    QString key;
    QString text;
};

// The window texts a new form shows: what the translation walk looks up while
// makeForm builds it, without the empty texts and menu separators, which
// need no word in a dictionary.
QList<TWindowText> ShownWindowTexts(const std::function<std::unique_ptr<QWidget>()> &makeForm);

// The keys of texts that the dictionary text list at textListPath (key, a
// tab, then one text per language, tab-separated; "#" starts a comment)
// lacks or leaves empty in one of its first `languages` text columns; each
// as "key (column n)".
QStringList MissingDictionaryKeys(const QList<TWindowText> &texts, const QString &textListPath,
                                  int languages);
