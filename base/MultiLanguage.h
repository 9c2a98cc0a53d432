#pragma once

#include "Language.h"
#include "StatusTranslate.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TItemSession;

// The translation engine: opens dictionaries into the process's list of
// open dictionaries and translates a word from one language into another,
// falling back to the second-chance language Unitext and then to the
// caller's default; a word written between backslashes is followed as a
// reference to another key.
class TMultiLanguage
{
public:
    // How deep references between backslashes are followed; a deeper chain
    // or one that comes back to a key it passed counts as a missing word.
    static constexpr int MaxReferenceDepth = 10;

    using TWordEventBefore =
        std::function<void(const QObject *sender, const TLanguage &lng, QString &word, bool &canTranslate)>;
    using TWordEventAfter = std::function<void(const QObject *sender, const TLanguage &lng, QString &word,
                                               QString &wordTranslated, TStatusTranslate &st)>;

    TMultiLanguage() = default;

    // Registers and loads `fileName` with just the languages `names` (unless
    // it is open already), then makes its main language the main, current and
    // previous language.
    void OpenDictionary(const QString &fileName, const QStringList &names);
    void CloseDictionary(const QString &fileName);

    void SelectLanguage(const QString &name);
    void SelectLanguageByNumber(int position);
    void ChangeLanguage(const TLanguage &language);

    void TranslateWord(const QObject *owner, const QObject *propObject, const QString &key,
                       const QString &defaultText, TStatusTranslate &state, const QString &sourceName,
                       const QString &targetName, QString &result) const;
    void TranslateWordLang(const QObject *owner, const QObject *propObject, const QString &key,
                           const QString &defaultText, TStatusTranslate &state, const TLanguage &source,
                           const TLanguage &target, QString &result) const;
    void TranslateFromMain(const QObject *owner, const QObject *propObject, const QString &key,
                           const QString &defaultText, TStatusTranslate &state, const TLanguage &target,
                           QString &result) const;
    void TranslateWordFromMain(const QObject *owner, const QObject *propObject, const QString &key,
                               const QString &defaultText, TStatusTranslate &state,
                               const QString &targetName, QString &result) const;
    // Turns a text shown in the previous language into the current one.
    void Retranslate(const QObject *owner, const QObject *propObject, const QString &key,
                     const QString &defaultText, TStatusTranslate &state, QString &result) const;

    const QString &FileName() const { return m_fileName; }
    const QString &LangMainName() const { return m_langMainName; }
    int LangMainNumber() const { return m_langMainNumber; }
    // A name clears the number, a number other than -1 clears the name.
    void SetLangMainName(const QString &name);
    void SetLangMainNumber(int number);

    bool AllFind = false;

    const TLanguage &MainLanguage() const { return m_main; }
    const TLanguage &CurrentLanguage() const { return m_current; }
    const TLanguage &PreviousLanguage() const { return m_previous; }
    const QString &CurrentLanguageName() const { return m_currentName; }
    int CurrentLanguageIndex() const { return m_currentIndex; }

    TWordEventBefore OnWordTranslateBefore;
    TWordEventAfter OnWordTranslateAfter;

private:
    void chooseMainLanguage(const TItemSession &session);
    void translateWordLang(const QObject *owner, const QObject *propObject, const QString &key,
                           const QString &defaultText, TStatusTranslate &state, const TLanguage &source,
                           const TLanguage &target, QString &result, QStringList &references) const;

    QString m_fileName;
    QString m_langMainName;
    int m_langMainNumber = -1;
    TLanguage m_main;
    TLanguage m_current;
    TLanguage m_previous;
    QString m_currentName;
    int m_currentIndex = 0;
};
