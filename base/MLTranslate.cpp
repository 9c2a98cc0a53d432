/*
 * Holds the process's single translation engine and the two language numbers, and funnels every
 * lookup through one chain. MLTranslate adds "SRC.", MLTranslateKey checks for the engine,
 * MLTranslateWord supplies a throwaway status, MLTranslateByNumber turns numbers into names, and
 * MLTranslateByName asks the engine and marks misses. MLStart must run before MLLoadDictionary.
 * With no engine every lookup answers its default unmarked.
 */
#include "MLTranslate.h"

#include "AvailableLanguageList.h"
#include "MLFolders.h"
#include "MLProgram.h"
#include "MessageNotifier.h"
#include "MultiLanguage.h"
#include "QtTranslation.h"

#include <QFile>

#include <memory>

quint8 MLMainLanguage = LangUnilang;
quint8 MLCurrentLanguage = LangEnglish;

namespace {

// Function-local statics, so the engine and the log exist on first use whatever the order of
// static initialisation.
std::unique_ptr<TMultiLanguage> &engine()
{
    static std::unique_ptr<TMultiLanguage> instance;
    return instance;
}

std::unique_ptr<QFile> &translationLog()
{
    static std::unique_ptr<QFile> file;
    return file;
}

} // namespace

TMultiLanguage *MLEngine()
{
    return engine().get();
}

void MLStart()
{
    const QStringList arguments = MLProgramArguments();
    if (arguments.size() == 1 && arguments.first() == QLatin1String("ML")) {
        auto log = std::make_unique<QFile>(MLFolders::LogFile(QStringLiteral("lng.log")));
        // The log is kept only when it opened; a failed open just leaves logging off.
        if (log->open(QIODevice::WriteOnly | QIODevice::Truncate))
            translationLog() = std::move(log);
    }
    try {
        // The new engine is installed only after all its setup calls succeed. On a throw, the
        // catch also drops any engine an earlier MLStart left.
        auto created = std::make_unique<TMultiLanguage>();
        // Lookups then search every open dictionary rather than only the engine's own file.
        created->AllFind = true;
        created->SetLangMainName(MLLanguageName(MLMainLanguage));
        created->SelectLanguage(MLLanguageName(MLCurrentLanguage));
        engine() = std::move(created);
    } catch (...) {
        engine().reset();
        throw;
    }
}

TMultiLanguage *MLLoadDictionary(const QString &fileName)
{
    TMultiLanguage *ml = MLEngine();
    if (!ml)
        return nullptr;
    // With the start-up values (key language Unilang, display English) this asks for English,
    // Unitext and Unilang. When both numbers match, the key language is not listed twice.
    QStringList names {MLLanguageName(MLCurrentLanguage), MLLanguageName(LangUnitext)};
    if (MLMainLanguage != MLCurrentLanguage)
        names << MLLanguageName(MLMainLanguage);
    ml->OpenDictionary(fileName, names);
    ml->SelectLanguage(MLLanguageName(MLCurrentLanguage));
    return ml;
}

void MLFreeEngine()
{
    if (TMultiLanguage *ml = MLEngine()) {
        // Closed before the engine is freed, since the file name comes from the engine.
        ml->CloseDictionary(ml->FileName());
        engine().reset();
    }
}

void MLStop()
{
    translationLog().reset();
    MLFreeEngine();
    // Qt's own texts end in the window language too.
    RemoveQtTranslation();
    // Reset after the engine is gone, so the next MLStart begins from the start-up languages.
    MLCurrentLanguage = LangEnglish;
    MLMainLanguage = LangUnilang;
}

QString MLTranslate(const QString &key, const QString &defaultText)
{
    return MLTranslateKey(QStringLiteral("SRC.") + key, defaultText);
}

QString MLTranslateKey(const QString &fullKey, const QString &defaultText)
{
    if (!MLEngine())
        return defaultText;
    return MLTranslateWord(fullKey, defaultText, MLMainLanguage, MLCurrentLanguage);
}

QString MLTranslateWord(const QString &key, const QString &defaultText, quint8 sourceLanguage,
                        quint8 targetLanguage)
{
    TStatusTranslate state = stNo;
    return MLTranslateByNumber(key, defaultText, state, sourceLanguage, targetLanguage);
}

QString MLTranslateByNumber(const QString &key, const QString &defaultText, TStatusTranslate &state,
                            quint8 sourceLanguage, quint8 targetLanguage)
{
    return MLTranslateByName(key, defaultText, state, MLLanguageName(sourceLanguage),
                             MLLanguageName(targetLanguage));
}

QString MLTranslateByName(const QString &key, const QString &defaultText, TStatusTranslate &state,
                          const QString &sourceName, const QString &targetName)
{
    // The engine overwrites result; without one the default comes back unmarked.
    QString result = defaultText;
    const TMultiLanguage *ml = MLEngine();
    if (!ml)
        return result;
    ml->TranslateWord(nullptr, nullptr, key, defaultText, state, sourceName, targetName, result);
    // A miss comes back marked, e.g. a default "Save as" becomes "Save_as".
    if (state == stNo)
        result = MLMarkUntranslated(result);
    // A menu separator survives the marking.
    if (result == QLatin1String("_-"))
        result = QStringLiteral("-");
    return result;
}

QString MLMarkUntranslated(const QString &text)
{
    // The leading underscore goes only to a text without blanks; "" and "_x" come back unchanged.
    const bool hadBlank = text.contains(QLatin1Char(' '));
    QString marked = text;
    marked.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!hadBlank && !marked.isEmpty() && !marked.startsWith(QLatin1Char('_')))
        marked.prepend(QLatin1Char('_'));
    return marked;
}

int MLMessageDlg(const QString &msgName, const QString &title, const QString &text,
                 const QStringList &buttons, quint8 flags)
{
    QString shownTitle = title;
    QString shownText = text;
    QStringList shownButtons = buttons;
    // Without an engine the box shows the texts as given. Each part is translated only when its
    // flag is set: the title is keyed by its own text, the body by msgName, and each button by its
    // caption.
    if (MLEngine()) {
        if (flags & mlTitle)
            shownTitle = MLTranslateWord(QStringLiteral("SRC.MSG.Title.") + title, title, MLMainLanguage,
                                         MLCurrentLanguage);
        if (flags & mlText)
            shownText = MLTranslateWord(QStringLiteral("SRC.MSG.") + msgName, text, MLMainLanguage,
                                        MLCurrentLanguage);
        if (flags & mlButtons) {
            for (QString &caption : shownButtons)
                caption = MLTranslateWord(QStringLiteral("SRC.MSG.Button.") + caption, caption,
                                          MLMainLanguage, MLCurrentLanguage);
        }
    }
    // The box always shows as mtCustom; the answer is whatever index the notifier returns.
    return MessageNotifier().Show(TMsgDlgType::mtCustom, shownTitle, shownText, shownButtons);
}
