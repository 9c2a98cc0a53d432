#pragma once

#include "Language.h"
#include "StatusTranslate.h"

#include <QString>
#include <QStringList>

#include <QPointer>

#include <functional>
#include <vector>

class QObject;
class TItemSession;
class TLanguageItem;

// A designer companion told of every language change of an engine it is
// attached to.
class TCustomDesignerML
{
public:
    virtual ~TCustomDesignerML() = default;
    virtual void LanguageChanged(int languageIndex) = 0;
};

// What the debugging dialog answers.
enum class TDebugDialogResult { Ok, Cancel, IgnoreAll };

// The translation engine: opens dictionaries into the process's list of
// open dictionaries and translates a word from one language into another,
// falling back to the second-chance language Unitext and then to the
// caller's default; a word written between backslashes is followed as a
// reference to another key.
//
// An engine with an owner (a form) also translates the owner's texts on a
// language change: the owner's own properties by the class table, and the
// components named in ListComponents through a cache of the dictionary
// entries behind their texts.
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

    using TLangEventBefore = std::function<void(TMultiLanguage *sender, const TLanguage &lng,
                                                const TLanguage &newLng, bool &canChange)>;
    using TLangEventAfter =
        std::function<void(TMultiLanguage *sender, const TLanguage &lng, const TLanguage &newLng)>;
    // Shows the debugging dialog for one missing text: the caption and one
    // proposed word per language, which the dialog may edit.
    using TDebugDialog = std::function<TDebugDialogResult(const QString &title,
                                                          const std::vector<TLanguage> &languages,
                                                          QStringList &words)>;

    explicit TMultiLanguage(QObject *owner = nullptr);

    QObject *Owner() const { return m_owner; }

    // A file name without a folder is taken beside the program; a name that
    // differs from the present one is loaded at once (without remarks).
    void SetFileName(const QString &fileName);
    void LoadDictionary();

    void SetMainLanguage(const TLanguage &language);
    void SetPreviousLanguage(const TLanguage &language);

    // Translates `component` and everything below it from one language into
    // the other, both given by name.
    void TranslateOwnerForm(QObject *component, const QString &fromName, const QString &toName);
    // Translates the properties the class table names for `component`'s class.
    void TranslateComponentTexts(QObject *component, const TLanguage &from, const TLanguage &to);

    // The switch that turns the debugging dialog on ("-MLDEBUGDLG" at start).
    static QString &DebugDialogSwitch();
    // Installs the window that asks for a missing text (the control set has one).
    static void SetDebugDialog(const TDebugDialog &dialog);

    bool DebugLog = false;    // "-MLDEBUG": missing texts go to "MLDebug.log"
    bool DebugDialog = false; // the debug-dialog switch: missing texts are asked for
    bool TranslateForm = true;
    QStringList ListComponents;
    bool CacheToBuild = true;
    TCustomDesignerML *DesignerML = nullptr;
    TLangEventBefore OnLangChangeBefore;
    TLangEventAfter OnLangChangeAfter;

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
    struct CachedText {
        QPointer<QObject> component;
        QString property;
        int line = 0; // -1 for a single text
        const TItemSession *session = nullptr;
        const TLanguageItem *item = nullptr;
    };

    void chooseMainLanguage(const TItemSession &session);
    void buildCache();
    void applyCache(const TLanguage &language);
    // The entry of `text` in the main language, and the dictionary it is in.
    const TLanguageItem *findItem(const QString &text, const TItemSession *&session) const;
    const TLanguageItem *reportMiss(QObject *component, const QString &property, int line, const QString &text,
                                    const TItemSession *session, const TLanguageItem *item);
    QString translateText(QObject *component, const QString &text, const TLanguage &from,
                          const TLanguage &to) const;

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

    QPointer<QObject> m_owner;
    std::vector<CachedText> m_cache;
    quint64 m_cacheGeneration = 0;
};
